/*
 * Builds the check-box dialog used for both configuration export and import, and the two functions
 * that open it. The constructor lays out the heading, an optional header widget, the "Alle" and
 * "Keine" buttons, and one DialogSection per entry of a static table, with one LabeledCheckbox per
 * option kept in m_boxes. The state lives in two sets: m_enabled holds what may be chosen, and
 * m_selected holds what is chosen and is kept a subset of m_enabled. Every change goes through
 * choose or selectAll and then refresh, which copies the set back into the boxes and the confirm
 * button. The export and import functions differ only in which options they enable, preselect and
 * relabel.
 */
#include "presentation/config/config_options_dialog.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/dialog_section.h"
#include "core/widgets/icons.h"
#include "core/widgets/labeled_checkbox.h"
#include "core/widgets/layout_helpers.h"
#include "domain/config/config_file.h"
#include "presentation/settings/settings_section.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// One section of the dialog: its heading, its icon and the options it holds, in display order.
struct ConfigSectionLook {
    QString title;
    IconKind icon;
    QList<ConfigOption> options;
};

const QList<ConfigSectionLook>& configSections()
{
    // A function-local static, built on first call and shared by every dialog. The order of
    // entries and options is the order on screen. An option missing from this table gets no box,
    // even when enabled.
    static const QList<ConfigSectionLook> sections{
        {QStringLiteral("Persönliche Informationen"), IconKind::person, {ConfigOption::personalInfo}},
        {QStringLiteral("Vorlagen & Einstellungen"),
         IconKind::document,
         {ConfigOption::signature, ConfigOption::jubileeSettings, ConfigOption::birthdayTemplate,
          ConfigOption::outdatedDataTemplate, ConfigOption::dataVerificationTemplate}},
        {QStringLiteral("Import-Konfiguration"), IconKind::table, {ConfigOption::importConfig}},
        {QStringLiteral("Modi-Einstellungen"), IconKind::swap, {ConfigOption::modeSettings}},
        {QStringLiteral("Vorstandsverwaltung"),
         IconKind::people,
         {ConfigOption::boardMembers, ConfigOption::auditors, ConfigOption::strikeLeaders}},
        {QStringLiteral("Telefonliste (WB)"), IconKind::phone, {ConfigOption::phoneList}},
        {QStringLiteral("Eigene Felder"), IconKind::tune, {ConfigOption::customFields}},
    };
    return sections;
}

// Every option as a set, which the export dialog enables in full.
QSet<ConfigOption> everyOption()
{
    const QList<ConfigOption>& all = allConfigOptions();
    return QSet<ConfigOption>(all.cbegin(), all.cend());
}

// Sets each member of the set in a ConfigOptions value. An empty set gives empty options, which
// the confirm button prevents by staying disabled while nothing is selected.
ConfigOptions toOptions(const QSet<ConfigOption>& set)
{
    ConfigOptions options;
    for (ConfigOption option : set)
        options.set(option);
    return options;
}

// The light-blue box with the file's version and export date.
QWidget* fileInfoBox(const ConfigPreview& preview)
{
    // The box is made without a parent; the constructor reparents it as the header. The cast
    // requires settingsTintedBox to give the box a vertical layout.
    QFrame* box = settingsTintedBox(AppTheme::infoHue, nullptr, "configFileInfo");
    auto* row = new QHBoxLayout;
    static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
    auto* symbol = new QLabel(box);
    theme::setPixmap(symbol, IconKind::info, [](const ThemeData& look) { return look.tint(AppTheme::infoHue).text; }, 20);
    row->addWidget(symbol, 0, Qt::AlignTop);
    // A missing version or export date shows "Unbekannt". A present date is formatted as two-digit
    // day, two-digit month and four-digit year.
    const QString version = preview.version.value_or(QStringLiteral("Unbekannt"));
    const QString date = preview.exportDate ? preview.exportDate->toString(QStringLiteral("dd.MM.yyyy"))
                                            : QStringLiteral("Unbekannt");
    auto* lines = new QLabel(QStringLiteral("Version: ") + version + QLatin1Char('\n') + QStringLiteral("Export: ") + date, box);
    lines->setTextFormat(Qt::PlainText);
    lines->setObjectName(QStringLiteral("configFileInfoText"));
    row->addWidget(lines, 1);
    return box;
}

} // namespace

ConfigOptionsDialog::ConfigOptionsDialog(const QString& title, const QString& confirmLabel,
                                         const QSet<ConfigOption>& enabledOptions,
                                         const QSet<ConfigOption>& initiallySelected,
                                         const QMap<ConfigOption, QString>& labelOverrides, QWidget* header,
                                         QWidget* parent)
    : QDialog(parent), m_enabled(enabledOptions), m_selected(initiallySelected & enabledOptions)
{
    setObjectName(QStringLiteral("configOptionsDialog"));
    setWindowTitle(title);
    QVBoxLayout* column = layout::dialogColumn(this, title, 8);
    QVBoxLayout* inner = configDialogBody(this, column);
    QWidget* body = inner->parentWidget();
    // Reparenting into the scrolling body makes the dialog own the header and lets it scroll with
    // the boxes.
    if (header) {
        header->setParent(body);
        inner->addWidget(header);
        inner->addSpacing(8);
    }
    auto* quick = new QHBoxLayout;
    QPushButton* all = layout::dialogButton(QStringLiteral("Alle"), body);
    QPushButton* none = layout::dialogButton(QStringLiteral("Keine"), body);
    // Both quick buttons go through selectAll, so "Alle" ticks only enabled options and both
    // refresh the boxes.
    connect(all, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { selectAll(false); });
    quick->addWidget(all);
    quick->addWidget(none);
    quick->addStretch(1);
    inner->addLayout(quick);
    auto* divider = new QFrame(body);
    divider->setProperty("variant", QStringLiteral("divider"));
    inner->addWidget(divider);
    for (const ConfigSectionLook& look : configSections()) {
        QList<QWidget*> boxes;
        for (ConfigOption option : look.options) {
            const bool enabled = m_enabled.contains(option);
            // The label comes from labelOverrides when an override exists, otherwise from the
            // default label. Disabled boxes are still shown, unticked, because m_selected never
            // holds them. Each box reports changes through choose, and the option is also stored
            // as an int property on the box.
            auto* box = new LabeledCheckbox(labelOverrides.value(option, configOptionLabel(option)),
                                            m_selected.contains(option),
                                            [this, option](bool chosen) { choose(option, chosen); }, enabled, true);
            box->setProperty("configOption", int(option));
            m_boxes.insert(option, box);
            boxes << box;
        }
        // The icon takes the current theme's muted colour at construction.
        auto* section = new DialogSection(look.title, icons::icon(look.icon, AppTheme::current().mutedText), boxes, body);
        inner->addWidget(section);
    }
    inner->addStretch(1);

    QHBoxLayout* buttons = settingsDialogButtons(this);
    m_confirm = layout::dialogButton(confirmLabel, this, QStringLiteral("filled"));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    resize(460, 560);
    // refresh runs last because it needs m_confirm and every box to exist. It sets the initial
    // ticks and the confirm button's enabled state.
    refresh();
}

QVBoxLayout* configDialogBody(QDialog* dialog, QVBoxLayout* column)
{
    // The scroll area gets stretch 1, so it fills the column between the heading and the buttons.
    // widgetResizable lets the body follow the viewport's size. The returned layout's parentWidget
    // is the body, which the constructor uses as the parent of its widgets.
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* inner = new QVBoxLayout(body);
    inner->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    return inner;
}

ConfigOptions ConfigOptionsDialog::selection() const
{
    return toOptions(m_selected);
}

void ConfigOptionsDialog::selectAll(bool all)
{
    // Uniting with m_enabled keeps the subset rule. Clearing empties the selection, including any
    // preselection.
    if (all)
        m_selected.unite(m_enabled);
    else
        m_selected.clear();
    refresh();
}

void ConfigOptionsDialog::choose(ConfigOption option, bool chosen)
{
    // Ignores changes for options outside m_enabled, which protects the subset rule.
    if (!m_enabled.contains(option))
        return;
    if (chosen)
        m_selected.insert(option);
    else
        m_selected.remove(option);
    refresh();
}

void ConfigOptionsDialog::refresh()
{
    // Writes every box's value from the set, so the boxes mirror m_selected after each change.
    // Confirm is enabled only while at least one option is selected.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setValue(m_selected.contains(it.key()));
    m_confirm->setEnabled(!m_selected.isEmpty());
}

std::optional<ConfigExportOptions> askConfigExportOptions(QWidget* parent)
{
    // Every option is enabled, none is preselected, and there are no overrides and no header. The
    // user must tick at least one option before "Exportieren" can be pressed. Anything but
    // acceptance gives nullopt.
    ConfigOptionsDialog dialog(QStringLiteral("Export-Optionen"), QStringLiteral("Exportieren"), everyOption(), {}, {},
                               nullptr, parent);
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selection();
}

std::optional<ConfigImportOptions> askConfigImportOptions(QWidget* parent, const ConfigPreview& preview)
{
    // Only options the preview offers are enabled, and all of them are preselected.
    QSet<ConfigOption> available;
    for (ConfigOption option : allConfigOptions())
        if (preview.offers(option))
            available.insert(option);
    QMap<ConfigOption, QString> labels;
    const QList<std::pair<ConfigOption, QString>> counted{
        {ConfigOption::boardMembers, QStringLiteral("Vorstandsmitglieder")},
        {ConfigOption::auditors, QStringLiteral("Kassenprüfer")},
        {ConfigOption::strikeLeaders, QStringLiteral("Streikleiter")},
        {ConfigOption::phoneList, QStringLiteral("Telefonliste-Daten")},
        {ConfigOption::customFields, QStringLiteral("Felddefinitionen")},
    };
    // Each of the five counted groups gets the preview's count appended, so a file with 3 auditors
    // shows "Kassenprüfer (3)". A group the file does not offer still gets its label, but its box
    // stays disabled.
    for (const auto& [option, label] : counted)
        labels.insert(option, label + QStringLiteral(" (%1)").arg(preview.count(option)));
    ConfigOptionsDialog dialog(QStringLiteral("Import-Optionen"), QStringLiteral("Importieren"), available, available,
                               labels, fileInfoBox(preview), parent);
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.selection();
}

} // namespace tavrel
