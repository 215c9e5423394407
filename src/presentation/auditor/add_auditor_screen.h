#pragma once

#include "presentation/committees/committee_screen.h"

namespace tavrel {

class DateRow;

// Finds a member and records a new auditor with the election date.
class AddAuditorScreen : public AddCommitteeMemberScreen {
    Q_OBJECT
public:
    explicit AddAuditorScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    DateRow* electedDateRow() const { return m_elected; }

protected:
    std::function<void()> addWork(const QString& memberId) override;
    QString addedNotice() const override;

private:
    DateRow* m_elected = nullptr;
};

} // namespace tavrel
