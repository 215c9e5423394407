#pragma once

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "presentation/communication/communication_list_screen.h"

namespace tavrel {

// One e-mail to any group of members of the active mode: the user narrows the members
// with the filters, removes single ones by hand, may look at the recipients, and
// presses "Email". All addresses go in blind copy; there is no text of its own.
class GroupEmailScreen final : public CommunicationListScreen {
    Q_OBJECT
public:
    explicit GroupEmailScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    static const QColor accentColor;

protected:
    QString titleFor(DataMode mode) const override;
    state::AsyncValue<KeyedMembersPtr> watchMembers(state::ProviderWatcher& watcher) override;
    Controls controlsFor(DataMode mode) const override;
    RowContent rowContent(const MemberListRow& member) const override;
    int cardLines() const override { return 2; }
    Mail mail() const override;
    QString countText(int count) const override;
    QString emptyText() const override;
    QPair<QString, QString> toggleTooltips() const override;
    QColor exclusionTint() const override;
};

} // namespace tavrel
