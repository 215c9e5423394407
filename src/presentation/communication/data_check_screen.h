#pragma once

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "presentation/communication/communication_list_screen.h"

#include <functional>

namespace tavrel {

// The members whose data an officer should take up with them: out-of-date data, or no
// family legal protection. Both lists work alike (filter panel first, members removed
// by hand, contribution groups that stay out unless let in, a bulk e-mail and calls,
// mails and messages per member); what differs is the profile.
struct DataCheckProfile {
    QString objectName;
    QString title;
    bool titleFollowsMode = true; // "WB " in the election unit
    const state::AsyncProvider<KeyedMembersPtr>* members = nullptr;
    QColor accent;
    IconKind infoIcon = IconKind::warning;
    QString infoText;                // first line of the information box
    bool companyInBothModes = false; // "Unternehmen" also in the election unit
    IconKind lineIcon = IconKind::calendar;
    // The tinted line of a card, before the contribution group.
    std::function<QString(const MemberListRow&)> lineText;
    SettingsTemplate templateField = nullptr;
    QString subject;
    QString messageTail; // after "Hallo " and the first name
};

class DataCheckScreen : public CommunicationListScreen {
    Q_OBJECT
public:
    DataCheckScreen(state::ProviderContainer& container, DataCheckProfile profile, QWidget* parent = nullptr);

    QAction* emailAllAction() const { return m_emailAll; }

    static DataCheckProfile outdatedProfile();
    static DataCheckProfile famRsProfile();

protected:
    QString titleFor(DataMode mode) const override;
    state::AsyncValue<KeyedMembersPtr> watchMembers(state::ProviderWatcher& watcher) override;
    Controls controlsFor(DataMode mode) const override;
    RowContent rowContent(const MemberListRow& member) const override;
    int cardLines() const override { return 2; }
    Mail mail() const override;
    void addPanelHead(QVBoxLayout* panel) override;
    std::optional<QString> messageFor(const MemberListRow& member) const override;
    QColor exclusionTint() const override;

private:
    DataCheckProfile m_profile;
    QAction* m_emailAll = nullptr;
};

// The members of the active mode whose MTE date lies more than 365 days back.
class OutdatedDataScreen final : public DataCheckScreen {
    Q_OBJECT
public:
    explicit OutdatedDataScreen(state::ProviderContainer& container, QWidget* parent = nullptr)
        : DataCheckScreen(container, outdatedProfile(), parent)
    {
    }
};

// The members of the active mode without family legal protection.
class FamilienrechtsschutzScreen final : public DataCheckScreen {
    Q_OBJECT
public:
    explicit FamilienrechtsschutzScreen(state::ProviderContainer& container, QWidget* parent = nullptr)
        : DataCheckScreen(container, famRsProfile(), parent)
    {
    }
};

} // namespace tavrel
