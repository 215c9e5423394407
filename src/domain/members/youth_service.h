#pragma once

#include "core/data_mode.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tavrel {

// The youth rule: members below an age limit that depends on the data mode.
class YouthService {
public:
    // Age in whole years on `date`; grows on the birthday itself (29 February: on
    // 1 March in other years). A birth date after `date` gives a negative age.
    static int ageAt(const QDate& birthDate, const QDate& date);
    static int ageAt(const QDateTime& birthDate, const QDateTime& date)
    {
        return ageAt(birthDate.date(), date.date());
    }
    // 25 for the election unit "lf", 27 for every other mode.
    static int defaultMaxAge(DataMode mode);
    // Young on `date`: the age is below `maxAge`. A birth date after `date` (a data
    // error, or a reference date moved back) makes nobody young: its negative age would
    // be below every limit.
    static bool isYoungAt(const QDate& birthDate, const QDate& date, int maxAge);
};

} // namespace tavrel
