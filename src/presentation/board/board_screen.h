#pragma once

#include "core/data_mode.h"
#include "presentation/committees/committee_screen.h"

namespace tavrel {

// The board of the local group, or the faction in the election unit: the current
// holders of the active data mode with their edit actions, a group e-mail with every
// address in the recipient line, the export and the add screen.
class BoardScreen : public CommitteeScreen {
    Q_OBJECT
public:
    explicit BoardScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    void sendEmailToAll() override;
    void exportList() override;
    void openAddScreen() override;

protected:
    void rebuild() override;

private:
    DataMode mode() const;
    bool m_wb;
};

} // namespace tavrel
