/*
 * Joins trimmed name parts with a separator. When one part is empty it returns the other alone,
 * and when both are empty it returns an empty string.
 */
#include "core/utils/person_name.h"

namespace tavrel {

namespace {

QString joinNameParts(const QString& first, const QString& second, QLatin1String separator)
{
    // Both parts are trimmed, so a part of only spaces counts as missing.
    const QString a = first.trimmed();
    const QString b = second.trimmed();
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + separator + b;
}

} // namespace

QString nameFirstLast(const QString& firstName, const QString& lastName)
{
    return joinNameParts(firstName, lastName, QLatin1String(" "));
}

QString nameLastFirst(const QString& lastName, const QString& firstName)
{
    return joinNameParts(lastName, firstName, QLatin1String(", "));
}

} // namespace tavrel
