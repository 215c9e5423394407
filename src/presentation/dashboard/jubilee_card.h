#pragma once

// The dashboard block "Jubilare": this month's membership jubilees of the active mode
// with call, message and e-mail actions, the member-group filter, and the dialog with
// the jubilees of a chosen period and its settings sheet.

#include "data/database/tables/settings_table.h"
#include "domain/occasions/jubilee_service.h"
#include "presentation/dashboard/member_entry.h"
#include "presentation/dashboard/occasion_card.h"

#include <QList>

namespace tavrel {

class JubileeCard : public OccasionCard {
    Q_OBJECT
public:
    JubileeCard(state::ProviderWatcher& watcher, const QList<JubileeMember>& jubilees, QWidget* parent = nullptr);

    // The congratulation used while the settings hold no jubilee template.
    static QString defaultJubileeTemplate();
    static QString jubileeMessage(const SettingsData& settings, const JubileeMember& jubilee);
    // "Jahr 2026" for a whole calendar year, else the two dates joined by " – ".
    static QString rangeSubtitle(const JubileeDateRange& range);
    // The jubilees grouped by the month of their date, months in the order they first
    // occur.
    static QList<QPair<int, QList<JubileeMember>>> groupByMonth(const QList<JubileeMember>& jubilees);

    void sendJubileeMessage(const JubileeMember& jubilee);
    // Opens the dialog of the period's jubilees (modal).
    void showYearlyJubilees();

private:
    MemberEntry* buildEntry(const JubileeMember& jubilee, EntryPlace place, std::function<void()> onOpen);
};

} // namespace tavrel
