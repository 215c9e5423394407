#pragma once

#include <QString>

namespace tavrel::testing {

// A text written in the test's source as UTF-8 (umlauts as they are).
inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace tavrel::testing
