/*
 * Writes the settings screen's form and the member card's visible fields as settings updates; only
 * the form is checked before its write.
 */
#include "domain/settings/settings_service.h"

#include "core/exceptions.h"
#include "data/database/tables/settings_table.h"

namespace tavrel {

void SettingsService::saveForm(const SettingsForm& form) const
{
    // The loaded check runs before problem(), so an unloaded form gets this message even when its
    // texts would also be refused.
    if (!form.loaded)
        throw AppException(QStringLiteral("Die Einstellungen sind noch nicht geladen. Es wurde nichts gespeichert."));
    if (const std::optional<QString> message = form.problem())
        throw AppException(*message);
    database().updateSettings(form.changes());
}

void SettingsService::saveVisibleFields(const VisibleFields& localGroup, const VisibleFields& electionUnit) const
{
    SettingsChanges changes;
    changes.memberCardFieldsOg = encodeVisibleFields(localGroup);
    changes.memberCardFieldsLf = encodeVisibleFields(electionUnit);
    database().updateSettings(changes);
}

} // namespace tavrel
