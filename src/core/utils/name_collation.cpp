#include "core/utils/name_collation.h"

namespace tavrel {

namespace {

// Letters that carry their mark in the letter itself, so that taking the marks off
// does not reach them.
QString unmarkedLetter(QChar letter)
{
    switch (letter.unicode()) {
    case 0x00DF: // ß
    case 0x1E9E: // ẞ
        return QStringLiteral("ss");
    case 0x00E6: // æ
        return QStringLiteral("ae");
    case 0x0153: // œ
        return QStringLiteral("oe");
    case 0x00F8: // ø
        return QStringLiteral("o");
    case 0x0142: // ł
        return QStringLiteral("l");
    case 0x0111: // đ
    case 0x00F0: // ð
        return QStringLiteral("d");
    case 0x0131: // ı
        return QStringLiteral("i");
    case 0x00FE: // þ
        return QStringLiteral("th");
    default:
        return QString(letter);
    }
}

} // namespace

QString nameSortKey(const QString& name)
{
    // Lower case first (Ø becomes ø), then letters and their marks apart, so that the
    // marks can be left out.
    const QString parts = name.toLower().normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(parts.size());
    for (const QChar c : parts) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        key += unmarkedLetter(c);
    }
    return key;
}

int compareNames(const QString& a, const QString& b)
{
    return nameSortKey(a).compare(nameSortKey(b), Qt::CaseSensitive);
}

} // namespace tavrel
