#pragma once

#include <QString>

namespace tavrel::testing {

// A text written in the test's source as UTF-8 (umlauts as they are).
inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Whether a message is a complete sentence, as every message the program shows ends: with
// a full stop, a question mark or an exclamation mark.
inline bool endsAsSentence(const QString& message)
{
    return message.endsWith(u'.') || message.endsWith(u'?') || message.endsWith(u'!');
}

} // namespace tavrel::testing
