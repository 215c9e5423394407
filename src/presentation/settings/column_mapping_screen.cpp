/*
 * Builds the settings page for the import column names, plus a dialog that picks one header from
 * those of the last import. The screen loads a ColumnMappingDraft off the UI thread behind a
 * loading page, then shows a scroll area of collapsible panels: the file-name panel first, then
 * one panel per entry of mappingSections(). Each panel's content is made by a build function from
 * the current draft. Typing in a field only changes the draft in memory and shows the save action.
 * The auto-detect switch, the resets and the save run through the WriteGate, and when one succeeds
 * it updates the draft and collapses and re-expands the panel concerned. Widgets are found again
 * later by object name and by the dynamic properties named below, so these names must stay in step
 * between the builders and the lookups.
 */
#include "presentation/settings/column_mapping_screen.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/widgets/error_view.h"
#include "core/widgets/icons.h"
#include "core/widgets/keyboard_focus.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "domain/settings/filename_pattern.h"
#include "presentation/common/background_write.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/settings/settings_section.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// The file-name panel's key sits among the mapping section keys, so panel() finds every panel the
// same way. The two property names are set on panels and header fields and read back by panel()
// and headerField().
const QString kFilenamePanel = QStringLiteral("filename");
const char* const kSectionKey = "sectionKey";
const char* const kFieldKey = "fieldKey";

// The system's fixed-width font, used for the format tags and the expected file name.
QFont monospaced(bool bold = false)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(bold);
    return font;
}

// Plain text, so a header or file name taken from a file is never read as rich text. The optional
// object name is what later lookups such as "expectedFormat" and "rowLabel" search for.
QLabel* plainLine(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

// A small tag in a fixed-width bold font and its explanation beside it.
QWidget* formatPart(const QString& tag, const QString& explanation, const QColor& color, QWidget* parent,
                    const char* tagName = nullptr)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* tagLabel = plainLine(tag, row, tagName);
    // The tag stays on one line; only the explanation beside it wraps.
    tagLabel->setWordWrap(false);
    tagLabel->setFont(monospaced(true));
    // The tag's background is its colour at 15% opacity, and its text is the theme's readable
    // accent for that colour.
    tagLabel->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 4px; "
                                           "padding: 2px 6px; }")
                                .arg(cssColor(withOpacity(color, 0.15)),
                                     cssColor(AppTheme::current().accentText(color))));
    layout->addWidget(tagLabel);
    // The explanation takes all the width the tag leaves over (stretch 1).
    layout->addWidget(plainLine(explanation, row), 1);
    return row;
}

// Every reset button on the page shares the object name "resetButton" and the outlined variant.
QPushButton* restoreButton(QWidget* parent)
{
    auto* button = new QPushButton(icons::icon(IconKind::refresh, AppTheme::current().outlinedButton, 18),
                                   QStringLiteral("Auf Standard zurücksetzen"), parent);
    button->setProperty("variant", QStringLiteral("outlined"));
    button->setObjectName(QStringLiteral("resetButton"));
    return button;
}

} // namespace

// --- The header picker ----------------------------------------------------------------

HeaderPickerDialog::HeaderPickerDialog(const QStringList& headers, const QString& current, QWidget* parent)
    : QDialog(parent), m_headers(headers), m_current(current)
{
    // A search field above a stack holding the header list and a message label. m_current is the
    // header already in the field, and it is marked in the list whenever it matches the search.
    setObjectName(QStringLiteral("headerPickerDialog"));
    setWindowTitle(QStringLiteral("Spalte auswählen"));
    setMinimumWidth(420);
    QVBoxLayout* column = layout::dialogColumn(this, QStringLiteral("Spalte auswählen"), 10);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("headerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Suchen..."));
    m_search->addAction(icons::icon(IconKind::search, AppTheme::current().mutedText, 18), QLineEdit::LeadingPosition);
    column->addWidget(m_search);

    auto* area = new QStackedWidget(this);
    // The fixed height keeps the dialog the same size, whether the list or the message is on show.
    area->setFixedHeight(400);
    m_list = new QListWidget(area);
    m_list->setObjectName(QStringLiteral("headerList"));
    area->addWidget(m_list);
    m_empty = new QLabel(area);
    m_empty->setObjectName(QStringLiteral("headerListEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    layout::setTextColor(m_empty, AppTheme::current().mutedText);
    area->addWidget(m_empty);
    column->addWidget(area);
    // Down leads from the search into the headers, Enter takes one.
    searchLeadsIntoList(m_search, m_list,
                        [this](int row) { choose(m_list->item(row)->data(Qt::UserRole).toString()); });
    // One click takes a header and closes the dialog. Each item carries its header in
    // Qt::UserRole.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(item->data(Qt::UserRole).toString()); });
    // The list is refilled on every change of the search text.
    connect(m_search, &QLineEdit::textChanged, this, &HeaderPickerDialog::filter);

    column->addLayout(settingsDialogButtons(this));
    // Fills the list with all headers, or shows the message, before the dialog first appears.
    filter(QString());
    m_search->setFocus(Qt::OtherFocusReason);
}

// Matching ignores case and looks for the search anywhere in the header; an empty search returns
// every header in its order. For example, "name" matches both "Vorname" and "NACHNAME", but not
// "Ort".
QStringList HeaderPickerDialog::matching(const QStringList& headers, const QString& search)
{
    if (search.isEmpty())
        return headers;
    QStringList found;
    const QString needle = search.toLower();
    for (const QString& header : headers)
        if (header.toLower().contains(needle))
            found << header;
    return found;
}

void HeaderPickerDialog::filter(const QString& search)
{
    m_list->clear();
    const QStringList shown = matching(m_headers, search);
    // This holds because m_list was added to the QStackedWidget in the constructor, which makes
    // the stack its parent.
    auto* area = static_cast<QStackedWidget*>(m_list->parentWidget());
    // There are two messages: one for an import with no headers at all, and one for a search that
    // matches none. While matches exist, the label keeps its older text but is hidden.
    if (m_headers.isEmpty())
        m_empty->setText(QStringLiteral("Keine Spalten verfügbar.\nBitte zuerst eine Datei importieren."));
    else if (shown.isEmpty())
        m_empty->setText(QStringLiteral("Keine Übereinstimmung"));
    // The message page shows whenever nothing is listed.
    area->setCurrentWidget(shown.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
    const QColor tint = AppTheme::current().accentText(AppTheme::current().primary);
    for (const QString& header : shown) {
        // A header is data from a file: the item shows it as plain text.
        auto* item = new QListWidgetItem(header, m_list);
        item->setData(Qt::UserRole, header);
        // The current header gets a check mark and a tinted background, and becomes the list's
        // current item, so keyboard moves start from it.
        if (header == m_current) {
            item->setIcon(icons::icon(IconKind::check, tint, 18));
            item->setBackground(withOpacity(tint, 0.12));
            m_list->setCurrentItem(item);
        }
    }
}

// The headers as listed now, in list order, read from the item data.
QStringList HeaderPickerDialog::shownHeaders() const
{
    QStringList shown;
    for (int i = 0; i < m_list->count(); ++i)
        shown << m_list->item(i)->data(Qt::UserRole).toString();
    return shown;
}

QString HeaderPickerDialog::emptyText() const
{
    // Gives the message only while the list is empty; otherwise an empty string, even though the
    // hidden label still holds text.
    return m_list->count() == 0 ? m_empty->text() : QString();
}

// The first listed row holding the current header; -1 when the search hides it or the field's text
// is not among the headers.
int HeaderPickerDialog::selectedRow() const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toString() == m_current)
            return i;
    return -1;
}

void HeaderPickerDialog::choose(const QString& header)
{
    // The header is stored before accept() closes the dialog as Accepted, so chosen() holds it
    // when pickHeader reads it.
    m_chosen = header;
    accept();
}

// --- The screen ---------------------------------------------------------------------

ColumnMappingScreen::ColumnMappingScreen(state::ProviderContainer& container, const QString& initialSection,
                                         QWidget* parent)
    : Page(parent), m_container(container), m_initialSection(initialSection), m_gate(new WriteGate(this))
{
    setObjectName(QStringLiteral("columnMappingScreen"));
    setTitle(QStringLiteral("Import-Spalten"));
    // The save action uses the standard save shortcut, limited to this screen's widget tree. It
    // sits in the title bar only while there are unsaved edits (see setUnsaved).
    m_saveAction = new QAction(icons::icon(IconKind::save, AppTheme::current().titleBarText, 24), QString(), this);
    m_saveAction->setToolTip(QStringLiteral("Speichern"));
    m_saveAction->setShortcut(QKeySequence::Save);
    m_saveAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_saveAction);
    connect(m_saveAction, &QAction::triggered, this, &ColumnMappingScreen::saveAllMappings);
    // The action is disabled while a write runs; saveAllMappings checks isBusy() as well.
    connect(m_gate, &WriteGate::busyChanged, this, [this](bool busy) { m_saveAction->setEnabled(!busy); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Page 0 is the loading indicator and page 1 the scroll area. An error page is added after
    // them when a load fails.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(new LoadingIndicator(QString(), m_stack));
    auto* holder = new QWidget(m_stack);
    m_scroll = fillWithVerticalScroller(holder);
    m_stack->addWidget(holder);
    column->addWidget(m_stack);
    load();
    // Colours built into the content: made again when the screen's theme changes.
    theme::followChanges(this, "content", [this] { rebuild(); });
}

void ColumnMappingScreen::load()
{
    // m_loading makes rebuild() and saveAllMappings() do nothing until a draft is in.
    m_loading = true;
    m_stack->setCurrentIndex(0);
    // The service pointer is captured by value, so the worker holds its own reference for the
    // whole read.
    const std::shared_ptr<ColumnMappingService> service = m_container.read(columnMappingServiceProvider);
    runOffThread(
        this, [service] { return ColumnMappingDraft::load(*service); },
        [this](const ColumnMappingDraft& draft) { loaded(draft); },
        [this](const QString& message) {
            // Retry calls load() again, which shows the loading page before reading.
            auto* error = new ErrorView(message, [this] { load(); }, m_stack);
            error->setObjectName(QStringLiteral("mappingLoadError"));
            m_stack->addWidget(error);
            m_stack->setCurrentWidget(error);
        });
}

void ColumnMappingScreen::loaded(ColumnMappingDraft draft)
{
    // The draft is replaced as a whole; edits made before a reload are not kept.
    m_draft = std::move(draft);
    m_loading = false;
    // A stored pattern that cannot read a file name (written by hand or by another
    // program) is rebuilt from the ending it shows, and the page says so.
    if (const std::optional<QString> problem = filenamePatternProblem(m_draft.filenamePattern)) {
        // The warning stays until a reset of the pattern or a successful save clears it.
        m_patternWarning = *problem + QStringLiteral(" Beim Speichern wird es aus der Endung unten neu gebildet.");
        m_draft.filenamePattern = filenamePatternForSuffix(filenameSuffixOfPattern(m_draft.filenamePattern));
        // The repaired pattern exists only in the draft, so it is marked unsaved and the save
        // action appears.
        setUnsaved(true);
    }
    // The content page is shown first, then built; m_loading is already false, so rebuild() runs.
    m_stack->setCurrentIndex(1);
    rebuild();
}

void ColumnMappingScreen::setUnsaved(bool unsaved)
{
    m_unsaved = unsaved;
    // The title bar carries the save action only while unsaved, and is empty otherwise.
    setTitleBarActions(unsaved ? QList<QAction*>{m_saveAction} : QList<QAction*>{});
}

int ColumnMappingScreen::sectionIndex(const QString& key) const
{
    // A section's position here is also its index into m_draft.mappings and m_draft.lastHeaders;
    // -1 stands for an unknown key.
    const QList<MappingSection>& sections = mappingSections();
    for (qsizetype i = 0; i < sections.size(); ++i)
        if (sections[i].key == key)
            return int(i);
    return -1;
}

void ColumnMappingScreen::rebuild()
{
    // A theme change during loading is ignored here; loaded() builds the page later with the
    // current theme.
    if (m_loading)
        return;
    // The title-bar icon is made again in case the theme changed its colour.
    m_saveAction->setIcon(icons::icon(IconKind::save, AppTheme::current().titleBarText, 24));
    // The keys of the panels now open are collected, so the new panels open the same way. Only on
    // the first build is the section asked for by the caller opened as well.
    QStringList open;
    for (const QPointer<SettingsSection>& panel : std::as_const(m_panels))
        if (panel && panel->isExpanded())
            open << panel->property(kSectionKey).toString();
    if (!m_built)
        open << m_initialSection;
    m_built = true;
    // The old panels go away with the old body below; m_panels now collects only the new ones.
    m_panels.clear();

    const DataMode mode = m_container.read(activeViewProvider);
    // The panel accent follows the active data mode.
    const QColor accent = AppTheme::current().accentText(AppTheme::modeAccent(mode));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(10);

    QFrame* info = settingsTintedBox(AppTheme::infoHue, body, "mappingInfo");
    auto* infoRow = new QHBoxLayout;
    auto* symbol = new QLabel(info);
    symbol->setPixmap(icons::pixmap(IconKind::info, AppTheme::current().tint(AppTheme::infoHue).text, 22,
                                    devicePixelRatioF()));
    infoRow->addWidget(symbol, 0, Qt::AlignTop);
    infoRow->addWidget(plainLine(QStringLiteral("Hier können Sie die Spaltenüberschriften für den CSV/XLSX-Import "
                                                "anpassen. Ändern Sie die Werte, wenn sich die Spaltennamen in Ihren "
                                                "Dateien geändert haben."),
                                 info),
                       1);
    static_cast<QVBoxLayout*>(info->layout())->addLayout(infoRow);
    column->addWidget(info);

    // Each panel gets a function that builds its content, tagged with its key, and is appended to
    // m_panels in page order.
    const auto addPanel = [&](const QString& key, IconKind icon, const QString& title,
                              std::function<QWidget*()> build) {
        auto* panel = new SettingsSection(icon, accent, title, accent, std::move(build), body);
        styleAsCard(panel, QStringLiteral("mappingPanel"));
        panel->setProperty(kSectionKey, key);
        m_panels << panel;
        column->addWidget(panel);
    };
    addPanel(kFilenamePanel, IconKind::document, QStringLiteral("Dateinamen-Format"),
             [this] { return buildFilenameContent(); });
    const QList<MappingSection>& sections = mappingSections();
    for (qsizetype i = 0; i < sections.size(); ++i)
        addPanel(sections[i].key, IconKind::table, sections[i].panelTitle,
                 [this, i] { return buildMappingContent(int(i)); });
    column->addStretch(1);

    // The scroll position is read before the body is replaced and set back after the panels are
    // opened. So a rebuild at 300 pixels down returns to 300, as far as the new content's range
    // allows.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // takeWidget gives the old body back to the caller, so it is hidden and deleted here, later
    // rather than at once.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(body);
    // Reopens each panel whose key was open before, or that was asked for on the first build.
    for (const QPointer<SettingsSection>& panel : std::as_const(m_panels))
        if (open.contains(panel->property(kSectionKey).toString()))
            panel->setExpanded(true);
    refreshSubtitles();
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

void ColumnMappingScreen::refreshSubtitles()
{
    if (SettingsSection* filename = panel(kFilenamePanel))
        filename->setSubtitle(m_draft.autoDetect ? QStringLiteral("Automatisch aus Dateiname")
                                                 : QStringLiteral("Manuelle Eingabe beim Import"));
    const QList<MappingSection>& sections = mappingSections();
    // The loop stops at the shorter of the section list and the draft's mappings. Each mapping
    // subtitle counts that section's fields with "Feld" or "Felder".
    for (qsizetype i = 0; i < sections.size() && i < m_draft.mappings.size(); ++i)
        if (SettingsSection* section = panel(sections[i].key))
            section->setSubtitle(
                germanCountOf(m_draft.mappings[i].size(), QStringLiteral("Feld"), QStringLiteral("Felder")));
}

void ColumnMappingScreen::reopen(SettingsSection* panel)
{
    // Only an open panel is collapsed and expanded again; a closed one is left closed.
    if (!panel || !panel->isExpanded())
        return;
    panel->setExpanded(false);
    panel->setExpanded(true);
}

SettingsSection* ColumnMappingScreen::panel(const QString& key) const
{
    // QPointer skips panels already deleted; the first panel with the key is returned.
    for (const QPointer<SettingsSection>& panel : m_panels)
        if (panel && panel->property(kSectionKey).toString() == key)
            return panel;
    return nullptr;
}

// --- The file-name panel ----------------------------------------------------------------

QWidget* ColumnMappingScreen::buildFilenameContent()
{
    // The content follows the draft as it is now. In manual mode it ends after the manual box, so
    // that mode has no suffix field, expected format or reset button.
    const ThemeData& theme = AppTheme::current();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(8);

    auto* detect = new QCheckBox(QStringLiteral("Automatische Erkennung"), body);
    detect->setObjectName(QStringLiteral("autoDetectSwitch"));
    detect->setChecked(m_draft.autoDetect);
    m_gate->guard(detect);
    // The switch writes its setting at once through setAutoDetect, not through the save action.
    connect(detect, &QCheckBox::toggled, this, [this](bool on) { setAutoDetect(on); });
    column->addWidget(detect);
    QLabel* detectNote = plainLine(m_draft.autoDetect
                                       ? QStringLiteral("OG-Name und Datum werden aus dem Dateinamen gelesen")
                                       : QStringLiteral("OG-Name und Datum werden beim Import manuell eingegeben"),
                                   body);
    layout::setTextColor(detectNote, theme.mutedText);
    column->addWidget(detectNote);

    if (!m_patternWarning.isEmpty()) {
        QFrame* warning = settingsTintedBox(AppTheme::warningHue, body, "patternWarning");
        warning->layout()->addWidget(plainLine(m_patternWarning, warning, "patternWarningText"));
        column->addWidget(warning);
    }

    if (!m_draft.autoDetect) {
        QFrame* manual = settingsTintedBox(AppTheme::warningHue, body, "manualInputBox");
        QLabel* heading = plainLine(QStringLiteral("Manuelle Eingabe"), manual);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        manual->layout()->addWidget(heading);
        manual->layout()->addWidget(plainLine(
            QStringLiteral("Beim CSV-Import werden Sie aufgefordert, den OG-Namen und das Datenstand-Datum manuell "
                           "einzugeben. Dies ist nützlich, wenn Ihre Dateinamen einem anderen Format folgen."),
            manual));
        column->addWidget(manual);
        return body;
    }

    // The suffix is taken from the stored pattern, and the suffix field starts with it.
    const QString suffix = filenameSuffixOfPattern(m_draft.filenamePattern);
    QFrame* expected = settingsTintedBox(theme.primary, body, "expectedFormatBox");
    auto* expectedRow = new QHBoxLayout;
    expectedRow->addWidget(plainLine(QStringLiteral("Erwartetes Format: "), expected));
    QLabel* format = plainLine(QString(), expected, "expectedFormat");
    format->setFont(monospaced());
    expectedRow->addWidget(format, 1);
    static_cast<QVBoxLayout*>(expected->layout())->addLayout(expectedRow);
    column->addWidget(expected);

    column->addWidget(boldLabel(QStringLiteral("Aufbau des Dateinamens:"), 14, body));
    column->addWidget(formatPart(QStringLiteral("yyyymmdd"), QStringLiteral("Datum (z.B. 20250207)"), palette::blue, body));
    column->addWidget(formatPart(QStringLiteral("_"), QStringLiteral("Trennzeichen"), theme.mutedText, body));
    column->addWidget(formatPart(QStringLiteral("OGName"), QStringLiteral("Name der Ortsgruppe"), palette::green, body));
    // The suffix tag starts empty and is found by its object name and filled at the end, as
    // showSuffix() does later.
    column->addWidget(formatPart(QString(), QStringLiteral("Endung (anpassbar)"), palette::orange, body, "suffixTag"));
    column->addWidget(formatPart(QStringLiteral(".csv"), QStringLiteral("Dateiendung"), theme.mutedText, body));

    column->addSpacing(6);
    auto* caption = new QLabel(QStringLiteral("Dateinamen-Suffix"), body);
    column->addWidget(caption);
    auto* field = new QLineEdit(suffix, body);
    field->setObjectName(QStringLiteral("suffixField"));
    field->setPlaceholderText(QStringLiteral("_all"));
    caption->setBuddy(field);
    // textEdited fires for the user's typing only, not for setText. The pattern is rebuilt from
    // the suffix and the labels are updated in place without rebuilding the panel, so the field
    // keeps its focus and cursor.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.filenamePattern = filenamePatternForSuffix(text);
        setUnsaved(true);
        showSuffix();
    });
    column->addWidget(field);
    QLabel* explanation =
        plainLine(QStringLiteral("Was nach dem OG-Namen kommt (z.B. \"_all\", \"_stammdaten\", \"_export\")"), body);
    layout::setTextColor(explanation, theme.mutedText);
    column->addWidget(explanation);

    QFrame* tip = settingsTintedBox(AppTheme::infoHue, body, "filenameTip");
    tip->layout()->addWidget(plainLine(
        QStringLiteral("Tipp: Wenn Ihre Dateinamen einem komplett anderen Format folgen, deaktivieren Sie die "
                       "automatische Erkennung und geben Sie OG-Name und Datum manuell beim Import ein."),
        tip));
    column->addWidget(tip);

    QPushButton* reset = restoreButton(body);
    m_gate->guard(reset);
    connect(reset, &QPushButton::clicked, this, &ColumnMappingScreen::resetFilenamePattern);
    column->addWidget(reset, 0, Qt::AlignLeft);
    format->setText(QStringLiteral("yyyymmdd_OGName") + suffix + QStringLiteral(".csv"));
    if (auto* tag = body->findChild<QLabel*>(QStringLiteral("suffixTag")))
        tag->setText(suffix);
    return body;
}

void ColumnMappingScreen::showSuffix()
{
    SettingsSection* filename = panel(kFilenamePanel);
    // Returns when the panel is missing or has no content to update.
    if (!filename || !filename->content())
        return;
    const QString suffix = filenameSuffixOfPattern(m_draft.filenamePattern);
    if (auto* format = filename->content()->findChild<QLabel*>(QStringLiteral("expectedFormat")))
        format->setText(QStringLiteral("yyyymmdd_OGName") + suffix + QStringLiteral(".csv"));
    if (auto* tag = filename->content()->findChild<QLabel*>(QStringLiteral("suffixTag")))
        tag->setText(suffix);
}

QLineEdit* ColumnMappingScreen::suffixField() const
{
    SettingsSection* filename = panel(kFilenamePanel);
    // Null while the file-name panel has no content, and also in manual mode, where no suffix
    // field is built.
    return filename && filename->content() ? filename->content()->findChild<QLineEdit*>(QStringLiteral("suffixField"))
                                           : nullptr;
}

QCheckBox* ColumnMappingScreen::autoDetectSwitch() const
{
    SettingsSection* filename = panel(kFilenamePanel);
    return filename && filename->content()
               ? filename->content()->findChild<QCheckBox*>(QStringLiteral("autoDetectSwitch"))
               : nullptr;
}

// Empty while the file-name panel has no content or is in manual mode.
QString ColumnMappingScreen::expectedFormatText() const
{
    SettingsSection* filename = panel(kFilenamePanel);
    auto* format = filename && filename->content()
                       ? filename->content()->findChild<QLabel*>(QStringLiteral("expectedFormat"))
                       : nullptr;
    return format ? format->text() : QString();
}

void ColumnMappingScreen::setAutoDetect(bool enabled)
{
    // The write runs through the gate. When it succeeds, the draft, the subtitles and the reopened
    // panel show the new mode and a message confirms it.
    const std::shared_ptr<ColumnMappingService> service = m_container.read(columnMappingServiceProvider);
    const QPointer<ColumnMappingScreen> screen(this);
    const bool started = m_gate->run([service, enabled] { service->setAutoDetectFilename(enabled); },
                                     [screen, enabled] {
                                         screen->m_draft.autoDetect = enabled;
                                         screen->refreshSubtitles();
                                         screen->reopen(screen->panel(kFilenamePanel));
                                         SnackBarUtils::showSuccessSnackBar(
                                             screen, enabled ? QStringLiteral("Automatische Erkennung aktiviert")
                                                             : QStringLiteral("Manuelle Eingabe aktiviert"));
                                     });
    // A switch that could not be written shows the stored value again, once the write
    // has ended (its success has then been taken in).
    const auto showStored = [this, enabled] {
        // If the draft still differs from the switch, the write did not take. Reopening the panel
        // then builds the checkbox again from the draft.
        if (m_draft.autoDetect != enabled)
            reopen(panel(kFilenamePanel));
    };
    if (!started) {
        // The gate did not start the write. The check is queued so it runs only after the toggled
        // signal of the checkbox has been handled.
        QMetaObject::invokeMethod(this, showStored, Qt::QueuedConnection);
        return;
    }
    // Single-shot: this connection serves only this write and is dropped after the first
    // busyChanged.
    connect(
        m_gate, &WriteGate::busyChanged, this,
        [this, showStored](bool) { QMetaObject::invokeMethod(this, showStored, Qt::QueuedConnection); },
        Qt::SingleShotConnection);
}

void ColumnMappingScreen::resetFilenamePattern()
{
    // Nothing happens unless the user confirms.
    if (!platform::Platform::messageBoxes().confirmDestructive(
            this, QStringLiteral("Auf Standard zurücksetzen?"),
            QStringLiteral("Das Dateinamen-Format wird auf den Standardwert \"yyyymmdd_OGName_all.csv\" "
                           "zurückgesetzt."),
            QStringLiteral("Zuruecksetzen")))
        return;
    const std::shared_ptr<ColumnMappingService> service = m_container.read(columnMappingServiceProvider);
    const QPointer<ColumnMappingScreen> screen(this);
    // The reset is written to storage at once, independent of the save action. The draft then
    // takes the default pattern and the repair warning is dropped, so the reopened panel shows
    // neither the old suffix nor the warning.
    m_gate->run([service] { service->resetFilenamePattern(); },
                [screen] {
                    screen->m_draft.filenamePattern = ColumnMappingService::defaultFilenamePattern();
                    screen->m_patternWarning.clear();
                    screen->reopen(screen->panel(kFilenamePanel));
                    SnackBarUtils::showSuccessSnackBar(screen,
                                                       QStringLiteral("Dateinamen-Format auf Standard zurückgesetzt"));
                });
}

// --- The mapping panels ----------------------------------------------------------------

QWidget* ColumnMappingScreen::buildMappingContent(int index)
{
    // One row per field in the draft's mapping for this section. noHeaders dims the drop-down mark
    // when the last import gave no headers, but the picker still opens and shows its message.
    const MappingSection& section = mappingSections()[index];
    const ThemeData& theme = AppTheme::current();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(6);
    const bool noHeaders = m_draft.lastHeaders.value(index).isEmpty();
    for (const auto& [field, header] : m_draft.mappings[index]) {
        auto* row = new QHBoxLayout;
        // The section's label for the field, or the field key itself when the section has none.
        const QString label = section.labels.value(field).value_or(field);
        const bool required = isRequiredMappingField(field);
        // A required field is marked by a red star before its label.
        auto* labelRow = new QHBoxLayout;
        labelRow->setSpacing(4);
        if (required) {
            auto* star = new QLabel(QStringLiteral("*"), body);
            QFont bold = star->font();
            bold.setBold(true);
            star->setFont(bold);
            layout::setTextColor(star, theme.error);
            labelRow->addWidget(star, 0, Qt::AlignTop);
        }
        auto* caption = plainLine(label, body, "rowLabel");
        // The label text including the star, e.g. "* Name" for a required field; rowLabels() reads
        // it back.
        caption->setProperty("plainLabel", (required ? QStringLiteral("* ") : QString()) + label);
        labelRow->addWidget(caption, 1);
        row->addLayout(labelRow, 2);
        auto* line = new QLineEdit(header, body);
        line->setObjectName(QStringLiteral("headerField"));
        line->setPlaceholderText(QStringLiteral("Spaltenname"));
        // The section and field keys on the line edit are what headerField() matches on.
        line->setProperty(kSectionKey, section.key);
        line->setProperty(kFieldKey, field);
        caption->setBuddy(line);
        QAction* pick = line->addAction(
            icons::icon(IconKind::dropDown, noHeaders ? withOpacity(theme.mutedText, 0.4) : theme.onSurface, 18),
            QLineEdit::TrailingPosition);
        pick->setToolTip(QStringLiteral("Spalte auswählen"));
        // The keys are copied into the lambdas, so they do not depend on the section reference.
        const QString key = section.key;
        const QString fieldKey = field;
        connect(pick, &QAction::triggered, this, [this, key, fieldKey] { pickHeader(key, fieldKey); });
        // Each keystroke writes the text into the draft at once; an empty text is stored as it is.
        connect(line, &QLineEdit::textEdited, this, [this, index, fieldKey](const QString& text) {
            m_draft.mappings[index].insert(fieldKey, text);
            setUnsaved(true);
        });
        row->addWidget(line, 3);
        column->addLayout(row);
    }
    QPushButton* reset = restoreButton(body);
    m_gate->guard(reset);
    const QString key = section.key;
    connect(reset, &QPushButton::clicked, this, [this, key] { resetMapping(key); });
    column->addSpacing(6);
    column->addWidget(reset, 0, Qt::AlignLeft);
    return body;
}

QLineEdit* ColumnMappingScreen::headerField(const QString& sectionKey, const QString& fieldKey) const
{
    // Null while the panel is missing or has no content.
    SettingsSection* section = panel(sectionKey);
    if (!section || !section->content())
        return nullptr;
    for (QLineEdit* line : section->content()->findChildren<QLineEdit*>(QStringLiteral("headerField")))
        if (line->property(kFieldKey).toString() == fieldKey)
            return line;
    return nullptr;
}

QStringList ColumnMappingScreen::rowLabels(const QString& sectionKey) const
{
    QStringList labels;
    SettingsSection* section = panel(sectionKey);
    if (!section || !section->content())
        return labels;
    // Returns the texts with stars as stored at build time, not the shown label text.
    for (QLabel* label : section->content()->findChildren<QLabel*>(QStringLiteral("rowLabel")))
        labels << label->property("plainLabel").toString();
    return labels;
}

void ColumnMappingScreen::pickHeader(const QString& sectionKey, const QString& fieldKey)
{
    // An unknown section key does nothing.
    const int index = sectionIndex(sectionKey);
    if (index < 0)
        return;
    QLineEdit* line = headerField(sectionKey, fieldKey);
    // The picker lists the headers of the last import for this section, with the field's current
    // text as the marked header; with no field shown, nothing is marked.
    HeaderPickerDialog dialog(m_draft.lastHeaders.value(index), line ? line->text() : QString(), window());
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted || !dialog.chosen())
        return;
    const QString header = *dialog.chosen();
    // The field is looked up again after the modal dialog, since the panel may have been rebuilt
    // while it was open. setText fires no textEdited, so the draft is written below.
    if (QLineEdit* shown = headerField(sectionKey, fieldKey))
        shown->setText(header);
    m_draft.mappings[index].insert(fieldKey, header);
    setUnsaved(true);
}

void ColumnMappingScreen::resetMapping(const QString& sectionKey)
{
    const int index = sectionIndex(sectionKey);
    if (index < 0)
        return;
    const MappingSection& section = mappingSections()[index];
    if (!platform::Platform::messageBoxes().confirmDestructive(
            this, QStringLiteral("Auf Standard zurücksetzen?"),
            QStringLiteral("Die Spaltenzuordnung für ") + section.name
                + QStringLiteral(" wird auf die Standardwerte zurückgesetzt."),
            QStringLiteral("Zuruecksetzen")))
        return;
    // The write resets this import kind in storage. On success the draft takes the section's
    // defaults and the subtitles and panel are refreshed, without touching the unsaved flag.
    const std::shared_ptr<ColumnMappingService> service = m_container.read(columnMappingServiceProvider);
    const QPointer<ColumnMappingScreen> screen(this);
    const ColumnMappingService::ImportKind kind = section.kind;
    const QString name = section.name;
    m_gate->run([service, kind] { service->resetMapping(kind); },
                [screen, index, sectionKey, name] {
                    screen->m_draft.mappings[index] = mappingSections()[index].defaults;
                    screen->refreshSubtitles();
                    screen->reopen(screen->panel(sectionKey));
                    SnackBarUtils::showSuccessSnackBar(screen, name + QStringLiteral(" auf Standard zurückgesetzt"));
                });
}

void ColumnMappingScreen::saveAllMappings()
{
    // A save while loading or while another write runs is ignored.
    if (m_loading || m_gate->isBusy())
        return;
    // A draft with a problem is not written; the problem is shown in an error snack bar.
    if (const std::optional<QString> problem = m_draft.problem()) {
        SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Speichern: ") + *problem);
        return;
    }
    const std::shared_ptr<ColumnMappingService> service = m_container.read(columnMappingServiceProvider);
    // The draft is copied, so the worker saves it as it stood when the save began.
    const ColumnMappingDraft draft = m_draft;
    const QPointer<ColumnMappingScreen> screen(this);
    m_gate->run([service, draft] { draft.save(*service); },
                [screen] {
                    screen->m_patternWarning.clear();
                    screen->setUnsaved(false);
                    // Reopening the file-name panel removes the repair warning, which has just
                    // been cleared.
                    screen->reopen(screen->panel(kFilenamePanel));
                    SnackBarUtils::showSuccessSnackBar(screen, QStringLiteral("Einstellungen gespeichert"));
                },
                QStringLiteral("Fehler beim Speichern: "));
}

} // namespace tavrel
