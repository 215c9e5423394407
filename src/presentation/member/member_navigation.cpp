/*
 * Opens member cards and runs actions on a member's whole record. A list row holds only part of a
 * member, so the row overload reads the record through withMemberRecord before pushing the card.
 * Widgets are kept as QPointer, so a screen closed before the read ends shows up as null in the
 * callbacks.
 */
#include "presentation/member/member_navigation.h"

#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_providers.h"
#include "presentation/common/contact_button.h"
#include "presentation/common/when_loaded.h"
#include "presentation/member/member_card_screen.h"

#include <QPointer>

namespace tavrel {

void openMemberCard(QWidget* from, state::ProviderContainer& container, const MemberData& member)
{
    // Without a navigator above `from`, nothing is opened.
    if (Navigator* navigator = Navigator::of(from))
        navigator->push(new MemberCardScreen(container, member));
}

void openMemberCard(QWidget* from, state::ProviderContainer& container, const MemberListRow& row)
{
    const QPointer<QWidget> screen(from);
    withMemberRecord(container, from, row, QStringLiteral("Fehler beim Öffnen: "),
                     [screen, &container](const MemberData& member) {
                         // Skips the push if the screen was closed while the record was read.
                         if (screen)
                             openMemberCard(screen, container, member);
                     });
}

void withMemberRecord(state::ProviderContainer& container, QWidget* context, const MemberListRow& row,
                      const QString& failurePrefix, std::function<void(const MemberData&)> action)
{
    const QPointer<QWidget> screen(context);
    whenLoaded(container, memberRecordProvider(row.id),
               [screen, failurePrefix, action](const state::AsyncValue<MemberData>& record) {
                   // On a failed read the notice is shown and `action` never runs, so
                   // record.value() is reached only with a value.
                   if (record.hasError()) {
                       SnackBarUtils::showErrorSnackBar(screen, failurePrefix + record.error());
                       return;
                   }
                   // runGuarded turns a failure inside `action` into the same prefixed notice.
                   runGuarded(screen, failurePrefix, [&] { action(record.value()); });
               });
}

} // namespace tavrel
