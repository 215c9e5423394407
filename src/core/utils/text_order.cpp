/*
 * Orders texts by raw UTF-16 code units through std::lexicographical_compare, so a prefix sorts
 * first: "Ab" before "Abc".
 */
#include "core/utils/text_order.h"

#include <algorithm>

namespace tavrel {

bool plainTextLess(const QString& a, const QString& b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                        b.utf16() + b.size());
}

QStringList sortedPlain(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(), plainTextLess);
    return texts;
}

} // namespace tavrel
