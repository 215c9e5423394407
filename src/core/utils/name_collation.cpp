#include "core/utils/name_collation.h"

#include <QLocale>

namespace tavrel {

NameCollation::NameCollation() : m_collator(QLocale(QLocale::German, QLocale::Germany))
{
    // Case-insensitive collation ignores case but still tells a from ä, so "Müller" and
    // "müller" are equal while "Mueller", "Muller" and "Müller" each keep their place.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

int NameCollation::compare(const QString& a, const QString& b) const
{
    return m_collator.compare(a, b);
}

QCollatorSortKey NameCollation::sortKey(const QString& text) const
{
    return m_collator.sortKey(text);
}

} // namespace tavrel
