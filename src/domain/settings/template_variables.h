#pragma once

#include "core/data_mode.h"

#include <QList>
#include <QString>

namespace tavrel {

// A placeholder the template editor offers in its menu "Variable einfügen", with the
// German label the menu shows.
struct TemplateVariable {
    QString placeholder; // "{{firstName}}"
    QString label;       // "Vorname"
    bool operator==(const TemplateVariable&) const = default;
};

// The member placeholders of the messages; the election unit's list adds the letter
// salutation, the member's own local group and the contribution group.
QList<TemplateVariable> memberTemplateVariables(DataMode mode);
// The sender's placeholders of the signature; the election unit's list starts with its
// name. "{{myName}}" is filled too but offered in no menu.
QList<TemplateVariable> signatureTemplateVariables(DataMode mode);
// The placeholders of the jubilee greeting.
QList<TemplateVariable> jubileeTemplateVariables();

} // namespace tavrel
