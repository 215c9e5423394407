#include "core/utils/name_collation.h"

#include <algorithm>

namespace tavrel {

namespace {

// Appends a letter as it sorts: letters that carry their mark in the letter itself,
// which taking the marks off does not reach, by their base letters.
void appendUnmarked(QString& key, QChar letter)
{
    switch (letter.unicode()) {
    case 0x00DF: // ß
    case 0x1E9E: // ẞ
        key += QLatin1String("ss");
        break;
    case 0x00E6: // æ
        key += QLatin1String("ae");
        break;
    case 0x0153: // œ
        key += QLatin1String("oe");
        break;
    case 0x00F8: // ø
        key += QLatin1Char('o');
        break;
    case 0x0142: // ł
        key += QLatin1Char('l');
        break;
    case 0x0111: // đ
    case 0x00F0: // ð
        key += QLatin1Char('d');
        break;
    case 0x0131: // ı
        key += QLatin1Char('i');
        break;
    case 0x00FE: // þ
        key += QLatin1String("th");
        break;
    default:
        key += letter;
    }
}

} // namespace

QString nameSortKey(const QString& name)
{
    // Lower case first (Ø becomes ø), then letters and their marks apart, so that the
    // marks can be left out. Most names are plain ASCII, which has neither.
    QString lower = name.toLower();
    if (std::all_of(lower.cbegin(), lower.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return lower;
    const QString parts = lower.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(parts.size());
    for (const QChar c : parts) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        appendUnmarked(key, c);
    }
    return key;
}

int compareNames(const QString& a, const QString& b)
{
    return nameSortKey(a).compare(nameSortKey(b), Qt::CaseSensitive);
}

QStringList sortedNames(QStringList names)
{
    return sortedByName(std::move(names), [](const QString& name) -> const QString& { return name; });
}

} // namespace tavrel
