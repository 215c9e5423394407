/*
 * Builds the settings' help dialogs. Each show function pairs a fixed HelpText with
 * showHelpDialog, which stacks the five parts inside a scroll area and waits modally until the
 * dialog closes. The template helps share one list of member variables through templateHelp, so
 * only their description and note differ. Nothing is read or stored; every text is fixed in the
 * code.
 */
#include "presentation/settings/help_dialogs.h"

#include "core/platform/platform.h"
#include "core/widgets/layout_helpers.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// The variables the message templates accept, listed by every template help. The signature help
// has a list of its own, because it offers the local group's values instead.
QStringList memberVariableLines()
{
    return {QStringLiteral("{{firstName}} - Vorname des Mitglieds"), QStringLiteral("{{lastName}} - Nachname des Mitglieds"),
            QStringLiteral("{{famRs}} - Familienrechtsschutz (Ja/Nein)"), QStringLiteral("{{mteSince}} - MTE seit (Datum)"),
            QStringLiteral("{{signature}} - Ihre Signatur")};
}

// A help of a message template: its description and note around the member variables.
HelpText templateHelp(const QString& title, const QString& description, const QString& note)
{
    // The list heading is the same for every template help, so only title, description and note
    // vary per template.
    return {title, description, QStringLiteral("Verfügbare Variablen:"), memberVariableLines(), note};
}

// Plain text, so the double braces of the variable names and any angle brackets show as written
// instead of being read as rich text. Word wrap lets long descriptions break within the dialog's
// width.
QLabel* helpLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

void showHelpDialog(QWidget* context, const HelpText& help)
{
    // Parented to the context's top-level window rather than the context itself, so the dialog is
    // modal for, and placed over, the whole window. A null context gives a dialog without a
    // parent.
    QDialog dialog(context ? context->window() : nullptr);
    dialog.setObjectName(QStringLiteral("helpDialog"));
    dialog.setWindowTitle(help.title);
    dialog.setMinimumWidth(440);
    QVBoxLayout* column = layout::dialogColumn(&dialog, help.title, 12, QStringLiteral("helpTitle"));

    // The texts scroll as one body, so a long list keeps the title and the button in view. The
    // resizable widget lets the wrapped labels follow the dialog's width.
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->addWidget(helpLabel(help.description, body, "helpDescription"));
    lines->addSpacing(12);
    QLabel* heading = helpLabel(help.listHeading, body, "helpListHeading");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lines->addWidget(heading);
    lines->addSpacing(4);
    // Each item gets a bullet prefix. An empty item list leaves just the heading between the two
    // spacings.
    for (const QString& item : help.items)
        lines->addWidget(helpLabel(QStringLiteral("• ") + item, body, "helpItem"));
    lines->addSpacing(12);
    QLabel* note = helpLabel(help.note, body, "helpNote");
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    lines->addWidget(note);
    // The stretch keeps the lines at the top when the dialog is taller than its text.
    lines->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* understood = layout::dialogButton(QStringLiteral("Verstanden"), &dialog);
    understood->setObjectName(QStringLiteral("understoodButton"));
    // As the default button it answers Enter. Escape still closes the dialog through QDialog's own
    // reject.
    understood->setDefault(true);
    QObject::connect(understood, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(understood);
    column->addLayout(buttons);
    // Blocks until the dialog closes. The dialog lives on this stack frame, so it ends with the
    // call.
    platform::Platform::messageBoxes().exec(dialog);
}

HelpText importConfigHelp()
{
    return {QStringLiteral("Import-Konfiguration"),
            QStringLiteral("Hier können Sie die Spaltennamen und das Dateinamen-Format für den CSV/XLSX-Import anpassen."),
            QStringLiteral("Wann ist das nötig?"),
            {QStringLiteral("Wenn sich Spaltennamen in den Export-Dateien geändert haben"),
             QStringLiteral("Wenn das Dateinamen-Format anders ist als erwartet"),
             QStringLiteral("Bei Verwendung von angepassten Export-Dateien")},
            QStringLiteral("Standard-Dateiformat: yyyymmdd_OGName_all.csv")};
}

HelpText signatureHelp()
{
    return {QStringLiteral("Signatur verwenden"),
            QStringLiteral("Diese Signatur wird automatisch eingefügt, wenn Sie {{signature}} in Ihren Vorlagen verwenden."),
            QStringLiteral("Verfügbare Variablen:"),
            {QStringLiteral("{{ogName}} - Name der Ortsgruppe"), QStringLiteral("{{position}} - Ihre Position/Amt"),
             QStringLiteral("{{ogMobile}} - OG Handynummer"), QStringLiteral("{{ogEmail}} - OG E-Mail-Adresse"),
             QStringLiteral("{{ogWebsite}} - Website")},
            QStringLiteral("Die Werte werden aus den Ortsgruppen-Informationen oben übernommen.")};
}

HelpText whatsAppHelp()
{
    return templateHelp(
        QStringLiteral("WhatsApp Geburtstagsgruß"),
        QStringLiteral("Diese Vorlage wird verwendet, wenn Sie bei einem Geburtstag auf das WhatsApp-Symbol tippen."),
        QStringLiteral("Die Nachricht wird direkt in WhatsApp geöffnet."));
}

HelpText outdatedDataHelp()
{
    return templateHelp(QStringLiteral("Email für veraltete Daten"),
                        QStringLiteral("Diese Vorlage wird für Mitglieder verwendet, deren Daten länger als 365 Tage "
                                       "nicht aktualisiert wurden."),
                        QStringLiteral("Im Dashboard unter \"Veraltete Daten\" können Sie diese Mitglieder sehen."));
}

HelpText dataVerificationHelp()
{
    return templateHelp(
        QStringLiteral("Anschreiben Datenabgleich"),
        QStringLiteral("Diese Vorlage wird für allgemeine Datenabgleich-Anfragen an Mitglieder verwendet."),
        QStringLiteral("Ideal für periodische Datenüberprüfungen oder Kontaktaufnahme."));
}

HelpText familienrechtsschutzHelp()
{
    return templateHelp(
        QStringLiteral("Email Familienrechtsschutz"),
        QStringLiteral("Diese Vorlage wird für Mitglieder ohne Familienrechtsschutz verwendet."),
        QStringLiteral("Im Dashboard unter \"Familienrechtsschutz\" können Sie diese Mitglieder sehen."));
}

HelpText jugendHelp()
{
    return templateHelp(QStringLiteral("Email Jugend"),
                        QStringLiteral("Diese Vorlage wird für die Massen-Email im Bereich \"Jugend\" verwendet."),
                        QStringLiteral("Im Dashboard unter \"Jugend\" können Sie Mitglieder bis zu einem wählbaren "
                                       "Alter ansprechen."));
}

HelpText seniorenHelp()
{
    return templateHelp(QStringLiteral("Email Senioren"),
                        QStringLiteral("Diese Vorlage wird für die Massen-Email im Bereich \"Senioren\" verwendet."),
                        QStringLiteral("Im Dashboard unter \"Senioren\" sehen Sie Mitglieder mit Beitragsgruppe "
                                       "Senior, Pensionär oder Rentner."));
}

HelpText beamteHelp()
{
    return templateHelp(QStringLiteral("Email Beamte"),
                        QStringLiteral("Diese Vorlage wird für die Massen-Email im Bereich \"Beamte\" verwendet."),
                        QStringLiteral("Im Dashboard unter \"Beamte\" sehen Sie Mitglieder mit Beitragsgruppe Beamte."));
}

HelpText frauenvertretungHelp()
{
    return templateHelp(
        QStringLiteral("Email Frauenvertretung"),
        QStringLiteral("Diese Vorlage wird für die Massen-Email im Bereich \"Frauenvertretung\" verwendet."),
        QStringLiteral("Im Bereich \"Frauenvertretung\" sehen Sie weibliche Mitglieder; diverse Mitglieder lassen sich "
                       "über einen Schalter zuschalten."));
}

// Each show function builds its text afresh on every call and opens it over the context's window.
void showImportConfigInfo(QWidget* context) { showHelpDialog(context, importConfigHelp()); }
void showSignatureHelp(QWidget* context) { showHelpDialog(context, signatureHelp()); }
void showWhatsAppHelp(QWidget* context) { showHelpDialog(context, whatsAppHelp()); }
void showOutdatedDataHelp(QWidget* context) { showHelpDialog(context, outdatedDataHelp()); }
void showDataVerificationHelp(QWidget* context) { showHelpDialog(context, dataVerificationHelp()); }
void showFamilienrechtsschutzHelp(QWidget* context) { showHelpDialog(context, familienrechtsschutzHelp()); }
void showJugendHelp(QWidget* context) { showHelpDialog(context, jugendHelp()); }
void showSeniorenHelp(QWidget* context) { showHelpDialog(context, seniorenHelp()); }
void showBeamteHelp(QWidget* context) { showHelpDialog(context, beamteHelp()); }
void showFrauenvertretungHelp(QWidget* context) { showHelpDialog(context, frauenvertretungHelp()); }

} // namespace tavrel
