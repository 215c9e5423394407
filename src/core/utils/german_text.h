#pragma once

// How messages write counts and quote what they name: German, whatever the locale the
// process runs in.

#include <QLocale>
#include <QString>

namespace tavrel {

// A count with German digit grouping: "20.000".
inline QString germanCount(qint64 count)
{
    return QLocale(QLocale::German).toString(count);
}

// A count with the word that goes with it, the singular for one: "1 Anruf",
// "2 Anrufe", "20.000 Anrufe".
inline QString germanCountOf(qint64 count, const QString& one, const QString& many)
{
    return germanCount(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// A name or value in German quotation marks: „Mitglieder“.
inline QString germanQuoted(const QString& text)
{
    return QStringLiteral("\u201E") + text + QStringLiteral("\u201C");
}

} // namespace tavrel
