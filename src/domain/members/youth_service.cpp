/*
 * Computes ages in whole years, each data mode's default age limit and the youth test against a
 * limit.
 */
#include "domain/members/youth_service.h"

namespace tavrel {

int YouthService::ageAt(const QDate& birthDate, const QDate& date)
{
    int years = date.year() - birthDate.year();
    // Before the birthday in the year of `date`, the age is one year less: born 10 May 2000, the
    // age on 9 May 2025 is 2025 − 2000 − 1 = 24.
    if (date.month() < birthDate.month()
        || (date.month() == birthDate.month() && date.day() < birthDate.day()))
        --years;
    return years;
}

int YouthService::defaultMaxAge(DataMode mode)
{
    return mode.isElectionUnit() ? 25 : 27;
}

bool YouthService::isYoungAt(const QDate& birthDate, const QDate& date, int maxAge)
{
    const int age = ageAt(birthDate, date);
    return age >= 0 && age < maxAge;
}

} // namespace tavrel
