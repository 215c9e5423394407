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

// A count and the noun it counts, the singular for exactly one: "1 Mitglied",
// "0 Mitglieder", "20.000 Mitglieder". The two forms may carry the words that agree
// with the count ("Mitglied wird", "Mitglieder werden").
inline QString germanCountOf(qint64 count, const QString& one, const QString& many)
{
    return germanCount(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// Members counted: "1 Mitglied", "20.000 Mitglieder".
inline QString germanMemberCount(qint64 count)
{
    return germanCountOf(count, QStringLiteral("Mitglied"), QStringLiteral("Mitglieder"));
}

// A name or value in German quotation marks: „Mitglieder“.
inline QString germanQuoted(const QString& text)
{
    return QStringLiteral("\u201E") + text + QStringLiteral("\u201C");
}

} // namespace tavrel
