/*
 * Builds the page that imports one CSV file of the local group, either master data or movements,
 * on top of the shared import page. The constructor first shows a loading indicator in a stack and
 * reads the file-name settings through runOffThread. When they arrive, settingLoaded sets the
 * title, builds the scrollable body with the form and makes it the stack's current page. The form
 * holds a manual card (group name and data date) only for master data with detection off, plus the
 * choose-file button. A click validates the card, asks for a file and hands the column check and
 * the import start to checkThenImport; the success card then offers the other kind or closing.
 */
#include "presentation/import/import_screen.h"

#include "core/data_mode.h"
#include "core/navigation/navigator.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/import/column_mapping_service.h"
#include "domain/providers/providers.h"
#include "domain/settings/filename_pattern.h"
#include "domain/settings/settings_form.h"
#include "presentation/common/background_write.h"
#include "presentation/import/import_marks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Comparison is exact, so any other type string, such as "Stammdaten" with a capital, counts as
// movements in isStammdaten and otherType.
QString stammdatenType() { return QStringLiteral("stammdaten"); }

} // namespace

// How master-data file names are read: detected by the pattern, or typed in.
struct ImportScreen::FileNameSettings {
    // The same default as the fallback used when the settings cannot be read.
    bool autoDetect = true;
    QString pattern;
};

ImportScreen::ImportScreen(state::ProviderContainer& container, const QString& importType, QWidget* parent)
    : ImportPage(container, parent), m_importType(importType)
{
    setObjectName(QStringLiteral("importScreen"));
    setTitle(QStringLiteral("Laden..."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    // Index 0 of the stack is the loading indicator; it stays shown until settingLoaded adds the
    // scroll area and selects it.
    m_stack->addWidget(new LoadingIndicator(QString(), m_stack));
    layout->addWidget(m_stack);

    // The settings are read off the user-interface thread: while an import holds the
    // database, the page shows its loading state instead of freezing.
    auto mappings = container.read(columnMappingServiceProvider);
    runOffThread(
        this,
        [mappings] {
            // Only these two settings are read: the pattern feeds the description text, and
            // autoDetect decides whether buildForm adds the manual card.
            return FileNameSettings{mappings->isAutoDetectFilenameEnabled(), mappings->getFilenamePattern()};
        },
        [this](const FileNameSettings& settings) { settingLoaded(settings); },
        // Unreadable settings: the defaults, detection from the file name.
        [this](const QString&) {
            // m_loading still turns false on this path, so the choose button works with the
            // defaults.
            settingLoaded(FileNameSettings{true, ColumnMappingService::defaultFilenamePattern()});
        });
}

bool ImportScreen::isStammdaten() const
{
    return m_importType == stammdatenType();
}

QString ImportScreen::otherType(const QString& importType)
{
    // For example, otherType("stammdaten") gives "bewegungen", while "bewegungen" or any other
    // text gives "stammdaten".
    return importType == stammdatenType() ? QStringLiteral("bewegungen") : stammdatenType();
}

void ImportScreen::settingLoaded(const FileNameSettings& settings)
{
    // m_autoDetect must be set before buildForm runs below, because buildForm reads it to decide
    // on the manual card; clearing m_loading lets pickAndImportFile act on clicks.
    m_autoDetect = settings.autoDetect;
    m_loading = false;
    const QString title = isStammdaten() ? QStringLiteral("Stammdaten importieren")
                                         : QStringLiteral("Bewegungen importieren");
    setTitle(title);

    auto* scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    ImportPageLook look;
    look.icon = isStammdaten() ? importMarks::masterData : importMarks::movements;
    look.heading = title;
    // Only master data names the expected file name, because only those names carry the group's
    // name and data date.
    look.description = isStammdaten() ? QStringLiteral("Importieren Sie eine CSV-Datei mit Mitgliederdaten.\n\n"
                                                       "Dateiformat: ")
                                          + expectedFileName(settings.pattern)
                                      : QStringLiteral("Importieren Sie eine CSV-Datei mit Bewegungsdaten.");
    // buildForm runs before buildBody gets its result, so m_manualCard, m_ogName, m_date and
    // m_choose exist once the body is laid out.
    buildBody(content, look, buildForm());
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
    // The loading indicator stays in the stack behind the scroll area.
    m_stack->setCurrentWidget(scroll);
}

QWidget* ImportScreen::buildForm()
{
    // Parentless here; it is handed to buildBody, which lays it out on the page.
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("importForm"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // Outside this branch m_manualCard, m_ogName and m_date stay null; pickAndImportFile reads
    // them only when its own manual flag, built from the same condition, is true.
    if (isStammdaten() && !m_autoDetect) {
        QFrame* card = tintedCard(AppTheme::warningHue, form);
        card->setObjectName(QStringLiteral("manualCard"));
        m_manualCard = card;
        // Relies on tintedCard having given the card a QVBoxLayout.
        auto* cardLayout = static_cast<QVBoxLayout*>(card->layout());
        auto* head = new QWidget(card);
        auto* headLayout = new QHBoxLayout(head);
        headLayout->setContentsMargins(0, 0, 0, 0);
        auto* pencil = new QLabel(head);
        theme::setPixmap(pencil, importMarks::manualInput, tintText(AppTheme::warningHue), 22);
        headLayout->addWidget(pencil);
        auto* headText = new QLabel(QStringLiteral("Manuelle Eingabe"), head);
        QFont bold = headText->font();
        bold.setBold(true);
        headText->setFont(bold);
        theme::setTextColor(headText, tintText(AppTheme::warningHue));
        headLayout->addWidget(headText, 1);
        cardLayout->addWidget(head);
        auto* hint = new QLabel(QStringLiteral("Automatische Erkennung ist deaktiviert. "
                                               "Bitte geben Sie die Daten manuell ein."),
                                card);
        hint->setWordWrap(true);
        cardLayout->addWidget(hint);

        cardLayout->addWidget(new QLabel(QStringLiteral("OG-Name *"), card));
        m_ogName = new QLineEdit(card);
        m_ogName->setObjectName(QStringLiteral("ogNameField"));
        m_ogName->setPlaceholderText(QStringLiteral("z.B. Düsseldorf"));
        // Return moves the focus on to the date field instead of out of the form.
        returnGoesToNextField(m_ogName);
        cardLayout->addWidget(m_ogName);
        m_date = new DataDateField(QStringLiteral("Datenstand-Datum *"), DataDateField::ButtonMark::calendar, card);
        cardLayout->addWidget(m_date);
        layout->addWidget(card);
    }

    m_choose = new QPushButton(QStringLiteral("CSV-Datei auswählen"), form);
    theme::setIcon(m_choose, importMarks::chooseFile, &ThemeData::filledButtonText);
    m_choose->setObjectName(QStringLiteral("chooseFileButton"));
    m_choose->setProperty("variant", QStringLiteral("filled"));
    connect(m_choose, &QPushButton::clicked, this, &ImportScreen::pickAndImportFile);
    layout->addWidget(m_choose);
    return form;
}

void ImportScreen::pickAndImportFile()
{
    // One file at a time: the form is hidden while a file is read or imported, and a
    // click that arrives meanwhile does nothing.
    if (m_loading || isBusy() || importState().status != ImportStatus::idle)
        return;
    // The same condition as the one under which buildForm made the card, so m_ogName and m_date
    // are non-null wherever they are read below.
    const bool manual = isStammdaten() && !m_autoDetect;
    // An empty or whitespace-only name is refused before the name rule is checked.
    if (manual && m_ogName->text().trimmed().isEmpty()) {
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Bitte geben Sie einen OG-Namen ein"));
        return;
    }
    // The typed name becomes the group's name of the settings and keeps to its rule.
    if (const std::optional<QString> problem =
            manual ? fieldTextProblem(infoOf(PersonalField::ogName), m_ogName->text().trimmed()) : std::nullopt) {
        SnackBarUtils::showErrorSnackBar(this, *problem);
        return;
    }
    // A typed data date that is no date (the field says why) stops the import here.
    if (manual && !m_date->check())
        return;

    // chooseFile already shows the notice for an unreadable file, so a cancel or failure simply
    // ends here.
    const std::optional<platform::OpenedFile> file =
        chooseFile({QStringLiteral("CSV-Dateien"), {QStringLiteral("csv")}});
    if (!file)
        return;

    // Kept as values because the start lambdas below run after this method has returned.
    const QByteArray bytes = file->bytes;
    const QString fileName = file->name;
    const std::shared_ptr<ImportNotifier> importer = container().read(importNotifierProvider);
    if (isStammdaten()) {
        std::optional<QString> manualName;
        std::optional<QDateTime> manualDate;
        if (manual) {
            manualName = m_ogName->text().trimmed();
            manualDate = m_date->dateTime();
        }
        // With manual input no file name goes to the check, so no name refusal can occur; with
        // detection on, a name that breaks the stored pattern is refused before any columns are
        // compared.
        checkThenImport(importer->checkStammdatenColumnsAsync(bytes, manual ? std::nullopt : std::optional(fileName)),
                        ColumnMappingService::stammdatenFieldLabels(),
                        DataMode::localGroup, [importer, bytes, fileName, manualName, manualDate](const ColumnMapping& m) {
                            return importer->importStammdatenAsync(bytes, fileName, m, manualName, manualDate);
                        });
    } else {
        // Movements carry no name or date input; only the bytes, file name and mapping reach the
        // import.
        checkThenImport(importer->checkBewegungenColumnsAsync(bytes), ColumnMappingService::bewegungenFieldLabels(),
                        DataMode::localGroup, [importer, bytes, fileName](const ColumnMapping& m) {
                            return importer->importBewegungenAsync(bytes, fileName, m);
                        });
    }
}

std::optional<QString> ImportScreen::successNameLine(const ImportState& state) const
{
    // Movements, a missing group name and an empty one all give no line.
    if (!isStammdaten() || !state.ogName || state.ogName->isEmpty())
        return std::nullopt;
    // For example, a group name "Düsseldorf" gives the line "Ortsgruppe: Düsseldorf".
    return QStringLiteral("Ortsgruppe: ") + *state.ogName;
}

void ImportScreen::addSuccessButtons(QVBoxLayout* layout)
{
    const QString other = isStammdaten() ? QStringLiteral("Jetzt Bewegungen importieren")
                                         : QStringLiteral("Jetzt Stammdaten importieren");
    addOutcomeButton(layout, other, [this] { switchToOtherType(); }, true);
    addOutcomeButton(layout, QStringLiteral("Fertig"), [this] { finish(); }, false);
}

void ImportScreen::switchToOtherType()
{
    // The reset happens first and on every path, so the shared state is idle and a new page's
    // choose button passes its idle check.
    notifier().reset();
    Navigator* nav = navigator();
    // The page is replaced only while it is the navigator's current page; otherwise only the reset
    // takes effect.
    if (!nav || nav->current() != this)
        return;
    // The container and the new type are taken before pop, so nothing of this page is read after
    // it has left the navigator.
    state::ProviderContainer& shared = container();
    const QString type = otherType(m_importType);
    nav->pop();
    nav->push(new ImportScreen(shared, type));
}

} // namespace tavrel
