#pragma once

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "presentation/communication/target_group_screen.h"

#include <QDateTime>

class QLineEdit;
class QPushButton;

namespace tavrel {

// The young members of the active mode: younger than the age limit (27, in the
// election unit 25) on a reference date (today when the screen opens). Both can be
// changed on the filter panel; a member born after the reference date is not young.
class JugendScreen final : public TargetGroupScreen {
    Q_OBJECT
public:
    explicit JugendScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    static const QColor accentColor;

    QDateTime stichtag() const { return m_stichtag; }
    void setStichtag(const QDateTime& stichtag);
    int ageLimit() const { return m_limit; }
    QPushButton* stichtagField() const { return m_stichtagField; }
    QLineEdit* ageField() const { return m_ageField; }
    // What a click on the reference date does: the calendar.
    void pickStichtag();

protected:
    QString titleFor(DataMode mode) const override;
    state::AsyncValue<KeyedMembersPtr> watchMembers(state::ProviderWatcher& watcher) override;
    MemberRows baseRows(const KeyedMembers& members) const override;
    Controls controlsFor(DataMode mode) const override;
    Mail mail() const override;
    void addPanelHead(QVBoxLayout* panel) override;
    QString countNoun() const override;
    QString descriptionTitle() const override;
    QString descriptionSentence() const override;
    std::optional<RowLine> groupLine(const MemberListRow& member) const override;
    QString exportBase() const override;
    QStringList exportPresetFilters() const override;

private:
    QDateTime m_stichtag;
    int m_limit;
    QPushButton* m_stichtagField = nullptr;
    QLineEdit* m_ageField = nullptr;
};

} // namespace tavrel
