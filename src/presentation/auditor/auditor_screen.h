#pragma once

#include "presentation/committees/committee_screen.h"

namespace tavrel {

// The local group's auditors ("Kassenprüfer") with their audit records, a group e-mail
// in blind copy, the export and the add screen.
class AuditorScreen : public CommitteeScreen {
    Q_OBJECT
public:
    explicit AuditorScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    void sendEmailToAll() override;
    void exportList() override;
    void openAddScreen() override;

protected:
    void rebuild() override;
};

} // namespace tavrel
