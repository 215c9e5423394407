#pragma once

// The dashboard block "Geburtstage": today's birthdays of the active mode with call,
// message, e-mail and copy actions, the member-group filter, and the dialog with the
// month's birthdays.

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "presentation/dashboard/member_entry.h"
#include "presentation/dashboard/occasion_card.h"

#include <QDate>
#include <QList>

namespace tavrel {

class BirthdayCard : public OccasionCard {
    Q_OBJECT
public:
    BirthdayCard(state::ProviderWatcher& watcher, const QList<MemberData>& members, QWidget* parent = nullptr);

    // The age reached this year: the current year minus the birth year.
    static int calculateAge(const QDate& birthDate, const QDate& today);
    // The message of the settings' birthday template (the WB one in mode "lf" when it
    // is filled in) for the member, signed with the e-mail signature.
    static QString birthdayMessage(const SettingsData& settings, const MemberData& member, DataMode mode);
    // "Geburtstage im Dezember 2026", or with a group: "Geburtstage Jugend im Dezember 2026".
    static QString monthlyTitle(const QString& shownKey, const QDate& today);

    void sendBirthdayMessage(const MemberData& member);
    void copyBirthdayMessage(const MemberData& member);
    // Opens the dialog of the month's birthdays (modal).
    void showMonthlyBirthdays();

private:
    MemberEntry* buildEntry(const MemberData& member, EntryPlace place, std::function<void()> onOpen);
};

} // namespace tavrel
