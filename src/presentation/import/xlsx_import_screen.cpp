/*
 * Provides one workbook import page whose texts, data mode, name rule and note placement come from
 * a WorkbookImportTexts record; XlsxImportScreen and LfImportScreen differ only in the record they
 * pass. The form collects a name, a data date and an optional password. pickAndImportFile
 * validates the form, lets the user choose a file, then gives the column check and the import to
 * checkThenImport, using the notifier from importNotifierProvider. The data mode also picks the
 * field labels for the column dialog. On success the page shows the name line, a note box and a
 * "Fertig" button.
 */
#include "presentation/import/xlsx_import_screen.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "presentation/import/import_marks.h"
#include "core/widgets/layout_helpers.h"
#include "domain/common/text_rules.h"
#include "domain/settings/settings_form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Starts hidden and appears only once showValidation gives it a non-empty text.
QLabel* validationLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    theme::setTextColor(label, &ThemeData::error);
    label->hide();
    return label;
}

void showValidation(QLabel* label, const QString& text)
{
    label->setText(text);
    // An empty text hides the label, so clearing an error means calling this with an empty string.
    label->setVisible(!text.isEmpty());
}

// A small box of one note, tinted with the page's accent.
QLabel* noteBox(const QString& text, QWidget* parent)
{
    auto* box = new QLabel(text, parent);
    box->setObjectName(QStringLiteral("noteBox"));
    box->setWordWrap(true);
    theme::setStyleSheet(box, [](const ThemeData& look) {
        // Background, border and text colours all derive from the page's accent in the given look,
        // so the note matches the OG or WB page.
        const ThemeData::Tint tint = look.tint(look.accent);
        return QStringLiteral("QLabel#noteBox { background-color: %1; border: 1px solid %2; "
                              "border-radius: 6px; padding: 8px; color: %3; }")
            .arg(cssColor(tint.background), cssColor(tint.border), cssColor(tint.text));
    });
    return box;
}

} // namespace

WorkbookImportScreen::WorkbookImportScreen(state::ProviderContainer& container, WorkbookImportTexts texts,
                                           QWidget* parent)
    : ImportPage(container, parent), m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("workbookImportScreen"));
    setTitle(m_texts.title);
    setAccent(m_texts.accent);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    // The form is built first so buildBody can place it under the icon, heading and description
    // inside the scrolling content.
    QWidget* form = buildForm();
    buildBody(content, {m_texts.icon, m_texts.heading, m_texts.description}, form);
    scroll->setWidget(content);
    layout->addWidget(scroll);
}

QWidget* WorkbookImportScreen::infoBox(QWidget* parent) const
{
    return noteBox(m_texts.infoText, parent);
}

QWidget* WorkbookImportScreen::buildForm()
{
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("importForm"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    layout->addWidget(new QLabel(m_texts.nameLabel, form));
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setPlaceholderText(m_texts.nameHint);
    // The action is added with an empty icon and filled in the theme::follow callback, so the
    // symbol takes the current primary colour.
    QAction* nameSymbol = m_name->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(m_name, "nameSymbol", [nameSymbol, icon = m_texts.nameIcon](const ThemeData& look) {
        nameSymbol->setIcon(icons::icon(icon, look.primary));
    });
    returnGoesToNextField(m_name);
    layout->addWidget(m_name);
    m_nameError = validationLabel(form);
    layout->addWidget(m_nameError);

    m_date = new DataDateField(QStringLiteral("Datenstand *"), DataDateField::ButtonMark::dropDown, form);
    layout->addWidget(m_date);
    // The note sits before or after the password switch depending on infoBeforeSwitch: the WB page
    // puts it before, the OG page after.
    if (m_texts.infoBeforeSwitch)
        layout->addWidget(infoBox(form));

    m_protected = new QCheckBox(QStringLiteral("Passwortgeschützt"), form);
    m_protected->setObjectName(QStringLiteral("passwordSwitch"));
    layout->addWidget(m_protected);
    auto* subtitle = new QLabel(QStringLiteral("Datei wurde in Excel mit Kennwort verschlüsselt"), form);
    theme::setTextColor(subtitle, &ThemeData::mutedText);
    layout->addWidget(subtitle);

    m_passwordRow = new QWidget(form);
    auto* passwordLayout = new QVBoxLayout(m_passwordRow);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->addWidget(new QLabel(QStringLiteral("Passwort *"), m_passwordRow));
    m_password = new QLineEdit(m_passwordRow);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    QAction* passwordSymbol = m_password->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(m_password, "passwordSymbol", [passwordSymbol](const ThemeData& look) {
        passwordSymbol->setIcon(icons::icon(importMarks::password, look.primary));
    });
    passwordLayout->addWidget(m_password);
    m_passwordError = validationLabel(m_passwordRow);
    passwordLayout->addWidget(m_passwordError);
    // Hidden until the password switch is turned on; setProtected toggles it.
    m_passwordRow->hide();
    layout->addWidget(m_passwordRow);
    connect(m_protected, &QCheckBox::toggled, this, &WorkbookImportScreen::setProtected);

    if (!m_texts.infoBeforeSwitch)
        layout->addWidget(infoBox(form));

    m_choose = new QPushButton(QStringLiteral("XLSX-Datei auswählen"), form);
    m_choose->setObjectName(QStringLiteral("chooseFileButton"));
    m_choose->setProperty("variant", QStringLiteral("filled"));
    theme::setIcon(m_choose, importMarks::chooseFile, &ThemeData::filledButtonText);
    connect(m_choose, &QPushButton::clicked, this, &WorkbookImportScreen::pickAndImportFile);
    layout->addWidget(m_choose);
    return form;
}

void WorkbookImportScreen::setProtected(bool on)
{
    // Switching off clears both the typed password and its error, so no hidden password stays
    // behind.
    if (!on) {
        m_password->clear();
        showValidation(m_passwordError, QString());
    }
    m_passwordRow->setVisible(on);
}

bool WorkbookImportScreen::validateForm()
{
    const QString name = m_name->text().trimmed();
    // A name that trims to empty gets nameMissing; otherwise the page's own rule gives a message
    // or none. For example, "   " gives nameMissing, and only no message counts as valid.
    const std::optional<QString> nameProblem = name.isEmpty() ? m_texts.nameMissing : m_texts.nameProblem(name);
    const bool nameOk = !nameProblem;
    showValidation(m_nameError, nameProblem.value_or(QString()));
    // Blanks count as a password.
    const bool passwordOk = !m_protected->isChecked() || !m_password->text().isEmpty();
    showValidation(m_passwordError, passwordOk ? QString() : QStringLiteral("Bitte Passwort eingeben"));
    // All three checks are evaluated before they are combined, so every invalid field shows its
    // error at once instead of stopping at the first one.
    const bool dateOk = m_date->check();
    return nameOk && passwordOk && dateOk;
}

void WorkbookImportScreen::pickAndImportFile()
{
    // Nothing starts while an import runs or while the page still shows a non-idle outcome.
    if (isBusy() || importState().status != ImportStatus::idle)
        return;
    if (!validateForm())
        return;
    // The keyboard stays on the button, so that it is there again after the dialog.
    const std::optional<platform::OpenedFile> file =
        chooseFile({QStringLiteral("Excel-Dateien"), {QStringLiteral("xlsx"), QStringLiteral("xls")}});
    if (!file)
        return;

    // Copied into locals so the import lambda captures fixed values; later edits to the form do
    // not reach the import that was started.
    const QByteArray bytes = file->bytes;
    const QString fileName = file->name;
    // The password is empty unless the switch is on, even if the field still holds text.
    const QString password = m_protected->isChecked() ? m_password->text() : QString();
    const QString name = m_name->text().trimmed();
    const QDateTime dataDate = m_date->dateTime();
    const DataMode mode = m_texts.dataMode;
    // The WB page uses the election-unit field labels and every other mode the master-data labels,
    // matching which stored mapping the check compares against.
    const FieldLabels labels = mode.isElectionUnit() ? ColumnMappingService::listenfuehrerFieldLabels()
                                                           : ColumnMappingService::stammdatenFieldLabels();
    const std::shared_ptr<ImportNotifier> importer = container().read(importNotifierProvider);
    // checkThenImport receives the check's future and a function that starts the import with the
    // mapping the user confirmed. The lambda holds the notifier's shared pointer so the notifier
    // outlives the page's call.
    checkThenImport(importer->checkXlsxColumnsAsync(bytes, mode, password), labels, mode,
                    [=](const ColumnMapping& mapping) {
                        // The same bytes and password as the check are passed, which lets the
                        // notifier reuse the workbook it kept from that check.
                        return importer->importXlsxAsync(bytes, fileName, name, dataDate, mode, mapping, password);
                    });
}

std::optional<QString> WorkbookImportScreen::successNameLine(const ImportState& state) const
{
    // When the state carries no group name, no name line is shown.
    if (!state.ogName)
        return std::nullopt;
    return m_texts.successNamePrefix + *state.ogName;
}

QWidget* WorkbookImportScreen::successNote(QWidget* parent) const
{
    return noteBox(m_texts.successNote, parent);
}

void WorkbookImportScreen::addSuccessButtons(QVBoxLayout* layout)
{
    addOutcomeButton(layout, QStringLiteral("Fertig"), [this] { finish(); }, true);
}

// --- The two pages ---

WorkbookImportTexts XlsxImportScreen::texts()
{
    WorkbookImportTexts t;
    // The OG page sets no accent, so the page keeps its default one.
    t.dataMode = DataMode::localGroup;
    t.title = QStringLiteral("OG XLSX Import");
    t.icon = importMarks::workbook;
    t.heading = QStringLiteral("OG Excel-Datei importieren");
    t.description = QStringLiteral("Importieren Sie eine XLSX-Datei mit Ortsgruppen-Mitgliederdaten.\n\n"
                                   "Hinweis: Beim XLSX-Import werden die Ortsgruppenbewegungen deaktiviert.");
    t.nameLabel = QStringLiteral("Ortsgruppen-Name *");
    t.nameHint = QStringLiteral("z.B. Düsseldorf");
    t.nameIcon = importMarks::groupName;
    t.nameMissing = QStringLiteral("Bitte Ortsgruppen-Namen eingeben");
    // Stored as the group's name of the settings, it keeps to that field's rule.
    t.nameProblem = [](const QString& name) { return fieldTextProblem(infoOf(PersonalField::ogName), name); };
    t.infoText = QStringLiteral("Ortsgruppen-Daten ersetzen vorhandene OG-Daten. Bewegungen werden deaktiviert.");
    t.infoBeforeSwitch = false;
    t.successNamePrefix = QStringLiteral("Ortsgruppe: ");
    t.successNote = QStringLiteral("Ortsgruppenbewegungen wurden deaktiviert");
    return t;
}

XlsxImportScreen::XlsxImportScreen(state::ProviderContainer& container, QWidget* parent)
    : WorkbookImportScreen(container, texts(), parent)
{
    setObjectName(QStringLiteral("xlsxImportScreen"));
}

WorkbookImportTexts LfImportScreen::texts()
{
    WorkbookImportTexts t;
    // The WB page stores its data in election-unit mode and uses its own accent colour.
    t.dataMode = DataMode::electionUnit;
    t.title = QStringLiteral("WB Daten importieren");
    t.accent = AppTheme::lfAccent;
    t.icon = importMarks::electionUnit;
    t.heading = QStringLiteral("Wahlbetrieb-Daten importieren");
    t.description = QStringLiteral("Importieren Sie eine XLSX-Datei mit Wahlbetrieb-Mitgliederdaten.\n\n"
                                   "Die Daten werden separat von den OG-Daten gespeichert.");
    t.nameLabel = QStringLiteral("Wahlbetrieb *");
    t.nameHint = QStringLiteral("z.B. R.9.3");
    t.nameIcon = importMarks::electionUnitName;
    t.nameMissing = QStringLiteral("Bitte Wahlbetrieb eingeben");
    // Only a character check on a single line applies here, not the settings field rule used for
    // the OG name.
    t.nameProblem = [](const QString& name) {
        return textCharacterProblem(name, QStringLiteral("Der Name des Wahlbetriebs"), TextLines::one);
    };
    t.infoText = QStringLiteral("Wahlbetrieb-Daten werden separat von OG-Daten gespeichert. "
                                "Nur Austritte werden als Bewegungen erfasst.");
    t.infoBeforeSwitch = true;
    t.successNamePrefix = QStringLiteral("Wahlbetrieb: ");
    t.successNote = QStringLiteral("Daten im Wahlbetrieb-Modus importiert");
    return t;
}

LfImportScreen::LfImportScreen(state::ProviderContainer& container, QWidget* parent)
    : WorkbookImportScreen(container, texts(), parent)
{
    setObjectName(QStringLiteral("lfImportScreen"));
}

} // namespace tavrel
