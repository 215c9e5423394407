/*
 * Lists each missing expected field as a row with a combo box of file headers and keeps every
 * choice in m_selections, keyed by field. Each combo change calls select, which stores the choice
 * and refreshes all rows. A header taken in one row therefore drops out of the other rows, and the
 * import button is enabled only while all required fields are assigned. resolve runs the dialog
 * and, once it is accepted, returns the matched mapping extended by the chosen headers.
 */
#include "presentation/import/column_resolution_dialog.h"

#include "core/theme/widget_theme.h"
#include "core/platform/platform.h"
#include "core/widgets/layout_helpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {


// The text of the first item in optional rows; that item carries no data, so choosing it clears
// the row's selection.
QString ignoreText() { return QStringLiteral("Ignorieren"); }

} // namespace

ColumnResolutionDialog::ColumnResolutionDialog(ColumnMatchResult result, FieldLabels labels, QWidget* parent)
    : QDialog(parent), m_result(std::move(result)), m_labels(std::move(labels))
{
    setObjectName(QStringLiteral("columnResolutionDialog"));
    setWindowTitle(QStringLiteral("Spalten zuordnen"));
    setModal(true);

    m_rows = m_result.missing.keys();
    // stable_sort moves required fields first and keeps the mapping's order inside each group; for
    // example, phone, lastName, email, memberId become lastName, memberId, phone, email.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const QString& a, const QString& b) {
        return (isRequired(a) ? 0 : 1) < (isRequired(b) ? 0 : 1);
    });
    // Every row starts unassigned; select ignores any field that was not seeded here.
    for (const QString& field : m_rows)
        m_selections.insert(field, std::nullopt);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(12);

    auto* intro = new QLabel(QStringLiteral("Folgende erwartete Spalten wurden in der Datei nicht gefunden. "
                                            "Bitte ordnen Sie diese einer vorhandenen Spalte zu oder "
                                            "ignorieren Sie sie."),
                             this);
    intro->setWordWrap(true);
    QFont small = intro->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    intro->setFont(small);
    layout->addWidget(intro);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(12);
    for (const QString& field : m_rows)
        buildRow(list, field);
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    m_import = buttons->addButton(QStringLiteral("Importieren"), QDialogButtonBox::AcceptRole);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_import->setProperty("variant", QStringLiteral("filled"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Acceptance is refused while a required field lacks a header, in addition to the disabled
    // import button.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (allRequiredAssigned())
            accept();
    });
    layout->addWidget(buttons);

    refreshRows();
    resize(520, 560);
}

std::optional<ColumnMapping> ColumnResolutionDialog::resolve(QWidget* parent, const ColumnMatchResult& result,
                                                             const FieldLabels& labels)
{
    ColumnResolutionDialog dialog(result, labels, parent);
    // allRequiredAssigned is checked again after the dialog closes, so an accepted dialog that
    // still has an open required field yields nothing.
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted || !dialog.allRequiredAssigned())
        return std::nullopt;
    return dialog.buildResolvedMapping();
}

QStringList ColumnResolutionDialog::requiredFields()
{
    // These rows get no Ignorieren item, and their label is bold with an asterisk.
    return {QStringLiteral("memberId"), QStringLiteral("lastName"), QStringLiteral("firstName")};
}

bool ColumnResolutionDialog::isRequired(const QString& field)
{
    return requiredFields().contains(field);
}

QStringList ColumnResolutionDialog::availableColumns(const QString& field) const
{
    QSet<QString> taken;
    // Headers used by matched fields and by the other rows' choices are excluded, but not this
    // row's own choice, so it stays selectable; with headers A, B and C, A matched and B chosen
    // elsewhere, only C is offered.
    for (const auto& [key, header] : m_result.matched)
        taken.insert(header);
    for (auto it = m_selections.cbegin(); it != m_selections.cend(); ++it)
        if (it.key() != field && it.value())
            taken.insert(*it.value());
    QStringList offered;
    for (const QString& header : m_result.fileHeaders)
        if (!header.isEmpty() && !taken.contains(header))
            offered.append(header);
    return offered;
}

bool ColumnResolutionDialog::allRequiredAssigned() const
{
    for (const QString& field : requiredFields())
        if (m_result.missing.contains(field) && !m_selections.value(field))
            return false;
    return true;
}

ColumnMapping ColumnResolutionDialog::buildResolvedMapping() const
{
    // Starts from the matched entries, so chosen headers are only added on top; missing fields
    // left on Ignorieren get no entry.
    ColumnMapping mapping = m_result.matched;
    for (const auto& [field, expected] : m_result.missing)
        if (const std::optional<QString> chosen = m_selections.value(field))
            mapping.insert(field, *chosen);
    return mapping;
}

std::optional<QString> ColumnResolutionDialog::selection(const QString& field) const
{
    return m_selections.value(field);
}

void ColumnResolutionDialog::select(const QString& field, const std::optional<QString>& header)
{
    // Fields that are not rows are ignored, so no stray key enters the selections.
    if (!m_selections.contains(field))
        return;
    m_selections[field] = header;
    // All rows are refreshed, because this choice changes what every other row may offer.
    refreshRows();
}

QString ColumnResolutionDialog::labelText(const QString& field) const
{
    // Falls back to the field key when no label is known, so a row always has a caption.
    const QString label = m_labels.value(field).value_or(field);
    return isRequired(field) ? label + QStringLiteral(" *") : label;
}

void ColumnResolutionDialog::buildRow(QWidget* list, const QString& field)
{
    auto* row = new QWidget(list);
    row->setObjectName(QStringLiteral("fieldRow_") + field);
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(4);

    // Keys and headers come from the file and the stored mapping: plain text.
    auto* label = new QLabel(labelText(field), row);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("fieldLabel"));
    QFont labelFont = label->font();
    labelFont.setBold(isRequired(field));
    label->setFont(labelFont);
    rowLayout->addWidget(label);

    // Shows the header the stored mapping expected, or empty quotes if there is none.
    auto* expected = new QLabel(QStringLiteral("Erwartet: \"%1\"").arg(m_result.missing.value(field).value_or(QString())),
                                row);
    expected->setObjectName(QStringLiteral("expectedLabel"));
    expected->setTextFormat(Qt::PlainText);
    QFont small = expected->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    expected->setFont(small);
    theme::setTextColor(expected, &ThemeData::mutedText);
    rowLayout->addWidget(expected);

    auto* combo = new QComboBox(row);
    combo->setObjectName(QStringLiteral("columnChoice_") + field);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    rowLayout->addWidget(combo);
    m_combos.insert(field, combo);
    // The Ignorieren item and index -1 carry no data and become nullopt; a header item carries the
    // header itself as its data.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, field, combo](int index) {
        const QVariant data = index >= 0 ? combo->itemData(index) : QVariant();
        select(field, data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
    });

    list->layout()->addWidget(row);
}

void ColumnResolutionDialog::refreshRows()
{
    for (const QString& field : m_rows)
        refreshCombo(field);
    if (m_import)
        m_import->setEnabled(allRequiredAssigned());
}

void ColumnResolutionDialog::refreshCombo(const QString& field)
{
    QComboBox* combo = m_combos.value(field);
    if (!combo)
        return;
    // Signals stay blocked while the combo is refilled; otherwise clear and setCurrentIndex would
    // call select and recurse into refreshRows.
    const QSignalBlocker blocker(combo);
    const bool required = isRequired(field);
    const std::optional<QString> current = m_selections.value(field);

    combo->clear();
    // Only optional rows get the leading Ignorieren item, at index 0, in muted italic.
    if (!required) {
        combo->addItem(ignoreText());
        combo->setItemData(0, theme::of(combo).mutedText, Qt::ForegroundRole);
        QFont italic = combo->font();
        italic.setItalic(true);
        combo->setItemData(0, italic, Qt::FontRole);
    }
    QStringList offered = availableColumns(field);
    // The row's own choice is appended if the offer lacks it, so findData below can still select
    // it.
    if (current && !offered.contains(*current))
        offered.append(*current);
    for (const QString& header : offered)
        combo->addItem(header, header);

    if (current)
        combo->setCurrentIndex(combo->findData(*current));
    else
        combo->setCurrentIndex(required ? -1 : 0);
    combo->setPlaceholderText(required ? QStringLiteral("Spalte zuordnen (Pflicht)") : ignoreText());

    const bool unassignedRequired = required && !current;
    // A required column still unassigned stands out in the danger tint, in either theme.
    theme::follow(combo, "look", [combo, required, unassignedRequired](const ThemeData& look) {
        // An unassigned required row gets the danger background and any other row the alternate
        // base colour; required rows always use danger text for the placeholder.
        const ThemeData::Tint danger = look.tint(AppTheme::dangerHue);
        combo->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; }")
                                 .arg(cssColor(unassignedRequired ? danger.background
                                                                  : look.palette.color(QPalette::AlternateBase))));
        QPalette palette;
        palette.setColor(QPalette::PlaceholderText, required ? danger.text : look.mutedText);
        layout::setOwnPalette(combo, palette);
    });
    combo->setProperty("unassignedRequired", unassignedRequired);
}

} // namespace tavrel
