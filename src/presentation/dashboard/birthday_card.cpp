/*
 * Implements the "Geburtstage" card on top of OccasionCard. The constructor hands OccasionCard a
 * header with the birthday filter and the month-list action, then shows one entry for each member
 * passed in. Each entry shows the age and carries send and copy actions. Both actions load the
 * settings, pick the template for the active mode and fill it in for that member.
 * showMonthlyBirthdays opens a list dialog that watches monthlyBirthdaysProvider and turns each
 * key of its result into a group headed by a date of the current month.
 */
#include "presentation/dashboard/birthday_card.h"

#include "core/clock.h"
#include "core/platform/platform.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/communication/template_service.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/common/contact_button.h"
#include "presentation/dashboard/group_filter_button.h"
#include "presentation/dashboard/occasion_list_dialog.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

#include <QPointer>

namespace tavrel {

using platform::Platform;

BirthdayCard::BirthdayCard(state::ProviderWatcher& watcher, const QList<MemberData>& members, QWidget* parent)
    : OccasionCard(watcher, QStringLiteral("birthdayCard"),
                   Header{IconKind::cake, QStringLiteral("Geburtstage"), watcher.watch(birthdayFilterProvider),
                          filterSetter<BirthdayFilterNotifier>(watcher.container()),
                          QStringLiteral("Alle Geburtstage diesen Monat"), [this] { showMonthlyBirthdays(); }},
                   parent)
{
    // The members are shown as given. An empty list shows "Keine Geburtstage heute" instead of
    // entries.
    showEntries(members, QStringLiteral("Keine Geburtstage heute"), [this](const MemberData& member) {
        return buildEntry(member, EntryPlace::card, [this, member] { openMemberCard(member); });
    });
}

int BirthdayCard::calculateAge(const QDate& birthDate, const QDate& today)
{
    // Only the years are subtracted, so month and day play no part. For a birth date of 15.03.1990
    // and today 20.01.2026, this gives 36, although that birthday is still ahead.
    return today.year() - birthDate.year();
}

QString BirthdayCard::birthdayMessage(const SettingsData& settings, const MemberData& member, DataMode mode)
{
    // With no stored template the text is empty. The WB template replaces it only in WB mode and
    // only when isSet accepts it.
    QString templateText = settings.whatsappBirthdayTemplate.value_or(QString());
    if (isWbMode(mode) && isSet(settings.whatsappBirthdayTemplateWb))
        templateText = *settings.whatsappBirthdayTemplateWb;
    return TemplateService::fillTemplate(templateText, member, settings, TemplateService::storedSignature(settings));
}

QString BirthdayCard::monthlyTitle(const QString& shownKey, const QDate& today)
{
    // "alle" means no group filter, so nothing is inserted. Any other key puts the group's label
    // and a space before "im".
    const QString group =
        shownKey == QLatin1String("alle") ? QString() : groupFilterLabel(shownKey) + QLatin1Char(' ');
    return QStringLiteral("Geburtstage ") + group + QStringLiteral("im ") + germanMonthYear(today);
}

MemberEntry* BirthdayCard::buildEntry(const MemberData& member, EntryPlace place, std::function<void()> onOpen)
{
    // The date is read from defaultClock, so the age follows whatever clock is installed.
    const QDate today = defaultClock().today();
    // A member without a birth date gets an empty line instead of an age.
    const QString age = member.birthDate ? QStringLiteral("wird %1 Jahre alt")
                                               .arg(calculateAge(member.birthDate->date(), today))
                                         : QString();
    // The actions check that the card still exists before using it. A click that arrives after the
    // card was destroyed therefore does nothing.
    const QPointer<BirthdayCard> card(this);
    EntryActions actions{[card, member] {
                             if (card)
                                 card->sendBirthdayMessage(member);
                         },
                         [card, member] {
                             if (card)
                                 card->copyBirthdayMessage(member);
                         }};
    return new MemberEntry(member, {EntryLine{age}}, place, actions, std::move(onOpen));
}

void BirthdayCard::sendBirthdayMessage(const MemberData& member)
{
    // Returns without sending when no settings come back.
    const auto settings = loadedSettingsOrNotify(container(), this);
    if (!settings)
        return;
    sendThroughMessenger(this, *settings, member, birthdayMessage(*settings, member, mode()));
}

void BirthdayCard::copyBirthdayMessage(const MemberData& member)
{
    const auto settings = loadedSettingsOrNotify(container(), this);
    if (!settings)
        return;
    // copied is set only after setText returns inside runGuarded. The success notice therefore
    // appears only when that call completed.
    bool copied = false;
    runGuarded(this, QStringLiteral("Kopieren fehlgeschlagen: "), [&] {
        Platform::clipboard().setText(birthdayMessage(*settings, member, mode()));
        copied = true;
    });
    if (copied)
        SnackBarUtils::showSuccessSnackBar(this, QStringLiteral("Nachricht in Zwischenablage kopiert"));
}

void BirthdayCard::showMonthlyBirthdays()
{
    const QDate today = defaultClock().today();
    // The title is computed once, from the filter key shown when the dialog opens. It is not
    // updated while the dialog stays open.
    const QString title = monthlyTitle(shownFilterKey(), today);
    runListDialog(
        IconKind::cake, [&title](OccasionListDialog& dialog) { dialog.setHeading(title); },
        [this, today](OccasionListDialog& dialog, state::ProviderWatcher& watcher) {
            // This runs with the dialog's own watcher. The loading, error and empty states each
            // replace the content before any groups are built.
            const auto monthly = watcher.watch(monthlyBirthdaysProvider);
            if (monthly.isLoading())
                return dialog.showLoading();
            if (monthly.hasError())
                return dialog.showMessage(QStringLiteral("Fehler: ") + monthly.error());
            if (monthly.value().isEmpty())
                return dialog.showEmpty(QStringLiteral("Keine Geburtstage in diesem Monat"));
            QList<OccasionListDialog::Group> groups;
            // Each key is used as the day of the current month. For example, key 5 in March 2026
            // gives the heading "05.03.2026".
            for (auto it = monthly.value().cbegin(); it != monthly.value().cend(); ++it) {
                // Written from its parts: 29 February has no date in other years.
                const QString heading = QStringLiteral("%1.%2.%3")
                                            .arg(it.key(), 2, 10, QLatin1Char('0'))
                                            .arg(today.month(), 2, 10, QLatin1Char('0'))
                                            .arg(today.year());
                OccasionListDialog::Group group{heading, {}};
                for (const MemberData& member : it.value())
                    group.entries << buildEntry(member, EntryPlace::dialog, openFromDialog(dialog, member));
                groups << group;
            }
            dialog.showGroups(groups);
        });
}

} // namespace tavrel
