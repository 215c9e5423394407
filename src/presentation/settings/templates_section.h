#pragma once

#include "core/data_mode.h"
#include "core/theme/widget_theme.h"
#include "domain/settings/settings_form.h"

#include <QString>

#include <functional>

class QWidget;

namespace tavrel {

class TemplateEditor;

// One block of the section "Vorlagen & Signatur": which text it edits and how it
// explains itself.
struct TemplateBlock {
    TemplateField field;
    QString title;
    QString helpTooltip;
    void (*showHelp)(QWidget*);
    QString description;
    bool signatureVariables = false;
};

// The nine blocks in order; in the election unit's view the birthday greeting is its own.
QList<TemplateBlock> templateBlocks(DataMode mode);

// The content of "Vorlagen & Signatur": the signature and the message templates, each
// with its help and an editor over the form's text. Edits go to `form` only; the
// screen's "Speichern" writes them.
QWidget* buildTemplatesContent(SettingsForm& form, DataMode mode, const theme::Shade& accent,
                               std::function<void()> onEdited);

} // namespace tavrel
