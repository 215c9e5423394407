/*
 * Builds export file names: exportSlug reduces text to a-z, 0-9 and single inner underscores, and
 * buildExportFilename joins the slugs of base, mode and filters with the day.
 */
#include "domain/export/export_filename.h"

#include "core/clock.h"

namespace tavrel {

QString exportSlug(const QString& text)
{
    const QString lower = text.toLower().trimmed();
    QString slug;
    slug.reserve(lower.size());
    for (QChar c : lower) {
        switch (c.unicode()) {
        case u'ä':
            slug += QLatin1String("ae");
            continue;
        case u'ö':
            slug += QLatin1String("oe");
            continue;
        case u'ü':
            slug += QLatin1String("ue");
            continue;
        case u'ß':
            slug += QLatin1String("ss");
            continue;
        default:
            break;
        }
        // The test works on UTF-16 units, so a character outside the basic plane arrives as a high
        // and a low surrogate; skipping the low one makes the pair a single "_".
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        // A character outside the basic plane is one character, not two.
        if (c.isLowSurrogate())
            continue;
        slug += plain ? c : QLatin1Char('_');
    }
    QString collapsed;
    collapsed.reserve(slug.size());
    // Example: "Straße Süd!" becomes "strasse_sued_" and, after trimming, "strasse_sued".
    for (QChar c : slug)
        if (c != QLatin1Char('_') || !collapsed.endsWith(QLatin1Char('_')))
            collapsed += c;
    while (collapsed.startsWith(QLatin1Char('_')))
        collapsed.remove(0, 1);
    while (collapsed.endsWith(QLatin1Char('_')))
        collapsed.chop(1);
    return collapsed;
}

QString buildExportFilename(const QString& extension, const QString& base, const std::optional<QString>& mode,
                            const QStringList& filters, const QDate& today)
{
    QStringList parts{exportSlug(base)};
    if (mode && !mode->isEmpty())
        parts << exportSlug(*mode);
    for (const QString& filter : filters)
        parts << exportSlug(filter);
    const QDate day = today.isValid() ? today : defaultClock().today();
    parts << day.toString(QStringLiteral("yyyy-MM-dd"));
    // Dropping empty slugs keeps a part made only of symbols from producing "__".
    parts.removeAll(QString());
    return parts.join(QLatin1Char('_')) + QLatin1Char('.') + extension;
}

} // namespace tavrel
