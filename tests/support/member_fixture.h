#pragma once

// Small helpers that make member rows for tests.

#include "data/database/app_database.h"
#include "data/database/tables/members_table.h"

#include <QDate>
#include <QString>

namespace tavrel::testing {

// A member record as a list reads it (not stored).
MemberData member(const QString& lastName, const QString& firstName, const QString& memberId = {},
                  const QString& mode = QStringLiteral("og"));

// The insert form of a member row with the required values filled in.
MemberChanges memberRow(const QString& memberId, const QString& lastName, const QString& firstName,
                           const QString& mode = QStringLiteral("og"));

// The insert form of a member row holding every field that `m` sets (a field that differs
// from an empty record); the key and the insertion and change times are the database's.
MemberChanges memberRowOf(const MemberData& m);

// Local midnight of a date, as the imports store dates.
QDateTime localDate(int year, int month, int day);

} // namespace tavrel::testing
