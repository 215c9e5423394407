#pragma once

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
    static int defaultMaxAge(const QString& mode);
};

} // namespace tavrel
