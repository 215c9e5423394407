#pragma once

#include "core/data_mode.h"
#include "data/database/tables/members_table.h"
#include "domain/members/member_category_service.h"
#include "presentation/communication/target_group_screen.h"

class QCheckBox;

namespace tavrel {

// The members of one member category of the active mode: seniors, civil servants, or
// the women's representation (with a switch that adds members of the gender "divers").
class MemberCategoryScreen final : public TargetGroupScreen {
    Q_OBJECT
public:
    MemberCategoryScreen(state::ProviderContainer& container, MemberCategory category, QWidget* parent = nullptr);

    MemberCategory category() const { return m_category; }
    bool includesDivers() const { return m_includeDivers; }
    // The switch "Divers zuschalten" (women's representation only).
    QCheckBox* diversSwitch() const { return m_diversSwitch; }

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
    const MemberCategoryMeta& meta() const { return MemberCategoryMeta::of(m_category); }
    bool isSenioren() const { return m_category == MemberCategory::senioren; }
    bool isFrauenvertretung() const { return m_category == MemberCategory::frauenvertretung; }

    MemberCategory m_category;
    bool m_includeDivers = false;
    QCheckBox* m_diversSwitch = nullptr;
};

} // namespace tavrel
