/*
 * Builds member records and insert rows for tests. member fills a record as a list reads it,
 * memberRow makes an insert row with the required values, and memberRowOf copies each field a
 * record sets into such a row through the members table's field list.
 */
#include "support/member_fixture.h"

#include "data/database/tables/members_table.h"

namespace tavrel::testing {

MemberData member(const QString& lastName, const QString& firstName, const QString& memberId,
                  const QString& mode)
{
    MemberData m;
    // With no id given, the id joins last and first name, so member("Roth", "Ada") gets
    // "Roth-Ada".
    m.memberId = memberId.isEmpty() ? lastName + QLatin1Char('-') + firstName : memberId;
    m.lastName = lastName;
    m.firstName = firstName;
    m.dataMode = mode;
    m.isActive = true;
    m.isInExitProcess = false;
    return m;
}

MemberChanges memberRow(const QString& memberId, const QString& lastName, const QString& firstName,
                           const QString& mode)
{
    MemberChanges row = MemberChanges::insert(memberId, lastName, firstName, QDateTime::currentDateTime());
    row.dataMode = mode;
    return row;
}

MemberChanges memberRowOf(const MemberData& m)
{
    MemberChanges row = memberRow(m.memberId, m.lastName, m.firstName, m.dataMode);
    const MemberData empty;
    MembersTableSchema::forEachField([&](auto column, auto recordField, auto changesField) {
        using Col = MembersTableSchema::Col;
        // These three columns are left to the database even when m holds values for them.
        const bool databases = column == Col::id || column == Col::createdAt || column == Col::updatedAt;
        if (!databases && m.*recordField != empty.*recordField)
            row.*changesField = m.*recordField;
    });
    return row;
}

QDateTime localDate(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

} // namespace tavrel::testing
