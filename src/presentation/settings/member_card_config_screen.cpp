/*
 * Lets the user choose which member-card fields show in the two views, and manage the user's own
 * extra fields. The first tab holds one page of switches per view. Its choices come once from the
 * settings provider into m_choices. Each switch rebuilds its page and hands both views' choices to
 * writeChoices, which writes off the GUI thread one write at a time and falls back to m_written on
 * failure. The second tab lists the own-field definitions from their provider in a reorderable
 * column. Adding, editing, hiding, deleting and moving go through the CustomFieldService behind a
 * WriteGate. CustomFieldDialog creates or edits one definition.
 */
#include "presentation/settings/member_card_config_screen.h"

#include "core/platform/platform.h"
#include "core/state/provider_watcher.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/german_text.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/snack_bar_utils.h"
#include "domain/providers/providers.h"
#include "presentation/common/background_write.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/dashboard/reorderable_column.h"
#include "presentation/settings/providers/settings_providers.h"
#include "presentation/settings/settings_section.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Dynamic property on each field switch naming its field key. rebuildModePage uses it to find the
// focused switch again, and fieldSwitch uses it to look one up.
const char* const kFieldKeyProperty = "fieldKey";
// Dynamic property on an own-field row holding its field name, read by customFieldNames and
// customFieldRow.
const char* const kDefinitionName = "definitionName";
// One page each for the OG view and the election-unit view. Both m_choices and the tab indexes
// follow viewIndex.
constexpr int kViewCount = 2;

// The OG view is tab and choice 0; the election-unit view is 1.
int viewIndex(bool electionUnit)
{
    return electionUnit ? 1 : 0;
}

// Icon of an own field's data type. Any type not named here gets the note icon.
IconKind typeSymbol(const QString& type)
{
    if (type == QLatin1String("number"))
        return IconKind::table;
    if (type == QLatin1String("date"))
        return IconKind::calendar;
    if (type == QLatin1String("boolean"))
        return IconKind::check;
    return IconKind::note;
}

// Icon of an own field's view: "og" and "lf" have their own, anything else gets the single-person
// icon.
IconKind modeSymbol(const QString& mode)
{
    if (mode == QLatin1String("og"))
        return IconKind::people;
    if (mode == QLatin1String("lf"))
        return IconKind::ballot;
    return IconKind::person;
}

IconKind cardSectionSymbol(const QString& section)
{
    if (section == QLatin1String("contact"))
        return IconKind::phone;
    if (section == QLatin1String("company"))
        return IconKind::work;
    if (section == QLatin1String("membership"))
        return IconKind::badge;
    return IconKind::person;
}

// Label of a stored choice value. A value that matches no choice falls back to the first choice's
// label.
QString labelIn(const QList<CustomFieldChoice>& choices, const QString& value)
{
    for (const CustomFieldChoice& choice : choices)
        if (choice.stored == value)
            return choice.label;
    return choices.first().label;
}

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// A row of the own-fields list: a card that opens its dialog on a click or Enter and
// moves up or down with Alt+Up / Alt+Down.
class CustomFieldRow : public QFrame {
public:
    // open runs on a click or Enter. move gets -1 for Alt+Up and +1 for Alt+Down. Strong focus
    // makes the row reachable with Tab, so the keys arrive at all.
    CustomFieldRow(std::function<void()> open, std::function<void(int)> move, QWidget* parent)
        : QFrame(parent), m_open(std::move(open)), m_move(std::move(move))
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a left-button release still inside the row opens it. Pressing and then leaving the
        // row before releasing opens nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_open();
            return;
        }
        QFrame::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Alt with an arrow is checked first. Plain arrow keys and all other keys go on to QFrame.
        if (event->modifiers() & Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            m_move(event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_open();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_open;
    std::function<void(int)> m_move;
};

} // namespace

// --- The own-field dialog ---------------------------------------------------------------

QList<std::pair<QString, QString>> CustomFieldDialog::fillColumns()
{
    // Member columns a new field can be filled from. The key becomes the combo box's item data;
    // the label is what the user sees.
    return {{QStringLiteral("activity"), QStringLiteral("Berufsbezeichnung")},
            {QStringLiteral("company1"), QStringLiteral("Betrieb")},
            {QStringLiteral("location1"), QStringLiteral("Betriebsstandort")},
            {QStringLiteral("preferredLocation"), QStringLiteral("Bevorzugter Standort")},
            {QStringLiteral("workLocation"), QStringLiteral("Arbeitsort")},
            {QStringLiteral("contributionGroup"), QStringLiteral("Beitragsgruppe")},
            {QStringLiteral("salutation"), QStringLiteral("Briefanrede")},
            {QStringLiteral("ogName"), QStringLiteral("Ortsgruppe")},
            {QStringLiteral("state"), QStringLiteral("Bundesland")}};
}

CustomFieldDialog::CustomFieldDialog(state::ProviderContainer& container,
                                     const std::optional<CustomFieldDefinitionData>& definition,
                                     QWidget* noticeContext, QWidget* parent)
    : QDialog(parent), m_container(container), m_definition(definition), m_noticeContext(noticeContext),
      m_gate(new WriteGate(this, noticeContext))
{
    // Without a definition the dialog creates a field. Only then does it offer filling from a
    // column, and the button says Hinzufügen.
    const bool creating = !definition;
    const QString heading = creating ? QStringLiteral("Feld hinzufügen") : QStringLiteral("Feld bearbeiten");
    setObjectName(QStringLiteral("customFieldDialog"));
    setWindowTitle(heading);
    setMinimumWidth(440);
    // An edited field's type and view preselect the chips. chipRow below reads m_type and m_mode,
    // so they must be set first.
    if (definition) {
        m_type = definition->fieldType;
        m_mode = definition->mode;
    }
    QVBoxLayout* column = layout::dialogColumn(this, heading, 8);

    QWidget* body = layout::addScrollingBody(column, this, 6);
    auto* form = static_cast<QVBoxLayout*>(body->layout());

    auto* nameCaption = new QLabel(QStringLiteral("Feldname *"), body);
    form->addWidget(nameCaption);
    m_name = new QLineEdit(definition ? definition->fieldName : QString(), body);
    m_name->setObjectName(QStringLiteral("fieldNameField"));
    m_name->setPlaceholderText(QStringLiteral("z.B. Schichtgruppe"));
    m_name->setMaxLength(kMaxCustomFieldNameLength);
    nameCaption->setBuddy(m_name);
    form->addWidget(m_name);

    form->addSpacing(6);
    form->addWidget(sectionHeading(QStringLiteral("Datentyp"), body));
    form->addWidget(chipRow(customFieldTypes(), m_type, "typeChip"));
    form->addSpacing(6);
    form->addWidget(sectionHeading(QStringLiteral("Ansicht"), body));
    form->addWidget(chipRow(customFieldModes(), m_mode, "modeChip"));

    form->addSpacing(6);
    auto* importCaption = new QLabel(QStringLiteral("Import-Spaltenname (optional)"), body);
    form->addWidget(importCaption);
    // An unset import column shows as an empty field, and save turns empty text back into no
    // column.
    m_importColumn = new QLineEdit(definition ? definition->importColumnName.value_or(QString()) : QString(), body);
    m_importColumn->setObjectName(QStringLiteral("importColumnField"));
    m_importColumn->setMaxLength(kMaxCustomFieldNameLength);
    m_importColumn->setClearButtonEnabled(true);
    importCaption->setBuddy(m_importColumn);
    form->addWidget(m_importColumn);
    auto* importNote = new QLabel(QStringLiteral("Spaltenname in Excel/CSV"), body);
    layout::setTextColor(importNote, AppTheme::current().mutedText);
    form->addWidget(importNote);

    if (creating) {
        auto* line = new QFrame(body);
        line->setProperty("variant", QStringLiteral("divider"));
        form->addSpacing(6);
        form->addWidget(line);
        auto* fillHead = new QHBoxLayout;
        auto* symbol = new QLabel(body);
        symbol->setPixmap(icons::pixmap(IconKind::download, AppTheme::current().onSurface, 18, devicePixelRatioF()));
        fillHead->addWidget(symbol);
        fillHead->addWidget(sectionHeading(QStringLiteral("Werte aus vorhandenen Daten übernehmen"), body), 1);
        form->addLayout(fillHead);
        auto* fillIntro =
            new QLabel(QStringLiteral("Optional: Spalte wählen um alle Mitgliederwerte beim Erstellen zu übernehmen."),
                       body);
        fillIntro->setWordWrap(true);
        layout::setTextColor(fillIntro, AppTheme::current().mutedText);
        form->addWidget(fillIntro);
        auto* fillCaption = new QLabel(QStringLiteral("Aus Spalte befüllen"), body);
        form->addWidget(fillCaption);
        m_fill = new QComboBox(body);
        m_fill->setObjectName(QStringLiteral("fillColumnChoice"));
        // Entry 0 carries empty data, which save reads as no fill. Each column's key is the item
        // data of its entry.
        m_fill->addItem(QStringLiteral("— Nicht befüllen —"), QString());
        for (const auto& [key, label] : fillColumns())
            m_fill->addItem(label, key);
        fillCaption->setBuddy(m_fill);
        form->addWidget(m_fill);
        m_fillNote = new QLabel(body);
        m_fillNote->setObjectName(QStringLiteral("fillNote"));
        m_fillNote->setWordWrap(true);
        m_fillNote->hide();
        form->addWidget(m_fillNote);
        // The note names the chosen column's label and hides again for entry 0.
        connect(m_fill, &QComboBox::currentIndexChanged, this, [this](int index) {
            const bool chosen = index > 0;
            m_fillNote->setVisible(chosen);
            m_fillNote->setText(chosen ? QStringLiteral("Die \"") + m_fill->itemText(index)
                                             + QStringLiteral("\"-Werte aller Mitglieder werden beim Erstellen kopiert.")
                                       : QString());
        });
    }
    form->addStretch(1);

    QHBoxLayout* buttons = settingsDialogButtons(this);
    m_save = layout::dialogButton(creating ? QStringLiteral("Hinzufügen") : QStringLiteral("Speichern"), this,
                                  QStringLiteral("filled"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setDefault(true); // Enter in a field saves; an empty name is refused there
    connect(m_save, &QPushButton::clicked, this, &CustomFieldDialog::save);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    // Filling a field from a member column takes a moment with a large group.
    auto* spinner = new Spinner(this);
    spinner->setFixedSize(24, 24);
    // Inserted at position 1 of the button row and handed to the gate, for the wait while a field
    // is filled from a member column.
    buttons->insertWidget(1, spinner);
    m_gate->setSpinner(spinner);
    m_gate->guard(m_save);
    // The cancel button is found by its object name inside this dialog. Both buttons are put under
    // the gate, as reject below is too.
    m_gate->guard(findChild<QPushButton*>(QStringLiteral("cancelButton")));
    m_name->setFocus(Qt::OtherFocusReason);
}

// Escape and the cancel button end here. While a write runs the dialog stays open, so the write's
// success callback can still close it.
void CustomFieldDialog::reject()
{
    if (!m_gate->isBusy())
        QDialog::reject();
}

// Builds one exclusive chip per choice, checked where its stored value equals value. A click
// writes the chip's value straight into value, which is one of the dialog's members, so the
// captured reference lives as long as the dialog.
QWidget* CustomFieldDialog::chipRow(const QList<CustomFieldChoice>& choices, QString& value, const char* group)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* buttons = new QButtonGroup(row);
    buttons->setExclusive(true);
    for (const auto& [stored, label] : choices) {
        auto* chip = new QPushButton(label, row);
        chip->setObjectName(QLatin1String(group));
        chip->setProperty("variant", QStringLiteral("chip"));
        chip->setProperty("value", stored);
        chip->setCheckable(true);
        chip->setChecked(stored == value);
        chip->setAutoDefault(false);
        buttons->addButton(chip);
        const QString chosen = stored;
        connect(chip, &QPushButton::clicked, this, [&value, chosen] { value = chosen; });
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    return row;
}

void CustomFieldDialog::chooseType(const QString& type)
{
    m_type = type;
    showChips();
}

void CustomFieldDialog::chooseMode(const QString& mode)
{
    m_mode = mode;
    showChips();
}

// Re-checks both chip groups from m_type and m_mode. chooseType and chooseMode use it for changes
// that did not come from a click.
void CustomFieldDialog::showChips()
{
    for (QPushButton* chip : findChildren<QPushButton*>(QStringLiteral("typeChip")))
        chip->setChecked(chip->property("value").toString() == m_type);
    for (QPushButton* chip : findChildren<QPushButton*>(QStringLiteral("modeChip")))
        chip->setChecked(chip->property("value").toString() == m_mode);
}

QString CustomFieldDialog::fillNote() const
{
    // Empty while the note is hidden. It is also empty in the edit dialog, which has no fill combo
    // at all.
    return m_fillNote && m_fillNote->isVisibleTo(this) ? m_fillNote->text() : QString();
}

void CustomFieldDialog::save()
{
    // Trimmed, so a name of only spaces counts as empty and saving does nothing. The same holds
    // for a second save while one is running.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_gate->isBusy())
        return;
    const QString importText = m_importColumn->text().trimmed();
    const std::optional<QString> importColumn = importText.isEmpty() ? std::nullopt : std::optional<QString>(importText);
    // Type and mode are copied out so the worker lambda reads no member of the dialog.
    const QString type = m_type;
    const QString mode = m_mode;
    const std::shared_ptr<CustomFieldService> service = m_container.read(customFieldServiceProvider);
    // QPointer because the dialog may be gone when the write ends. Snack bars go to the notice
    // context, since the dialog closes on success.
    const QPointer<CustomFieldDialog> dialog(this);
    const QPointer<QWidget> context(m_noticeContext);
    if (!m_definition) {
        const QString fillKey = m_fill ? m_fill->currentData().toString() : QString();
        const std::optional<QString> fill = fillKey.isEmpty() ? std::nullopt : std::optional<QString>(fillKey);
        // The created field arrives through a shared value: the gate's own end knows
        // nothing of results.
        auto written = std::make_shared<int>(0);
        // On success the count of copied values decides the snack bar: any count above zero is
        // shown with Wert or Werte chosen by germanCountOf, followed by "übernommen.". Zero shows
        // nothing. The dialog then closes.
        m_gate->run(
            [service, name, type, importColumn, mode, fill, written] {
                *written = service->createFilledFieldDefinition(name, type, importColumn, mode, fill).valuesWritten;
            },
            [dialog, context, written] {
                if (*written > 0)
                    SnackBarUtils::showColoredSnackBar(
                        context,
                        germanCountOf(*written, QStringLiteral("Wert"), QStringLiteral("Werte")) + QStringLiteral(" übernommen."),
                        AppTheme::lfAccent);
                if (dialog)
                    dialog->accept();
            },
            QStringLiteral("Fehler beim Speichern: "));
        return;
    }
    CustomFieldService::FieldDefinitionUpdate update;
    update.fieldName = name;
    update.fieldType = type;
    update.mode = mode;
    update.importColumnName = importColumn;
    // An empty import field is sent as an explicit clear, not just as an absent name.
    update.clearImportColumnName = !importColumn;
    // The id of the edited definition. The update leaves it unchanged.
    const qint64 id = m_definition->id;
    m_gate->run([service, id, update] { service->updateFieldDefinition(id, update); },
                [dialog] {
                    if (dialog)
                        dialog->accept();
                },
                QStringLiteral("Fehler beim Speichern: "));
}

// --- The screen ---------------------------------------------------------------------

MemberCardConfigScreen::MemberCardConfigScreen(state::ProviderContainer& container, QWidget* parent)
    : Page(parent), m_container(container), m_settingsWatcher(new state::ProviderWatcher(container, this)),
      m_fieldsWatcher(new state::ProviderWatcher(container, this)), m_fieldGate(new WriteGate(this))
{
    setObjectName(QStringLiteral("memberCardConfigScreen"));
    setTitle(QStringLiteral("Mitgliederkarte anpassen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    // Page 0 of the stack is the loading indicator, shown until settingsChanged has the first
    // settings.
    m_stack->addWidget(new LoadingIndicator(QString(), m_stack));
    column->addWidget(m_stack);

    m_tabs = new QTabWidget(m_stack);
    m_tabs->setObjectName(QStringLiteral("configTabs"));
    // The view tabs start with empty placeholder pages. rebuildModePage swaps each for its built
    // page and keeps the tab's text.
    m_modeTabs = new QTabWidget;
    m_modeTabs->setObjectName(QStringLiteral("viewTabs"));
    m_modeTabs->addTab(new QWidget, QStringLiteral("OG-Ansicht"));
    m_modeTabs->addTab(new QWidget, QStringLiteral("WB-Ansicht"));
    m_tabs->addTab(m_modeTabs, QStringLiteral("Felder"));
    m_customPage = new QWidget;
    // One surface from the list down to the add button: the tab's frame would show
    // below the list in a colour of its own.
    m_customPage->setAutoFillBackground(true);
    auto* customColumn = new QVBoxLayout(m_customPage);
    customColumn->setContentsMargins(0, 0, 0, 0);
    m_customStack = new QStackedWidget(m_customPage);
    customColumn->addWidget(m_customStack, 1);
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(16, 8, 16, 16);
    addRow->addStretch(1);
    m_add = new QPushButton(m_customPage);
    m_add->setObjectName(QStringLiteral("addFieldButton"));
    m_add->setProperty("variant", QStringLiteral("fab"));
    m_add->setToolTip(QStringLiteral("Feld hinzufügen"));
    m_add->setAccessibleName(QStringLiteral("Feld hinzufügen"));
    connect(m_add, &QPushButton::clicked, this, [this] { openCustomFieldDialog(std::nullopt); });
    // The add button is held while an own-field write runs.
    m_fieldGate->guard(m_add);
    addRow->addWidget(m_add);
    customColumn->addLayout(addRow);
    m_tabs->addTab(m_customPage, QStringLiteral("Eigene Felder"));
    m_stack->addWidget(m_tabs);
    // Runs before loading. With m_loaded still false it only sets the icons and builds the
    // own-fields tab.
    applyTheme();

    connect(m_settingsWatcher, &state::ProviderWatcher::changed, this, &MemberCardConfigScreen::settingsChanged);
    connect(m_fieldsWatcher, &state::ProviderWatcher::changed, this, &MemberCardConfigScreen::buildCustomFieldsTab);
    // Called once directly so the current provider values show without waiting for a change.
    settingsChanged();
    buildCustomFieldsTab();
    // Colours built into the content: made again when the screen's theme changes.
    theme::followChanges(this, "content", [this] { applyTheme(); });
}

// The icons and label colours are baked in when the content is built, so the content is rebuilt.
// The fields tab is rebuilt only once choices exist.
void MemberCardConfigScreen::applyTheme()
{
    const ThemeData& theme = AppTheme::current();
    m_add->setIcon(icons::icon(IconKind::add, theme.fabForeground, 26));
    m_tabs->setTabIcon(0, icons::icon(IconKind::menu, theme.onSurface, 18));
    m_tabs->setTabIcon(1, icons::icon(IconKind::note, theme.onSurface, 18));
    if (m_loaded)
        buildFieldsTab();
    buildCustomFieldsTab();
}

QString MemberCardConfigScreen::typeLabel(const QString& type)
{
    return labelIn(customFieldTypes(), type);
}

QString MemberCardConfigScreen::modeLabel(const QString& mode)
{
    return labelIn(customFieldModes(), mode);
}

// --- Visible fields ------------------------------------------------------------------

void MemberCardConfigScreen::settingsChanged()
{
    // The choices are taken from the first value only; later values are this page's
    // own writes coming back.
    if (m_loaded)
        return;
    // Watching here makes each later change call settingsChanged again, until loadChoices
    // unwatches.
    const state::AsyncValue<SettingsData> settings = m_settingsWatcher->watch(settingsProvider);
    if (settings.isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // An error shows a centred message as the stack's current page. It is plain text, so the error
    // shows as written.
    if (settings.hasError()) {
        auto* error = new QLabel(QStringLiteral("Fehler: ") + settings.error());
        error->setObjectName(QStringLiteral("settingsError"));
        error->setTextFormat(Qt::PlainText);
        error->setAlignment(Qt::AlignCenter);
        error->setWordWrap(true);
        m_stack->addWidget(error);
        m_stack->setCurrentWidget(error);
        return;
    }
    loadChoices(settings.value());
}

void MemberCardConfigScreen::loadChoices(const SettingsData& settings)
{
    // m_loaded is set first, so any later call of settingsChanged stops at the guard above.
    m_loaded = true;
    m_settingsWatcher->unwatch(settingsProvider);
    // Each view's stored text is parsed into its choice. m_written starts out equal, as the last
    // state known to be stored.
    m_choices = {parseVisibleFields(settings.memberCardFieldsOg), parseVisibleFields(settings.memberCardFieldsLf)};
    m_written = m_choices;
    buildFieldsTab();
    m_stack->setCurrentWidget(m_tabs);
}

void MemberCardConfigScreen::buildFieldsTab()
{
    // Rebuilds the OG page, then the election-unit page.
    for (int view = 0; view < kViewCount; ++view)
        rebuildModePage(view == 1);
}

void MemberCardConfigScreen::rebuildModePage(bool electionUnit)
{
    // Replaces a view's page with a fresh one while keeping what the user sees: the scroll offset,
    // whether the tab is current, and the focused switch, found again by its field key.
    const int index = viewIndex(electionUnit);
    QWidget* old = m_modeTabs->widget(index);
    int scrolled = 0;
    if (auto* scroll = qobject_cast<QScrollArea*>(old))
        scrolled = scroll->verticalScrollBar()->value();
    const QString label = m_modeTabs->tabText(index);
    const bool current = m_modeTabs->currentIndex() == index;
    QWidget* focused = old ? old->focusWidget() : nullptr;
    const QString focusedKey = focused ? focused->property(kFieldKeyProperty).toString() : QString();
    QWidget* page = buildModePage(electionUnit);
    // removeTab does not delete the page. It moves the current index away when this tab was
    // current, hence the restore below.
    m_modeTabs->removeTab(index);
    m_modeTabs->insertTab(index, page, label);
    if (current)
        m_modeTabs->setCurrentIndex(index);
    // Deleted later rather than at once, because the rebuild runs from the toggled signal of a
    // switch on this very page.
    if (old)
        old->deleteLater();
    if (auto* scroll = qobject_cast<QScrollArea*>(page))
        scroll->verticalScrollBar()->setValue(scrolled);
    if (!focusedKey.isEmpty())
        if (QCheckBox* box = fieldSwitch(electionUnit, focusedKey))
            box->setFocus(Qt::OtherFocusReason);
}

QWidget* MemberCardConfigScreen::buildModePage(bool electionUnit)
{
    const ThemeData& theme = AppTheme::current();
    // Reads the view's current choice. Callers change m_choices first and rebuild afterwards.
    const VisibleFields& fields = m_choices[viewIndex(electionUnit)];
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setProperty("electionUnit", electionUnit);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    // Example with 20 fields: 3 hidden gives an orange crossed eye, "3 von 20 Felder ausgeblendet"
    // and the Alle zeigen button. None hidden gives a green eye and "Alle 20 Felder sichtbar",
    // without the button.
    const int hidden = hiddenFieldCount(fields);
    const int total = int(memberCardFields().size());
    auto* summary = new QFrame(body);
    styleAsCard(summary, QStringLiteral("summaryCard"));
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(14, 10, 14, 10);
    const QColor tone = theme.accentText(hidden > 0 ? palette::orange : palette::green);
    auto* eye = new QLabel(summary);
    eye->setPixmap(icons::pixmap(hidden > 0 ? IconKind::visibilityOff : IconKind::visibility, tone, 22,
                                 devicePixelRatioF()));
    summaryRow->addWidget(eye);
    auto* text = new QLabel(summary);
    text->setObjectName(QStringLiteral("summaryText"));
    text->setText(hidden > 0 ? QStringLiteral("%1 von %2 Felder ausgeblendet").arg(hidden).arg(total)
                             : QStringLiteral("Alle %1 Felder sichtbar").arg(total));
    layout::setTextColor(text, tone);
    summaryRow->addWidget(text, 1);
    if (hidden > 0) {
        auto* showAll = new QPushButton(icons::icon(IconKind::refresh, theme.outlinedButton, 16),
                                        QStringLiteral("Alle zeigen"), summary);
        showAll->setObjectName(QStringLiteral("showAllButton"));
        showAll->setProperty("variant", QStringLiteral("text"));
        connect(showAll, &QPushButton::clicked, this, [this, electionUnit] { showAllFields(electionUnit); });
        summaryRow->addWidget(showAll);
    }
    column->addWidget(summary);

    // Fields are grouped under their section's card, in the order of memberCardSections and
    // memberCardFields. A field whose section key matches no section gets no switch.
    for (const MemberCardSection& section : memberCardSections()) {
        auto* card = new QFrame(body);
        styleAsCard(card, QStringLiteral("fieldSectionCard"));
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(14, 10, 14, 10);
        inner->setSpacing(4);
        const QColor headColor = theme.accentText(theme.primary);
        auto* headRow = new QHBoxLayout;
        auto* headSymbol = new QLabel(card);
        headSymbol->setPixmap(icons::pixmap(cardSectionSymbol(section.key), headColor, 20, devicePixelRatioF()));
        headRow->addWidget(headSymbol);
        auto* head = new QLabel(section.label, card);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        layout::setTextColor(head, headColor);
        headRow->addWidget(head, 1);
        inner->addLayout(headRow);
        auto* line = new QFrame(card);
        line->setProperty("variant", QStringLiteral("divider"));
        inner->addWidget(line);
        for (const MemberCardField& field : memberCardFields()) {
            if (field.section != section.key)
                continue;
            auto* box = new QCheckBox(field.label, card);
            box->setObjectName(QStringLiteral("fieldSwitch"));
            box->setProperty(kFieldKeyProperty, field.key);
            // The state is set before the signal is connected, so building a page starts no write.
            box->setChecked(isFieldVisible(fields, field.key));
            const QString key = field.key;
            connect(box, &QCheckBox::toggled, this,
                    [this, electionUnit, key](bool on) { setFieldVisible(electionUnit, key, on); });
            inner->addWidget(box);
        }
        column->addWidget(card);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

// Text of a view's summary line, empty when the page has none.
QString MemberCardConfigScreen::summaryText(bool electionUnit) const
{
    QWidget* page = m_modeTabs->widget(viewIndex(electionUnit));
    auto* label = page ? page->findChild<QLabel*>(QStringLiteral("summaryText")) : nullptr;
    return label ? label->text() : QString();
}

QCheckBox* MemberCardConfigScreen::fieldSwitch(bool electionUnit, const QString& key) const
{
    QWidget* page = m_modeTabs->widget(viewIndex(electionUnit));
    if (!page)
        return nullptr;
    for (QCheckBox* box : page->findChildren<QCheckBox*>(QStringLiteral("fieldSwitch")))
        if (box->property(kFieldKeyProperty).toString() == key)
            return box;
    return nullptr;
}

QPushButton* MemberCardConfigScreen::showAllButton(bool electionUnit) const
{
    QWidget* page = m_modeTabs->widget(viewIndex(electionUnit));
    return page ? page->findChild<QPushButton*>(QStringLiteral("showAllButton")) : nullptr;
}

// Every flip rebuilds the page, so the summary and the button follow, and then writes.
void MemberCardConfigScreen::setFieldVisible(bool electionUnit, const QString& key, bool visible)
{
    VisibleFields& fields = m_choices[viewIndex(electionUnit)];
    fields = withFieldVisible(fields, key, visible);
    rebuildModePage(electionUnit);
    writeChoices();
}

void MemberCardConfigScreen::showAllFields(bool electionUnit)
{
    // The view's choice is reset as a whole to nullopt, not to a list of fields.
    m_choices[viewIndex(electionUnit)] = std::nullopt;
    rebuildModePage(electionUnit);
    writeChoices();
}

void MemberCardConfigScreen::writeChoices()
{
    // One write at a time, each of both views' latest choices: switches flipped while a
    // write runs are written together by the next one, none is lost.
    if (m_writing) {
        m_writeAgain = true;
        return;
    }
    m_writing = true;
    m_writeAgain = false;
    // A copy of both views at this moment. The worker and the callbacks use it, not the members
    // that may change meanwhile.
    const std::array<VisibleFields, 2> choices = m_choices;
    const std::shared_ptr<SettingsService> service = m_container.read(settingsServiceProvider);
    // The service call runs off the GUI thread with this screen as context. One callback follows
    // on success, the other with the error text.
    runOffThread(
        this, [service, choices] { service->saveVisibleFields(choices[0], choices[1]); },
        [this, choices] {
            // Only a finished write updates m_written, the state the error path falls back to.
            m_written = choices;
            m_writing = false;
            // Choices changed while this write ran start the next write with the values current at
            // that point.
            if (m_writeAgain)
                writeChoices();
        },
        [this](const QString& message) {
            // The page shows what is stored again, not a choice that was never written.
            m_writing = false;
            // Pending changes are dropped together with the failed write, since the page is reset
            // to m_written.
            m_writeAgain = false;
            m_choices = m_written;
            buildFieldsTab();
            SnackBarUtils::showErrorSnackBar(this, QStringLiteral("Fehler beim Speichern: ") + message);
        });
}

// --- Own fields ---------------------------------------------------------------------

void MemberCardConfigScreen::buildCustomFieldsTab()
{
    // Watching makes every change of the definitions rebuild this tab, through the connection made
    // in the constructor.
    const state::AsyncValue<QList<CustomFieldDefinitionData>> value =
        m_fieldsWatcher->watch(customFieldDefinitionsProvider);
    // All old pages go, whatever state they showed. They are deleted later, so no row is destroyed
    // while one of its own signals or events is still being handled.
    while (m_customStack->count() > 0) {
        QWidget* old = m_customStack->widget(0);
        m_customStack->removeWidget(old);
        old->deleteLater();
    }
    QWidget* page = nullptr;
    if (value.isLoading()) {
        page = new LoadingIndicator(QString());
    } else if (value.hasError()) {
        auto* error = new QLabel(QStringLiteral("Fehler: ") + value.error());
        error->setObjectName(QStringLiteral("customFieldsError"));
        error->setTextFormat(Qt::PlainText);
        error->setAlignment(Qt::AlignCenter);
        error->setWordWrap(true);
        page = error;
    } else if (value.value().isEmpty()) {
        // m_definitions mirrors the listed rows, and moveCustomField maps row indexes onto it. It
        // is cleared for an empty list and left as it is while loading or after an error.
        m_definitions.clear();
        page = new EmptyState(icons::icon(IconKind::note, AppTheme::current().mutedText, 72),
                              QStringLiteral("Noch keine eigenen Felder"),
                              QStringLiteral("Tippe auf + um ein Feld hinzuzufügen"));
    } else {
        m_definitions = value.value();
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget(scroll);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(16, 16, 16, 16);
        auto* list = new ReorderableColumn(8, body);
        list->setObjectName(QStringLiteral("customFieldList"));
        // A drag reports the row's old index and the gap it was dropped into, the same form the
        // Alt keys produce.
        list->onReorder = [this](int oldIndex, int gap) { moveCustomField(oldIndex, gap); };
        for (qsizetype i = 0; i < m_definitions.size(); ++i) {
            QWidget* row = customFieldTile(m_definitions[i], int(i), int(m_definitions.size()));
            // Each row is registered with its drag handle, the DragHandle that customFieldTile
            // adds last.
            list->addRow(row, row->findChild<DragHandle*>());
        }
        column->addWidget(list);
        column->addStretch(1);
        scroll->setWidget(body);
        page = scroll;
    }
    m_customStack->addWidget(page);
}

QWidget* MemberCardConfigScreen::customFieldTile(const CustomFieldDefinitionData& definition, int index, int count)
{
    const ThemeData& theme = AppTheme::current();
    auto* row = new CustomFieldRow([this, definition] { openCustomFieldDialog(definition); },
                                   [this, index, count](int step) {
                                       // index and count are those of the list the tile was built
                                       // from. Example, row 1 of 4: Alt+Down gives target 2 and
                                       // gap 3, placing it after row 2; Alt+Up gives target 0 and
                                       // gap 0. A step past either end does nothing.
                                       const int target = index + step;
                                       if (target < 0 || target >= count)
                                           return;
                                       moveCustomField(index, step < 0 ? target : target + 1);
                                   },
                                   nullptr);
    styleAsCard(row, QStringLiteral("customFieldRow"));
    row->setProperty(kDefinitionName, definition.fieldName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(12);
    // A hidden field shows a muted icon and a struck-out, muted name.
    const QColor symbolColor = definition.isVisible ? theme.accentText(theme.primary) : theme.mutedText;
    auto* symbol = new QLabel(row);
    symbol->setPixmap(icons::pixmap(typeSymbol(definition.fieldType), symbolColor, 22, devicePixelRatioF()));
    layout->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(definition.fieldName, row);
    name->setObjectName(QStringLiteral("fieldName"));
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::DemiBold);
    nameFont.setStrikeOut(!definition.isVisible);
    name->setFont(nameFont);
    if (!definition.isVisible)
        layout::setTextColor(name, theme.mutedText);
    texts->addWidget(name);
    QString subtitle = typeLabel(definition.fieldType) + QStringLiteral(" · ") + modeLabel(definition.mode);
    // The subtitle reads type label · view label, with the import column added only when it is set
    // and not empty.
    if (definition.importColumnName && !definition.importColumnName->isEmpty())
        subtitle += QStringLiteral(" · ") + *definition.importColumnName;
    QLabel* sub = settingsSmallLabel(subtitle, row);
    sub->setObjectName(QStringLiteral("fieldSubtitle"));
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    auto* modeIcon = new QLabel(row);
    modeIcon->setPixmap(icons::pixmap(modeSymbol(definition.mode), theme.mutedText, 18, devicePixelRatioF()));
    modeIcon->setToolTip(modeLabel(definition.mode));
    layout->addWidget(modeIcon);

    auto* visible = new QCheckBox(row);
    visible->setObjectName(QStringLiteral("visibilitySwitch"));
    visible->setChecked(definition.isVisible);
    visible->setToolTip(QStringLiteral("Sichtbar"));
    visible->setAccessibleName(QStringLiteral("Sichtbar: ") + definition.fieldName);
    // The visibility switch and the delete button are held while an own-field write runs.
    m_fieldGate->guard(visible);
    connect(visible, &QCheckBox::toggled, this,
            [this, definition](bool on) { setCustomFieldVisible(definition, on); });
    layout->addWidget(visible);
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("deleteFieldButton"));
    remove->setIcon(icons::icon(IconKind::trash, theme.accentText(palette::red), 20));
    remove->setToolTip(QStringLiteral("Löschen"));
    remove->setAccessibleName(QStringLiteral("Löschen: ") + definition.fieldName);
    remove->setAutoRaise(true);
    m_fieldGate->guard(remove);
    connect(remove, &QToolButton::clicked, this, [this, definition] { confirmDelete(definition); });
    layout->addWidget(remove);
    layout->addWidget(new DragHandle(row));
    return row;
}

QStringList MemberCardConfigScreen::customFieldNames() const
{
    QStringList names;
    for (QWidget* row : m_customStack->findChildren<QWidget*>(QStringLiteral("customFieldRow")))
        names << row->property(kDefinitionName).toString();
    return names;
}

QWidget* MemberCardConfigScreen::customFieldRow(const QString& name) const
{
    for (QWidget* row : m_customStack->findChildren<QWidget*>(QStringLiteral("customFieldRow")))
        if (row->property(kDefinitionName).toString() == name)
            return row;
    return nullptr;
}

QString MemberCardConfigScreen::customFieldSubtitle(const QString& name) const
{
    QWidget* row = customFieldRow(name);
    auto* label = row ? row->findChild<QLabel*>(QStringLiteral("fieldSubtitle")) : nullptr;
    return label ? label->text() : QString();
}

QCheckBox* MemberCardConfigScreen::customFieldSwitch(const QString& name) const
{
    QWidget* row = customFieldRow(name);
    return row ? row->findChild<QCheckBox*>(QStringLiteral("visibilitySwitch")) : nullptr;
}

void MemberCardConfigScreen::openCustomFieldDialog(const std::optional<CustomFieldDefinitionData>& definition)
{
    // No dialog opens while a delete, hide or move is running.
    if (m_fieldGate->isBusy())
        return;
    // The screen is passed as the notice context, so the dialog's snack bars show on a widget that
    // outlives it; the window is its parent.
    CustomFieldDialog dialog(m_container, definition, this, window());
    platform::Platform::messageBoxes().exec(dialog);
}

void MemberCardConfigScreen::confirmDelete(const CustomFieldDefinitionData& definition)
{
    // Nothing happens unless the user confirms.
    if (!platform::Platform::messageBoxes().confirmDestructive(
            this, QStringLiteral("Feld löschen?"),
            QStringLiteral("\"") + definition.fieldName
                + QStringLiteral("\" und alle gespeicherten Werte werden unwiderruflich gelöscht."),
            QStringLiteral("Löschen")))
        return;
    const std::shared_ptr<CustomFieldService> service = m_container.read(customFieldServiceProvider);
    const qint64 id = definition.id;
    // No success step of its own. The list changes only when the watched definitions change.
    m_fieldGate->run([service, id] { service->deleteFieldDefinition(id); }, {},
                     QStringLiteral("Fehler beim Löschen: "));
}

void MemberCardConfigScreen::setCustomFieldVisible(const CustomFieldDefinitionData& definition, bool visible)
{
    const std::shared_ptr<CustomFieldService> service = m_container.read(customFieldServiceProvider);
    const qint64 id = definition.id;
    // run answers whether the write started. The designated initializer sets only isVisible and
    // leaves the other update fields at their defaults.
    const bool started = m_fieldGate->run([service, id, visible] { service->updateFieldDefinition(id, {.isVisible = visible}); },
                                          {}, QStringLiteral("Fehler beim Speichern: "));
    // When the write did not start, the switch has already flipped on screen. The tab is rebuilt
    // from the stored definitions, queued so the rebuild happens after the toggled signal has
    // returned.
    if (!started)
        QMetaObject::invokeMethod(this, &MemberCardConfigScreen::buildCustomFieldsTab, Qt::QueuedConnection);
}

void MemberCardConfigScreen::moveCustomField(int oldIndex, int gap)
{
    // oldIndex must name a listed row. gap is a position in the list before the move, from 0 to
    // size. Anything outside is ignored.
    if (oldIndex < 0 || oldIndex >= m_definitions.size() || gap < 0 || gap > m_definitions.size())
        return;
    QList<qint64> ids;
    for (const CustomFieldDefinitionData& definition : m_definitions)
        ids << definition.id;
    const qint64 moved = ids.takeAt(oldIndex);
    // Example, ids a b c d: oldIndex 0 and gap 3 take a, leaving b c d, and the gap after it
    // shifts to 2, giving b c a d. oldIndex 3 and gap 1 give a d b c.
    ids.insert(oldIndex < gap ? gap - 1 : gap, moved);
    const std::shared_ptr<CustomFieldService> service = m_container.read(customFieldServiceProvider);
    // The whole new order is sent as one list of ids.
    m_fieldGate->run([service, ids] { service->reorderFields(ids); }, {}, QStringLiteral("Fehler beim Speichern: "));
}

} // namespace tavrel
