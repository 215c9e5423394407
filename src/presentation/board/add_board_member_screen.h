#pragma once

#include "presentation/committees/committee_screen.h"

class QLineEdit;

namespace tavrel {

class DateRow;

// Picks a member of the active mode and records a new holder of the board (or faction,
// `wb`) with a position and a start date.
class AddBoardMemberScreen : public AddCommitteeMemberScreen {
    Q_OBJECT
public:
    AddBoardMemberScreen(state::ProviderContainer& container, bool wb, QWidget* parent = nullptr);

    QLineEdit* positionField() const { return m_position; }
    DateRow* startDateRow() const { return m_start; }

protected:
    std::function<void()> addWork(const QString& memberId) override;
    QString addedNotice() const override;

private:
    bool m_wb;
    QLineEdit* m_position = nullptr;
    DateRow* m_start = nullptr;
};

} // namespace tavrel
