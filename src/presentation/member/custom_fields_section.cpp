/*
 * Shows and edits a member's custom field values. customFieldsForMode picks the definitions for
 * the data mode, and formatCustomValue renders each value. buildCustomFieldsSection makes one card
 * row per field, with a pencil button that passes the definition and value to onEdit.
 * CustomFieldEditDialog edits one value: a checkbox for booleans, otherwise a line edit with
 * suggestion chips. The chips are laid out by WrapLayout and filtered by the typed text. Saving
 * hands the value and a completion callback to the caller's SaveAction, and the callback decides
 * whether the dialog closes.
 */
#include "presentation/member/custom_fields_section.h"

#include "core/clock.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/utils/date_input.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "presentation/member/member_card_widgets.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

const QString missingValue = QStringLiteral("—");
constexpr int maxChips = 10;

// Lays its items out in rows, starting a new row when the next item would not fit.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent, int spacing) : QLayout(parent), m_spacing(spacing)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    // The layout owns its items, so it deletes them here.
    ~WrapLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // QList::value yields nullptr past the end, as QLayout expects for an invalid index.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run with no height: only the returned height is used.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    // Width is left to heightForWidth, so the hint is only the largest single item.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        // The widest and the tallest item combined, e.g. 80×22 and 50×30 give 80×30.
        QSize size;
        for (const QLayoutItem* item : m_items)
            size = size.expandedTo(item->minimumSize());
        return size;
    }

private:
    // Places the items (when `apply`) and returns the height they need.
    int arrange(const QRect& rect, bool apply) const
    {
        int x = rect.x();
        int y = rect.y();
        int rowHeight = 0;
        for (QLayoutItem* item : m_items) {
            const QSize hint = item->sizeHint();
            // A new row starts only if the row already has an item, so an item wider than the rect
            // still gets a row of its own. Width 200, spacing 6, items 90 wide: the second ends at
            // 186 and fits, the third would end at 282 and wraps.
            if (x > rect.x() && x + hint.width() > rect.right() + 1) {
                x = rect.x();
                y += rowHeight + m_spacing;
                rowHeight = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + m_spacing;
            rowHeight = qMax(rowHeight, hint.height());
        }
        // No spacing after the last row; with no items the height is 0.
        return y + rowHeight - rect.y();
    }

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

// An ISO 8601 date, with or without time of day, as written (no change of zone).
std::optional<QDate> parseIsoDate(QString text)
{
    // Accepts "YYYY-MM-DD hh:mm" with a space by turning it into the ISO "T".
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    if (text.size() == 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return date;
        return std::nullopt;
    }
    // Any other length is read as a date-time with optional milliseconds; only its date is kept.
    const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dateTime.isValid())
        return dateTime.date();
    return std::nullopt;
}

bool isEmpty(const std::optional<QString>& value)
{
    // No value and an empty string count the same.
    return !value || value->isEmpty();
}

} // namespace

bool isCustomBooleanOn(const std::optional<QString>& value)
{
    if (!value)
        return false;
    const QString lowered = value->toLower();
    // Case-insensitive: "TRUE", "1" or "Ja" are on, while any other text, e.g. "false" or "0", is
    // off.
    return lowered == QLatin1String("true") || lowered == QLatin1String("1") || lowered == QLatin1String("ja");
}

QString formatCustomValue(const std::optional<QString>& value, const QString& fieldType)
{
    // Tested first, so an empty boolean shows the dash, not "Nein".
    if (isEmpty(value))
        return missingValue;
    if (fieldType == QLatin1String("boolean"))
        return isCustomBooleanOn(value) ? QStringLiteral("Ja") : QStringLiteral("Nein");
    if (fieldType == QLatin1String("date")) {
        // A date that does not parse falls through and is shown as stored.
        if (const std::optional<QDate> date = parseIsoDate(*value))
            return formatTypedDate(*date);
    }
    return *value;
}

QList<CustomFieldDefinitionData> customFieldsForMode(const QList<CustomFieldDefinitionData>& definitions,
                                                     DataMode dataMode)
{
    QList<CustomFieldDefinitionData> shown;
    for (const CustomFieldDefinitionData& definition : definitions)
        if (definition.isVisible && (definition.mode == QLatin1String("both") || definition.mode == dataMode.storedText()))
            shown << definition;
    return shown;
}

QStringList suggestionChips(const QStringList& suggestions, const std::optional<QString>& storedValue,
                            const QString& input)
{
    const QString needle = input.toLower();
    QStringList chips;
    for (const QString& suggestion : suggestions) {
        // The stored value is skipped by exact comparison; the filter is a case-insensitive
        // substring. Suggestion order is kept, and the list stops at maxChips.
        if (storedValue && suggestion == *storedValue)
            continue;
        if (!needle.isEmpty() && !suggestion.toLower().contains(needle))
            continue;
        chips << suggestion;
        if (chips.size() == maxChips)
            break;
    }
    return chips;
}

CardSection* buildCustomFieldsSection(
    const state::AsyncValue<QList<CustomFieldDefinitionData>>& definitions,
    const state::AsyncValue<CustomFieldValueMap>& values, DataMode dataMode,
    const std::function<void(const CustomFieldDefinitionData&, const std::optional<QString>&)>& onEdit,
    QWidget* parent)
{
    // No section, but nullptr, until both lists are loaded or when no field applies.
    if (!definitions.hasValue() || !values.hasValue())
        return nullptr;
    const QList<CustomFieldDefinitionData> shown = customFieldsForMode(definitions.value(), dataMode);
    if (shown.isEmpty())
        return nullptr;

    auto* section = new CardSection(QStringLiteral("Eigene Felder"), IconKind::edit, parent);
    section->setObjectName(QStringLiteral("customFieldsSection"));
    for (const CustomFieldDefinitionData& definition : shown) {
        const std::optional<QString> value = values.value().value(definition.id);
        auto* row = new CardDataRow(definition.fieldName, formatCustomValue(value, definition.fieldType), section);
        if (isEmpty(value))
            theme::setTextColor(row->valueLabel(), &ThemeData::mutedText);
        auto* pencil = new QToolButton(row);
        pencil->setObjectName(QStringLiteral("editCustomField"));
        pencil->setAutoRaise(true);
        theme::setIcon(pencil, IconKind::edit, &ThemeData::mutedText, 18);
        pencil->setIconSize(QSize(18, 18));
        pencil->setFixedSize(24, 24);
        pencil->setToolTip(QStringLiteral("Bearbeiten"));
        pencil->setCursor(Qt::PointingHandCursor);
        // Definition and value are copied into the lambda, so the pencil passes the value as it
        // was when the section was built.
        QObject::connect(pencil, &QToolButton::clicked, section, [onEdit, definition, value] {
            onEdit(definition, value);
        });
        row->addTrailing(pencil);
        section->addRow(row);
    }
    return section;
}

CustomFieldEditDialog::CustomFieldEditDialog(const CustomFieldDefinitionData& definition,
                                             const std::optional<QString>& currentValue, QStringList suggestions,
                                             SaveAction onSave, QWidget* parent)
    : QDialog(parent),
      m_definition(definition),
      m_current(currentValue),
      m_suggestions(std::move(suggestions)),
      m_onSave(std::move(onSave))
{
    setWindowTitle(definition.fieldName);
    setModal(true);
    setMinimumWidth(380);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);

    column->addWidget(dialogTitle(definition.fieldName, this));

    const QString& type = definition.fieldType;
    // For booleans m_input stays null, which valueToStore and showEvent rely on.
    if (type == QLatin1String("boolean")) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Wert"), this);
        line->addWidget(label, 1);
        m_switch = new QCheckBox(this);
        m_switch->setAccessibleName(QStringLiteral("Wert"));
        // The same rule as the display, so "Ja" shown means checked.
        m_switch->setChecked(isCustomBooleanOn(currentValue));
        label->setBuddy(m_switch);
        line->addWidget(m_switch);
        column->addLayout(line);
    } else {
        m_input = new QLineEdit(currentValue.value_or(QString()), this);
        m_input->setClearButtonEnabled(true);
        if (type == QLatin1String("date")) {
            m_input->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
            m_input->setInputMethodHints(Qt::ImhDate);
        } else if (type == QLatin1String("number")) {
            m_input->setPlaceholderText(QStringLiteral("Zahl eingeben"));
            m_input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        } else {
            m_input->setPlaceholderText(QStringLiteral("Wert eingeben"));
        }
        column->addWidget(m_input);

        // Without suggestions m_chips stays null and refreshChips is never connected.
        if (!m_suggestions.isEmpty()) {
            m_caption = new QLabel(QStringLiteral("Vorhandene Werte:"), this);
            QFont small = m_caption->font();
            small.setPixelSize(12);
            m_caption->setFont(small);
            theme::setTextColor(m_caption, &ThemeData::mutedText);
            column->addWidget(m_caption);
            m_chips = new QWidget(this);
            // The layout installs itself on m_chips through its parent.
            new WrapLayout(m_chips, 6);
            column->addWidget(m_chips);
            connect(m_input, &QLineEdit::textChanged, this, &CustomFieldEditDialog::refreshChips);
            refreshChips();
        }
    }

    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    m_save = new QPushButton(QStringLiteral("Speichern"), this);
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &CustomFieldEditDialog::save);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
}

std::optional<QString> CustomFieldEditDialog::valueToStore() const
{
    // Stored as "true"/"false", which isCustomBooleanOn reads back as on/off.
    if (m_switch)
        return m_switch->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    const QString trimmed = m_input->text().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A date typed with or without separators is kept in the form of the hint.
    if (m_definition.fieldType == QLatin1String("date"))
        if (const std::optional<QDate> day = parseTypedDate(trimmed, defaultClock().today()))
            return formatTypedDate(*day);
    // Non-date values are stored trimmed, with no further checks.
    return trimmed;
}

void CustomFieldEditDialog::save()
{
    // Without a save action the button does nothing.
    if (!m_onSave)
        return;
    // One write at a time; the dialog may be gone when it ends.
    m_save->setEnabled(false);
    m_onSave(valueToStore(), [dialog = QPointer<CustomFieldEditDialog>(this)](bool stored) {
        if (!dialog)
            return;
        dialog->m_save->setEnabled(true);
        // On failure the dialog stays open with Save usable again.
        if (stored)
            dialog->accept();
    });
}

void CustomFieldEditDialog::chooseChip(const QString& text)
{
    m_input->setText(text);
    // The cursor goes to the end, so typing continues after the chosen text.
    m_input->setCursorPosition(int(text.size()));
    m_input->setFocus();
}

void CustomFieldEditDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_input && m_suggestions.isEmpty())
        m_input->setFocus();
}

void CustomFieldEditDialog::refreshChips()
{
    // Recomputed from the current input; the stored value never appears as a chip.
    m_shownChips = suggestionChips(m_suggestions, m_current, m_input->text());
    QLayout* wrap = m_chips->layout();
    // A chip's own click changes the text: it may only go once its click has ended.
    while (QLayoutItem* item = wrap->takeAt(0)) {
        // Hidden at once so the old chip vanishes before its deferred deletion.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    const auto style = [](const ThemeData& look) {
        const ThemeData::Tint tint = look.tint(look.accent);
        return QStringLiteral("QPushButton { color: %1; background-color: %2; border: none; "
                              "border-radius: 11px; padding: 3px 12px; min-height: 16px; }")
            .arg(cssColor(tint.text), cssColor(tint.background));
    };
    for (const QString& text : std::as_const(m_shownChips)) {
        auto* chip = new QPushButton(text, m_chips);
        chip->setObjectName(QStringLiteral("suggestionChip"));
        theme::setStyleSheet(chip, style);
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        // The text is captured by value, since the chip outlives this loop.
        connect(chip, &QPushButton::clicked, this, [this, text] { chooseChip(text); });
        wrap->addWidget(chip);
    }
    // Asks the parent layout to query heightForWidth again, since the number of chip rows may have
    // changed.
    m_chips->updateGeometry();
}

} // namespace tavrel
