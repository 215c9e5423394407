/*
 * Builds the dashboard's side menu and the "Modi-Auswahl" dialog it opens. DashboardMenu watches
 * the active view, the settings and the current data import. Each change calls rebuild, which
 * rebuilds every row while the menu is visible. While the menu is hidden, rebuild only marks it
 * stale, and showEvent or a lookup method builds it when it is needed. build clears the old rows
 * and adds the header, the OG/WB switch, dividers and Clickable entries whose actions call
 * onNavigate or open the mode dialog. A mode choice is written through writeInOrder before the
 * view is forced and the change is reported.
 */
#include "presentation/dashboard/dashboard_menu.h"

#include "core/import_mode.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/clickable.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/ordered_writes.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/dashboard_rules.h"
#include "presentation/dashboard/dashboard_style.h"
#include "presentation/dashboard/group_filter_button.h"
#include "presentation/dashboard/providers/dashboard_providers.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrel {

using platform::Platform;

namespace {

// The width in pixels that the import's group name is fitted into by fittedNameFont and twoLines.
constexpr int kStatusWidth = 196;
// The status box keeps this minimum height even when it shows no lines.
constexpr int kStatusBoxHeight = 38;

struct ModeChoice {
    const char* value;
    const char* explanation;
};

// The stored values of enabledModes, each with the muted explanation shown under its radio button.
// values() returns them in this same order.
const ModeChoice kModeChoices[] = {
    {"both", "Beide Bereiche aktiv"},
    {"og_only", "WB-Bereich ausblenden"},
    {"lf_only", "OG-Bereich ausblenden"},
};

// The largest size from 14 down to 9 at which the name fits into two lines of the
// status width; the name is cut with an ellipsis at 9 when it still does not fit.
QFont fittedNameFont(const QFont& base, const QString& name, int width)
{
    QFont font = base;
    font.setBold(true);
    // Tries 14, 13 and so on down to 9 pixels, and the first size whose wrapped text fits in two
    // lines and the width wins. If none fits, the loop leaves the font at 9 pixels and returns it.
    for (int size = 14; size >= 9; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        // A 1000-pixel tall rectangle lets the text wrap freely, so the height measures the number
        // of lines the name really needs.
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, name);
        if (needed.height() <= 2 * metrics.lineSpacing() && needed.width() <= width)
            return font;
    }
    return font;
}

// The name in at most two lines: what does not fit is cut with an ellipsis.
QString twoLines(const QFont& font, const QString& name, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, name).height() <= 2 * metrics.lineSpacing())
        return name;
    QString cut = name;
    // Removes one character at a time from the end and tests the rest with an ellipsis until it
    // fits in two lines. If even the ellipsis alone does not fit, the full name is returned.
    while (!cut.isEmpty()) {
        cut.chop(1);
        const QString candidate = cut + QStringLiteral("…");
        if (metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, candidate).height()
            <= 2 * metrics.lineSpacing())
            return candidate;
    }
    return name;
}

QLabel* whiteLabel(const QString& text, QWidget* parent, int pixelSize, bool bold)
{
    // Starts from boldLabel and clears bold afterwards when it is not wanted, so the size and
    // other setup stay those of boldLabel.
    QLabel* label = boldLabel(text, pixelSize, parent);
    if (!bold) {
        QFont font = label->font();
        font.setBold(false);
        label->setFont(font);
    }
    // Full white: a paler one does not read on the mode colours.
    layout::setTextColor(label, Qt::white);
    return label;
}

} // namespace

// --- Mode dialog ----------------------------------------------------------------------

ModeConfigDialog::ModeConfigDialog(const QString& storedValue, QWidget* parent)
    : QDialog(parent), m_stored(storedValue)
{
    setObjectName(QStringLiteral("modeConfigDialog"));
    setWindowTitle(QStringLiteral("Modi-Auswahl"));
    setMinimumWidth(380);
    QVBoxLayout* column = layout::dialogColumn(this, QStringLiteral("Modi-Auswahl"), 10);
    column->addWidget(new QLabel(QStringLiteral("Welche Bereiche möchten Sie nutzen?"), this));
    // The radio matching the stored value starts checked. The dialog has no OK button, so clicking
    // another radio is the choice and closes the dialog.
    for (const ModeChoice& choice : kModeChoices) {
        const QString value = QLatin1String(choice.value);
        auto* radio = new QRadioButton(enabledModesLabel(value), this);
        radio->setObjectName(QStringLiteral("mode_") + value);
        radio->setChecked(value == m_stored);
        // clicked, unlike toggled, also fires when the already checked radio is clicked again, and
        // choose handles that case.
        connect(radio, &QRadioButton::clicked, this, [this, value] { choose(value); });
        column->addWidget(radio);
        auto* explanation = new QLabel(QString::fromUtf8(choice.explanation), this);
        explanation->setContentsMargins(26, 0, 0, 4);
        theme::setTextColor(explanation, &ThemeData::mutedText);
        column->addWidget(explanation);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setProperty("variant", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

QStringList ModeConfigDialog::values()
{
    QStringList list;
    for (const ModeChoice& choice : kModeChoices)
        list << QLatin1String(choice.value);
    return list;
}

void ModeConfigDialog::choose(const QString& value)
{
    // m_chosen stays empty here, so a caller reading chosen() later sees no change.
    if (value == m_stored) {
        // The marked choice stays marked and the dialog stays open.
        if (auto* radio = findChild<QRadioButton*>(QStringLiteral("mode_") + value))
            radio->setChecked(true);
        return;
    }
    // Any other value is kept and the dialog is accepted. The caller reads the value through
    // chosen().
    m_chosen = value;
    accept();
}

// --- Menu -----------------------------------------------------------------------------

DashboardMenu::DashboardMenu(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_watcher(new state::ProviderWatcher(container, this))
{
    setObjectName(QStringLiteral("dashboardMenu"));
    setAttribute(Qt::WA_StyledBackground, true);
    theme::setStyleSheet(this, [](const ThemeData& look) {
        return QStringLiteral("QWidget#dashboardMenu { background-color: %1; }").arg(cssColor(look.surface));
    });
    // The rows live in m_content inside a vertical scroller, so a long menu scrolls.
    QScrollArea* scroll = fillWithVerticalScroller(this);
    m_content = new QWidget;
    m_list = new QVBoxLayout(m_content);
    m_list->setContentsMargins(0, 0, 0, 12);
    m_list->setSpacing(0);
    scroll->setWidget(m_content);
    // Every change reported by the watcher leads to rebuild.
    connect(m_watcher, &state::ProviderWatcher::changed, this, &DashboardMenu::rebuild);
    // A widget is not yet shown during construction, so this first call only starts watching the
    // providers and marks the menu stale. The rows are built on the first show.
    rebuild();
}

void DashboardMenu::rebuild()
{
    if (!isVisible()) {
        // Still read and watched: the values are there when the menu opens, and a
        // change marks it out of date again.
        m_watcher->watch(activeViewProvider);
        // Reads settings so a later change to them reaches rebuild.
        m_watcher->watch(settingsProvider);
        m_watcher->watch(currentDataImportProvider);
        // Marks the rows out of date so the next show or lookup builds them.
        m_stale = true;
        return;
    }
    build();
}

void DashboardMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The base handling runs first, then any pending build.
    ensureBuilt();
}

void DashboardMenu::ensureBuilt() const
{
    // Lets the const lookup methods build lazily. build touches only the rows and m_stale.
    if (m_stale)
        const_cast<DashboardMenu*>(this)->build();
}

void DashboardMenu::build()
{
    m_stale = false;
    // Every item is removed. Widgets are hidden at once but deleted later, so a row whose own
    // click led to this rebuild is not destroyed while its handler still runs. Items without a
    // widget, such as the stretch, are simply deleted.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const DataMode mode = m_watcher->watch(activeViewProvider);
    const auto settings = m_watcher->watch(settingsProvider);
    const bool wb = isWbMode(mode);
    // Makes an action for a destination that does nothing when onNavigate is not set.
    const auto go = [this](Destination destination) {
        return [this, destination] {
            if (onNavigate)
                onNavigate(destination);
        };
    };

    m_list->addWidget(buildHeader(mode));
    // The OG/WB switch appears while the settings are not yet loaded, or when both areas are
    // enabled.
    if (!settings.hasValue() || settings.value().enabledModes == QLatin1String("both"))
        m_list->addWidget(buildModeSwitch(mode));
    // "Modi-Auswahl" needs loaded settings. Its subtitle shows the label of the current value.
    if (settings.hasValue())
        addEntry(QStringLiteral("Modi-Auswahl"), IconKind::tune, [this] { showModeConfigDialog(); },
                 enabledModesLabel(settings.value().enabledModes));
    addDivider();
    addEntry(QStringLiteral("Datenverwaltung"), IconKind::storage, go(Destination::dataManagement));
    addDivider();
    addEntry(QStringLiteral("Mitgliederverzeichnis"), IconKind::person, go(Destination::memberList));
    // In WB mode the board entry is renamed "Fraktionsmitglieder", and the auditors and strike
    // leaders entries are left out.
    addEntry(wb ? QStringLiteral("Fraktionsmitglieder") : QStringLiteral("Vorstand"), IconKind::people,
             go(Destination::board));
    if (!wb) {
        addEntry(QStringLiteral("Kassenprüfer"), IconKind::checklist, go(Destination::auditors));
        addEntry(QStringLiteral("Streikleiter"), IconKind::flag, go(Destination::strikeLeaders));
    }
    // WB mode gets "Austritte". The other mode gets "Bewegungen" unless the import mode is
    // workbook. Neither entry appears while the settings are not loaded.
    if (settings.hasValue()) {
        if (wb)
            addEntry(QStringLiteral("Austritte"), IconKind::exitDoor, go(Destination::exits));
        else if (importModeFromStored(settings.value().importMode) != ImportMode::workbook)
            addEntry(QStringLiteral("Bewegungen"), IconKind::swap, go(Destination::newEntries));
    }
    addEntry(QStringLiteral("Jugend"), IconKind::schoolCap, go(Destination::youth));
    addEntry(QStringLiteral("SBV"), IconKind::accessibility, go(Destination::sbvList));
    // Each of these three categories gets an entry only when it is available in the current mode.
    for (MemberCategory category : {MemberCategory::senioren, MemberCategory::beamte, MemberCategory::frauenvertretung}) {
        if (!MemberCategoryX::isAvailableInMode(category, mode))
            continue;
        const MemberCategoryMeta& meta = MemberCategoryMeta::of(category);
        addEntry(meta.label, groupFilterIcon(meta.key), go(destinationOf(category)));
    }
    addEntry(QStringLiteral("Gruppen-Email"), IconKind::email, go(Destination::groupEmail));
    addEntry(QStringLiteral("Telefonliste"), IconKind::phone, go(Destination::phoneList));
    addEntry(QStringLiteral("Familienrechtsschutz"), IconKind::shield, go(Destination::familienrechtsschutz));
    addEntry(QStringLiteral("Veraltete Daten"), IconKind::history, go(Destination::outdatedData));
    addDivider();
    addEntry(QStringLiteral("Einstellungen"), IconKind::settings, go(Destination::settings));
    addEntry(QStringLiteral("Benutzerhandbuch"), IconKind::book, go(Destination::userManual));
    // The stretch pushes the rows to the top. The next build removes it again as an item without a
    // widget.
    m_list->addStretch(1);
}

QWidget* DashboardMenu::buildHeader(DataMode mode)
{
    auto* header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("menuHeader"));
    header->setAttribute(Qt::WA_StyledBackground, true);
    // The menu's bar, by the rule of the title bars: white on a shade of the accent.
    theme::setStyleSheet(header, [](const ThemeData& look) {
        return QStringLiteral("QWidget#menuHeader { background-color: %1; border-bottom: 1px solid %2; }")
            .arg(cssColor(look.titleBarBackground), cssColor(QColor(0, 0, 0, 90)));
    });
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(16, 8 + 12, 16, 14);
    column->setSpacing(10);
    QLabel* title = whiteLabel(productName(mode), header, 22, true);
    title->setObjectName(QStringLiteral("menuTitle"));
    column->addWidget(title);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("menuLogo"));
    // When the logo resource cannot be loaded, a white icon is used instead: a ballot in WB mode,
    // people otherwise.
    const QPixmap image(QStringLiteral(":/assets/logos/qlv_vek_weiss.png"));
    if (!image.isNull())
        logo->setPixmap(image.scaledToHeight(44, Qt::SmoothTransformation));
    else
        logo->setPixmap(icons::pixmap(isWbMode(mode) ? IconKind::ballot : IconKind::people, Qt::white, 40,
                                      devicePixelRatioF()));
    row->addWidget(logo, 0, Qt::AlignVCenter);

    auto* status = new QWidget(header);
    status->setObjectName(QStringLiteral("menuStatus"));
    status->setMinimumHeight(kStatusBoxHeight);
    auto* lines = new QVBoxLayout(status);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    // There are three cases. No value yet gives no status lines, an empty value gives "Keine
    // Daten", and a record gives its group name when present followed by its import date.
    const auto current = m_watcher->watch(currentDataImportProvider);
    if (current.hasValue()) {
        if (!current.value()) {
            QLabel* none = whiteLabel(QStringLiteral("Keine Daten"), status, 12, false);
            none->setObjectName(QStringLiteral("statusLine"));
            lines->addWidget(none);
        } else {
            const ImportRecordData& record = *current.value();
            if (record.ogName) {
                const QString name = breakableGroupName(*record.ogName);
                QLabel* nameLabel = whiteLabel(QString(), status, 14, true);
                nameLabel->setObjectName(QStringLiteral("statusLine"));
                nameLabel->setWordWrap(true);
                // The font is fitted first and the text is then cut to two lines at that font. For
                // example, a name that still needs three lines at 9 pixels is shortened with an
                // ellipsis.
                const QFont font = fittedNameFont(nameLabel->font(), name, kStatusWidth);
                nameLabel->setFont(font);
                nameLabel->setText(twoLines(font, name, kStatusWidth));
                lines->addWidget(nameLabel);
            }
            QLabel* date = whiteLabel(dataStatusDate(record.importDate), status, 12, false);
            date->setObjectName(QStringLiteral("statusLine"));
            lines->addWidget(date);
        }
    }
    lines->addStretch(1);
    row->addWidget(status, 1);
    column->addLayout(row);
    return header;
}

QWidget* DashboardMenu::buildModeSwitch(DataMode mode)
{
    auto* box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("modeSwitch"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 6);
    row->setSpacing(0);
    for (const auto& [value, label] : {std::pair{DataMode::localGroup, QStringLiteral("OG")},
                                       std::pair{DataMode::electionUnit, QStringLiteral("WB")}}) {
        // The selected part gets a check mark and the accent tint. The left part is rounded on the
        // left, and the right part is rounded on the right and drops its left border, so the two
        // parts join into one pill.
        const bool selected = value == mode;
        auto* part = new QPushButton(selected ? QStringLiteral("✓ ") + label : label, box);
        part->setObjectName(QStringLiteral("modePart_") + value.storedText());
        part->setCheckable(true);
        part->setChecked(selected);
        part->setCursor(Qt::PointingHandCursor);
        const bool left = value == DataMode::localGroup;
        theme::setStyleSheet(part, [left, selected](const ThemeData& look) {
            return QStringLiteral("QPushButton { border: 1px solid %1; padding: 7px 0; %2 background-color: %3; "
                                  "color: %4; font-weight: 600; }")
                .arg(cssColor(look.mutedText),
                     left ? QStringLiteral("border-top-left-radius: 18px; border-bottom-left-radius: 18px;")
                          : QStringLiteral("border-top-right-radius: 18px; border-bottom-right-radius: 18px; "
                                           "border-left: none;"),
                     cssColor(selected ? look.tint(look.accent).background : QColor(Qt::transparent)),
                     cssColor(selected ? look.tint(look.accent).text : look.onSurface));
        });
        // The init-capture copies the structured binding into the lambda. selected is fixed at
        // build time, and the next build recreates both parts with the new state.
        connect(part, &QPushButton::clicked, this, [this, value = value, selected] { selectMode(value, selected); });
        row->addWidget(part, 1);
    }
    return box;
}

void DashboardMenu::selectMode(DataMode mode, bool wasSelected)
{
    // Tapping the selected part empties the selection: nothing changes but the menu
    // closes.
    // The new mode is in effect for this run even if storing it fails.
    if (!wasSelected)
        ActiveViewNotifier(m_container).setActiveView(mode);
    if (onClose)
        onClose();
}

void DashboardMenu::addEntry(const QString& label, IconKind icon, std::function<void()> action,
                             const QString& subtitle)
{
    // Clickable runs the action on click. The "label" property is how entryLabels and activate
    // find the entry again.
    auto* entry = new Clickable<QWidget>(std::move(action), m_content);
    entry->setObjectName(QStringLiteral("menuEntry"));
    entry->setProperty("label", label);
    entry->setAttribute(Qt::WA_Hover, true);
    entry->setAttribute(Qt::WA_StyledBackground, true);
    entry->setCursor(Qt::PointingHandCursor);
    theme::setStyleSheet(entry, [](const ThemeData& look) {
        return QStringLiteral("QWidget#menuEntry:hover { background-color: %1; }")
            .arg(cssColor(withOpacity(look.accent, 0.1)));
    });
    auto* row = new QHBoxLayout(entry);
    // Entries with a subtitle use 7-pixel vertical margins instead of 10, which keeps the two text
    // lines from making them much taller.
    row->setContentsMargins(18, subtitle.isEmpty() ? 10 : 7, 16, subtitle.isEmpty() ? 10 : 7);
    row->setSpacing(22);
    auto* symbol = new QLabel(entry);
    theme::setPixmap(symbol, icon, &ThemeData::primary, 22);
    row->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = new QLabel(label, entry);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    texts->addWidget(title);
    if (!subtitle.isEmpty()) {
        auto* below = new QLabel(subtitle, entry);
        below->setObjectName(QStringLiteral("entrySubtitle"));
        below->setTextFormat(Qt::PlainText);
        QFont small = below->font();
        small.setPixelSize(12);
        below->setFont(small);
        theme::setTextColor(below, &ThemeData::mutedText);
        texts->addWidget(below);
    }
    row->addLayout(texts, 1);
    m_list->addWidget(entry);
}

void DashboardMenu::addDivider()
{
    // The divider line sits in a holder that adds 6 pixels above and below it.
    auto* line = new QFrame(m_content);
    line->setProperty("variant", QStringLiteral("divider"));
    line->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(m_content);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(line);
    m_list->addWidget(holder);
}

// Builds first if stale. Only widgets named menuEntry count, so the header, the switch and the
// dividers are skipped.
QStringList DashboardMenu::entryLabels() const
{
    ensureBuilt();
    QStringList labels;
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget* widget = m_list->itemAt(i)->widget(); widget && widget->objectName() == QLatin1String("menuEntry"))
            labels << widget->property("label").toString();
    return labels;
}

bool DashboardMenu::activate(const QString& label)
{
    ensureBuilt();
    for (int i = 0; i < m_list->count(); ++i) {
        // The dynamic_cast limits the search to Clickable rows, and the name and label checks then
        // select the entry.
        auto* entry = dynamic_cast<Clickable<QWidget>*>(m_list->itemAt(i)->widget());
        if (entry && entry->objectName() == QLatin1String("menuEntry") && entry->property("label").toString() == label) {
            // Sends a synthetic left-button press and then a release at point (5,5) inside the
            // entry, through the same event handling as a real click. The method returns true once
            // both are sent, whatever the action does.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), entry->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), entry->mapToGlobal(QPointF(5, 5)),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(entry, &press);
            QCoreApplication::sendEvent(entry, &release);
            return true;
        }
    }
    return false;
}

// Returns nullptr when the menu has no mode switch, for example when only one area is enabled.
QPushButton* DashboardMenu::modeSwitchPart(DataMode mode) const
{
    ensureBuilt();
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget* widget = m_list->itemAt(i)->widget(); widget && widget->objectName() == QLatin1String("modeSwitch"))
            return widget->findChild<QPushButton*>(QStringLiteral("modePart_") + mode.storedText());
    return nullptr;
}

QString DashboardMenu::headerTitle() const
{
    ensureBuilt();
    for (int i = 0; i < m_list->count(); ++i)
        if (QWidget* widget = m_list->itemAt(i)->widget(); widget && widget->objectName() == QLatin1String("menuHeader"))
            return widget->findChild<QLabel*>(QStringLiteral("menuTitle"))->text();
    return QString();
}

QStringList DashboardMenu::headerStatus() const
{
    ensureBuilt();
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i) {
        QWidget* widget = m_list->itemAt(i)->widget();
        if (!widget || widget->objectName() != QLatin1String("menuHeader"))
            continue;
        for (QLabel* label : widget->findChildren<QLabel*>(QStringLiteral("statusLine")))
            lines << label->text().remove(QChar(0x200B));
    }
    return lines;
}

void DashboardMenu::showModeConfigDialog()
{
    // A one-time read rather than a watch. Without loaded settings the dialog does not open.
    const auto settings = m_container.read(settingsProvider);
    if (!settings.hasValue())
        return;
    ModeConfigDialog dialog(settings.value().enabledModes, window());
    // The dialog takes this menu's accent colour.
    theme::setAccent(&dialog, theme::accentOf(this));
    Platform::messageBoxes().exec(dialog);
    // An empty value means the dialog was cancelled, was closed, or only the stored value was
    // clicked.
    if (!dialog.chosen().isEmpty())
        updateEnabledModes(dialog.chosen());
}

void DashboardMenu::updateEnabledModes(const QString& value)
{
    state::ProviderContainer* container = &m_container;
    // The menu is held as a QPointer, so the callback never keeps a dangling pointer to it.
    const QPointer<DashboardMenu> menu(this);
    // Stored first: not stored, the mode stays and nothing is reported.
    writeInOrder(
        m_container, nullptr,
        [value](AppDatabase& database) {
            SettingsChanges changes;
            changes.enabledModes = value;
            database.updateSettings(changes);
        },
        [container, menu, value] {
            // The forced mode is in effect for this run even if storing it fails.
            if (value == QLatin1String("og_only"))
                ActiveViewNotifier(*container).setActiveView(DataMode::localGroup);
            else if (value == QLatin1String("lf_only"))
                ActiveViewNotifier(*container).setActiveView(DataMode::electionUnit);
            SnackBarUtils::showSuccessSnackBar(menu, QStringLiteral("Modi-Auswahl auf \"") + enabledModesLabel(value)
                                                         + QStringLiteral("\" geändert"));
        });
}

} // namespace tavrel
