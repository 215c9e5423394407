#pragma once

#include "domain/common/database_service.h"
#include "domain/members/visible_fields.h"
#include "domain/settings/settings_form.h"

namespace tavrel {

// The writes of the settings screens. Each is one settings update, so whoever shows a
// setting (messages, imports, the member card, the dashboard) reads it again when the
// settings table's revision moves; nobody is told by hand. Database failures reach the
// caller unchanged.
class SettingsService : public DatabaseService {
public:
    using DatabaseService::DatabaseService;

    // "Speichern" of the settings screen: the form's values (SettingsForm::changes), no
    // other column. Refused with a German AppException, writing nothing, while the form
    // was never loaded from the stored row (its initial values would blank the stored
    // settings) or when SettingsForm::problem names a value that may not be stored.
    void saveForm(const SettingsForm& form) const;

    // The member card's visible fields of both views, in one update.
    void saveVisibleFields(const VisibleFields& localGroup, const VisibleFields& electionUnit) const;
};

} // namespace tavrel
