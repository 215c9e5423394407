#pragma once

#include "presentation/committees/committee_screen.h"

class QPlainTextEdit;

namespace tavrel {

// Finds a member and records a new strike leader with optional notes.
class AddStrikeLeaderScreen : public AddCommitteeMemberScreen {
    Q_OBJECT
public:
    explicit AddStrikeLeaderScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    QPlainTextEdit* notesField() const { return m_notes; }

protected:
    std::function<void()> addWork(const QString& memberId) override;
    QString addedNotice() const override;

private:
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace tavrel
