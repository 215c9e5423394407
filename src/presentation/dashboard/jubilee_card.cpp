/*
 * Shows this month's membership jubilees as a dashboard card, one MemberEntry row each, built by
 * buildEntry. The card's header carries the group filter, taken from jubileeGroupFilterProvider,
 * and a button that opens showYearlyJubilees. Each row's message action goes through
 * sendJubileeMessage. That method needs loaded settings, fills the stored template or the default
 * one, and hands the text to the messenger. The yearly dialog watches the date-range and
 * yearly-jubilee providers and lists the jubilees grouped by month. Its export button only sets a
 * flag and closes the dialog, so the export runs afterwards on the enclosing Page.
 */
#include "presentation/dashboard/jubilee_card.h"

#include "core/navigation/page.h"
#include "core/state/provider_watcher.h"
#include "data/database/tables/settings_table.h"
#include "domain/communication/template_service.h"
#include "presentation/dashboard/jubilee_settings_dialog.h"
#include "presentation/dashboard/occasion_list_dialog.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/export/jubilee_export.h"

#include <QPointer>

#include <algorithm>

namespace tavrel {

// The header takes the current filter from the watcher, and its setter writes through the filter
// notifier of the watcher's container.
JubileeCard::JubileeCard(state::ProviderWatcher& watcher, const QList<JubileeMember>& jubilees, QWidget* parent)
    : OccasionCard(watcher, QStringLiteral("jubileeCard"),
                   Header{IconKind::star, QStringLiteral("Jubilare"), watcher.watch(jubileeGroupFilterProvider),
                          filterSetter<JubileeGroupFilterNotifier>(watcher.container()),
                          QStringLiteral("Alle Jubilare dieses Jahr"), [this] { showYearlyJubilees(); }},
                   parent)
{
    // The given text is passed for the case of an empty list, and each jubilee becomes one card
    // row.
    showEntries(jubilees, QStringLiteral("Keine Jubilare diesen Monat"), [this](const JubileeMember& jubilee) {
        // The member is captured by value, so opening the card does not depend on the jubilee
        // object the lambda was built from.
        return buildEntry(jubilee, EntryPlace::card, [this, member = jubilee.member] { openMemberCard(member); });
    });
}

QString JubileeCard::defaultJubileeTemplate()
{
    return QStringLiteral("Hallo {{firstName}},\n\nHerzlichen Glückwunsch zu {{jubileeYears}} Jahren "
                          "Mitgliedschaft!\n\n{{signature}}");
}

QString JubileeCard::jubileeMessage(const SettingsData& settings, const JubileeMember& jubilee)
{
    // isSet also rejects an empty string, so a stored but blank template falls back to the default
    // text.
    const QString templateText =
        isSet(settings.jubileeMessageTemplate) ? *settings.jubileeMessageTemplate : defaultJubileeTemplate();
    return TemplateService::fillTemplate(templateText, jubilee.member, settings,
                                         TemplateService::storedSignature(settings), jubilee.years);
}

QString JubileeCard::rangeSubtitle(const JubileeDateRange& range)
{
    // Both ends are checked against the year of `from`. So 1.1.2025–31.12.2025 gives "Jahr 2025",
    // while 1.1.2025–31.12.2026 or 1.1.2025–30.6.2025 falls through to the two dates.
    if (range.from == QDate(range.from.year(), 1, 1) && range.to == QDate(range.from.year(), 12, 31))
        return QStringLiteral("Jahr ") + QString::number(range.from.year());
    return dottedDate(range.from) + QStringLiteral(" – ") + dottedDate(range.to);
}

QList<QPair<int, QList<JubileeMember>>> JubileeCard::groupByMonth(const QList<JubileeMember>& jubilees)
{
    QList<QPair<int, QList<JubileeMember>>> groups;
    for (const JubileeMember& jubilee : jubilees) {
        const int month = jubilee.jubileeDate.month();
        // A linear search over at most twelve groups; months are not sorted. Input with months 3,
        // 1, 3 gives [(3, [first, third]), (1, [second])].
        auto it = std::find_if(groups.begin(), groups.end(), [month](const auto& g) { return g.first == month; });
        if (it == groups.end())
            groups.append({month, {jubilee}});
        else
            it->second.append(jubilee);
    }
    return groups;
}

MemberEntry* JubileeCard::buildEntry(const JubileeMember& jubilee, EntryPlace place, std::function<void()> onOpen)
{
    // Lines are added in display order: activity (dialog only), years, jubilee date, entry date.
    QList<EntryLine> lines;
    // Only the dialog names the member's activity.
    if (place == EntryPlace::dialog && isSet(jubilee.member.activity))
        lines << EntryLine{*jubilee.member.activity, std::nullopt, true};
    lines << EntryLine{QString::number(jubilee.years) + QStringLiteral(" Jahre Mitgliedschaft"), &ThemeData::primary};
    lines << EntryLine{QStringLiteral("Jubiläum am ") + dottedDate(jubilee.jubileeDate)};
    // The entry date is optional, so members without one get no "Eintritt" line.
    if (jubilee.member.entryDate)
        lines << EntryLine{QStringLiteral("Eintritt ") + dottedDate(jubilee.member.entryDate->date())};
    // The row can outlive this card when the dashboard rebuilds, so the action checks the guarded
    // pointer and then does nothing.
    const QPointer<JubileeCard> card(this);
    EntryActions actions{[card, jubilee] {
                             if (card)
                                 card->sendJubileeMessage(jubilee);
                         },
                         {}};
    // The copy action is left empty, so no copy button appears. The entry has no parent here, and
    // whoever shows it takes it over.
    return new MemberEntry(jubilee.member, lines, place, actions, std::move(onOpen));
}

void JubileeCard::sendJubileeMessage(const JubileeMember& jubilee)
{
    // While settings are still loading, the helper shows a snack bar and nothing is sent.
    const auto settings = loadedSettingsOrNotify(container(), this);
    if (!settings)
        return;
    sendThroughMessenger(this, *settings, jubilee.member, jubileeMessage(*settings, jubilee));
}

void JubileeCard::showYearlyJubilees()
{
    state::ProviderContainer& scope = container();
    // The export runs for the screen that holds the card, once the dialog has closed:
    // the dashboard may rebuild its cards meanwhile.
    QWidget* screen = this;
    // Walks up the parent chain to the nearest Page and falls back to the top-level window when
    // none is found.
    while (screen && !qobject_cast<Page*>(screen))
        screen = screen->parentWidget();
    // The guarded pointer lets the export be skipped if that screen is gone by the time the dialog
    // closes.
    const QPointer<QWidget> exportScreen(screen ? screen : window());
    // Set only by the export button and read after runListDialog returns; it is captured by
    // reference, which relies on the dialog running before the call returns.
    bool exportAfterwards = false;
    runListDialog(
        IconKind::star,
        [&scope, &exportAfterwards](OccasionListDialog& dialog) {
            dialog.addHeaderButton(IconKind::settings, QStringLiteral("Einstellungen"),
                                   [&dialog, &scope] { JubileeSettingsDialog::open(&dialog, scope); });
            dialog.addHeaderButton(IconKind::download, QStringLiteral("Exportieren"), [&dialog, &exportAfterwards] {
                // The flag is set before accept() so it is already true when the dialog has
                // closed.
                exportAfterwards = true;
                dialog.accept();
            });
        },
        [this](OccasionListDialog& dialog, state::ProviderWatcher& watcher) {
            // The subtitle follows the watched range, so a change made in the settings sheet shows
            // up here.
            dialog.setHeading(QStringLiteral("Jubilare"), rangeSubtitle(watcher.watch(jubileeDateRangeProvider)));
            const auto yearly = watcher.watch(yearlyJubileesProvider);
            // The states are checked in order: loading, error, empty; groups are built only for a
            // non-empty value.
            if (yearly.isLoading())
                return dialog.showLoading();
            if (yearly.hasError())
                return dialog.showMessage(QStringLiteral("Fehler: ") + yearly.error());
            if (yearly.value().isEmpty())
                return dialog.showEmpty(QStringLiteral("Keine Jubilare im gewählten Zeitraum"));
            QList<OccasionListDialog::Group> groups;
            for (const auto& [month, members] : groupByMonth(yearly.value())) {
                OccasionListDialog::Group group{germanMonthName(month), {}};
                for (const JubileeMember& jubilee : members)
                    group.entries << buildEntry(jubilee, EntryPlace::dialog, openFromDialog(dialog, jubilee.member));
                groups << group;
            }
            dialog.showGroups(groups);
        });
    // Both conditions are needed: the export button was used and the target screen still exists.
    if (exportAfterwards && exportScreen) {
        // The screen keeps this card while the export asks its questions.
        const state::ProviderWatcher::Hold holdScreen(screenWatcher());
        exportJubilees(exportScreen, scope);
    }
}

} // namespace tavrel
