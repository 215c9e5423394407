#pragma once

#include "presentation/committees/committee_screen.h"

namespace tavrel {

// The local group's strike leaders with their notes, a group e-mail in blind copy, the
// export and the add screen.
class StrikeLeaderScreen : public CommitteeScreen {
    Q_OBJECT
public:
    explicit StrikeLeaderScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    void sendEmailToAll() override;
    void exportList() override;
    void openAddScreen() override;
    // Removes the strike leader after the card's question was answered yes.
    void removeStrikeLeader(qint64 id);

protected:
    void rebuild() override;
};

} // namespace tavrel
