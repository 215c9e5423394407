/*
 * Describes the blocks of the templates section and builds its content. templateBlocks lists nine
 * blocks in a fixed order, and the data mode decides which birthday field and title the second one
 * uses. buildTemplatesContent turns each block into a title row with a help button, a description
 * and a TemplateEditor bound by pointer to the form's string for that field. Edits write straight
 * into that string and then call onEdited, so the form must outlive the content built here.
 */
#include "presentation/settings/templates_section.h"

#include "core/theme/widget_theme.h"
#include "presentation/settings/help_dialogs.h"
#include "presentation/settings/settings_section.h"
#include "presentation/settings/template_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

QList<TemplateBlock> templateBlocks(DataMode mode)
{
    // In the election unit's view the birthday block edits its own field under its own title.
    const bool wb = mode.isElectionUnit();
    // Only the signature block sets the trailing flag, so it alone gets the signature variables;
    // the others keep the default false.
    return {
        {TemplateField::signature, QStringLiteral("Signatur"), QStringLiteral("Signatur-Hilfe"), &showSignatureHelp,
         QStringLiteral("Wird automatisch eingefügt wenn Sie {{signature}} verwenden."), true},
        {wb ? TemplateField::whatsappBirthdayWb : TemplateField::whatsappBirthday,
         wb ? QStringLiteral("WhatsApp Geburtstagsgruß (WB)") : QStringLiteral("WhatsApp Geburtstagsgruß"),
         QStringLiteral("WhatsApp-Hilfe"), &showWhatsAppHelp,
         QStringLiteral("Wird beim Klick auf WhatsApp bei Geburtstagen verwendet.")},
        {TemplateField::outdatedData, QStringLiteral("Email für veraltete Daten"),
         QStringLiteral("Veraltete-Daten-Hilfe"), &showOutdatedDataHelp,
         QStringLiteral("Wird an Mitglieder mit Daten älter als 365 Tage gesendet.")},
        {TemplateField::dataVerification, QStringLiteral("Anschreiben Datenabgleich"),
         QStringLiteral("Datenabgleich-Hilfe"), &showDataVerificationHelp,
         QStringLiteral("Wird für allgemeine Datenabgleich-Anfragen verwendet.")},
        {TemplateField::familienrechtsschutz, QStringLiteral("Email Familienrechtsschutz"),
         QStringLiteral("Familienrechtsschutz-Hilfe"), &showFamilienrechtsschutzHelp,
         QStringLiteral("Wird an Mitglieder ohne Familienrechtsschutz gesendet.")},
        {TemplateField::jugend, QStringLiteral("Email Jugend"), QStringLiteral("Jugend-Hilfe"), &showJugendHelp,
         QStringLiteral("Wird für die Massen-Email im Bereich \"Jugend\" verwendet.")},
        {TemplateField::senioren, QStringLiteral("Email Senioren"), QStringLiteral("Senioren-Hilfe"), &showSeniorenHelp,
         QStringLiteral("Wird für die Massen-Email im Bereich \"Senioren\" verwendet.")},
        {TemplateField::beamte, QStringLiteral("Email Beamte"), QStringLiteral("Beamte-Hilfe"), &showBeamteHelp,
         QStringLiteral("Wird für die Massen-Email im Bereich \"Beamte\" verwendet.")},
        {TemplateField::frauenvertretung, QStringLiteral("Email Frauenvertretung"),
         QStringLiteral("Frauenvertretung-Hilfe"), &showFrauenvertretungHelp,
         QStringLiteral("Wird für die Massen-Email im Bereich \"Frauenvertretung\" verwendet.")},
    };
}

QWidget* buildTemplatesContent(SettingsForm& form, DataMode mode, const theme::Shade& accent,
                               std::function<void()> onEdited)
{
    // Built without a parent; whoever shows it, such as a settings section, takes ownership.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(4);
    auto* intro = new QLabel(QStringLiteral("Passen Sie Ihre Vorlagen und Signatur für Nachrichten an."), content);
    intro->setWordWrap(true);
    theme::setTextColor(intro, &ThemeData::mutedText);
    column->addWidget(intro);
    column->addSpacing(12);

    const QList<TemplateBlock> blocks = templateBlocks(mode);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TemplateBlock& block = blocks[i];
        auto* head = new QHBoxLayout;
        auto* title = new QLabel(block.title, content);
        title->setObjectName(QStringLiteral("templateBlockTitle"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        head->addWidget(title, 1);
        auto* help = new QToolButton(content);
        help->setObjectName(QStringLiteral("templateHelpButton"));
        theme::setIcon(help, IconKind::info, accent, 20);
        help->setToolTip(block.helpTooltip);
        help->setAccessibleName(block.helpTooltip);
        help->setAutoRaise(true);
        // The function pointer is copied out because `blocks` is local and gone once this function
        // returns, while the button lives on.
        void (*showHelp)(QWidget*) = block.showHelp;
        // The help dialog opens over the content widget.
        QObject::connect(help, &QToolButton::clicked, content, [content, showHelp] { showHelp(content); });
        head->addWidget(help);
        column->addLayout(head);

        column->addWidget(settingsSmallLabel(block.description, content));

        // form.text returns a reference, so this pointer aims at the form's own string. Each edit
        // lands there at once, and the form must stay alive while the editor does.
        QString* text = &form.text(block.field);
        auto* editor = new TemplateEditor(
            *text,
            [text, onEdited](const QString& value) {
                *text = value;
                // onEdited may be empty; the form is updated either way.
                if (onEdited)
                    onEdited();
            },
            block.signatureVariables ? signatureTemplateVariables(mode) : memberTemplateVariables(mode), accent,
            {infoOf(block.field).subject, infoOf(block.field).maxLength}, content);
        editor->setProperty("templateTitle", block.title);
        column->addWidget(editor);
        // 16 px between blocks and 4 px after the last: with nine blocks, i = 8 gives 4.
        column->addSpacing(i + 1 < blocks.size() ? 16 : 4);
    }
    return content;
}

} // namespace tavrel
