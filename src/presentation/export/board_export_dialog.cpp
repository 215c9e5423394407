/*
 * Builds the board-export dialog: a radio group of formats, a panel of column switches, and a
 * panel of three fields for the Formblatt head; setFormat shows one of the two panels at a time.
 * The dialog holds the format in m_format and the column flags in m_columns. Checkbox callbacks
 * write into m_columns, and radio toggles go through setFormat. options() reads both, together
 * with the trimmed field texts. Both panels must exist before the constructor's closing setFormat
 * call, because setFormat switches their visibility. showBoardExportDialog runs the dialog and
 * gives options only when it is accepted.
 */
#include "presentation/export/board_export_dialog.h"

#include "core/clock.h"
#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/labeled_checkbox.h"
#include "core/widgets/layout_helpers.h"
#include "presentation/export/export_form_widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    // A bold copy of the label's own font, so the heading keeps the default size.
    label->setFont(bold);
    // The theme's secondary text: a fixed grey could not be read on the dark surface.
    theme::setTextColor(label, &ThemeData::mutedText);
    return label;
}


} // namespace

BoardExportDialog::BoardExportDialog(const std::optional<QString>& ogName, bool showFormblatt, const QDate& today,
                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("boardExportDialog"));
    setWindowTitle(QStringLiteral("Vorstand exportieren"));
    setMinimumWidth(420);
    QVBoxLayout* outer = layout::dialogColumn(this, windowTitle(), 8);
    QWidget* content = layout::addScrollingBody(outer, this, 8);
    // The static_cast relies on addScrollingBody giving content a QVBoxLayout; with any other
    // layout type, column would be invalid.
    auto* column = static_cast<QVBoxLayout*>(content->layout());

    column->addWidget(heading(QStringLiteral("Format"), content));
    // The group is exclusive by default in Qt, so checking one format unchecks the others.
    auto* group = new QButtonGroup(this);
    // Buttons are appended to m_formatButtons in the order they are created, and formatButton()
    // indexes that list by enum value. The creation order must therefore stay excel, pdf,
    // formblatt.
    const auto formatButton = [&](BoardExportFormat format, const QString& text, IconKind icon, const QColor& colour) {
        auto* button = new QRadioButton(text, content);
        button->setIcon(icons::icon(icon, colour));
        // m_format still holds its initial excel here, so Excel starts checked.
        button->setChecked(format == m_format);
        group->addButton(button);
        connect(button, &QRadioButton::toggled, this, [this, format](bool on) {
            // The button that turns off also emits toggled(false); only the one turning on calls
            // setFormat.
            if (on)
                setFormat(format);
        });
        m_formatButtons << button;
        return button;
    };
    auto* formats = new QHBoxLayout;
    formats->addWidget(formatButton(BoardExportFormat::excel, QStringLiteral("Excel"), IconKind::table, QColor(0x2E, 0x7D, 0x32)), 1);
    formats->addWidget(formatButton(BoardExportFormat::pdf, QStringLiteral("PDF"), IconKind::document, QColor(0xD3, 0x2F, 0x2F)), 1);
    column->addLayout(formats);
    // Without showFormblatt the list has two entries, and formatButton(formblatt) returns nullptr.
    if (showFormblatt)
        column->addWidget(formatButton(BoardExportFormat::formblatt, QStringLiteral("Formblatt 20"), IconKind::document,
                                       QColor(0x19, 0x76, 0xD2)));
    auto* rule = new QFrame(content);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    column->addSpacing(8);

    m_columnsPanel = new QWidget(content);
    auto* columns = new QVBoxLayout(m_columnsPanel);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(heading(QStringLiteral("Felder"), m_columnsPanel));
    columns->addSpacing(8);
    // The name is always exported: shown ticked, not to be changed.
    m_nameBox = new LabeledCheckbox(QStringLiteral("Name"), true, [](bool) {}, true, false, m_columnsPanel);
    theme::setTextColor(m_nameBox->labelWidget(), &ThemeData::mutedText);
    // Only the box is disabled, so the ticked name cannot be changed.
    m_nameBox->box()->setEnabled(false);
    columns->addWidget(m_nameBox);
    // This order fixes the order of m_boxes that columnBoxes() gives.
    const std::pair<QString, bool BoardColumns::*> switches[] = {
        {QStringLiteral("Position"), &BoardColumns::position}, {QStringLiteral("Im Amt seit"), &BoardColumns::since},
        {QStringLiteral("Adresse"), &BoardColumns::address},   {QStringLiteral("Telefon"), &BoardColumns::phone},
        {QStringLiteral("Email"), &BoardColumns::email}};
    for (const auto& [label, flag] : switches) {
        // The control asks; the dialog keeps the value.
        const qsizetype index = m_boxes.size();
        // Each box starts from the flag's current value in m_columns.
        auto* box = new LabeledCheckbox(label, m_columns.*flag, [this, member = flag, index](bool on) {
            m_columns.*member = on;
            m_boxes[index]->setValue(on);
        }, true, false, m_columnsPanel);
        columns->addWidget(box);
        m_boxes << box;
    }
    column->addWidget(m_columnsPanel);

    m_formPanel = new QWidget(content);
    auto* form = new QVBoxLayout(m_formPanel);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(4);
    form->addWidget(smallLine(QStringLiteral("Zusammensetzung des Ortsgruppen-Vorstandes"), 13, &ThemeData::mutedText,
                              m_formPanel));
    form->addSpacing(16);
    // Without an ogName, the Ortsgruppe field starts empty.
    m_ortsgruppe = addFormTextField(form, QStringLiteral("Ortsgruppe"), QStringLiteral("z.B. Düsseldorf"),
                                    IconKind::people, ogName.value_or(QString()), m_formPanel);
    form->addSpacing(8);
    m_bezirk = addFormTextField(form, QStringLiteral("Bezirk"), QStringLiteral("z.B. Vekland"), IconKind::publicBuilding,
                                QString(), m_formPanel);
    form->addSpacing(8);
    // Two-digit day and month with dots and a four-digit year, matching the TT.MM.JJJJ hint.
    m_datum = addFormTextField(form, QStringLiteral("Datum"), QStringLiteral("TT.MM.JJJJ"), IconKind::calendar,
                               today.toString(QStringLiteral("dd.MM.yyyy")), m_formPanel);
    column->addWidget(m_formPanel);
    column->addStretch(1);
    // Exportieren accepts without checking the fields, so empty texts pass through to options().
    const ExportDialogButtons buttons = addExportButtons(outer, this);
    m_cancel = buttons.cancel;
    m_export = buttons.exportButton;
    // Applies the panel visibility for the initial format.
    setFormat(m_format);
}

void BoardExportDialog::setFormat(BoardExportFormat format)
{
    m_format = format;
    // The isChecked test stops a second round: checking a button emits toggled, which calls
    // setFormat again, but then the button is already checked. When the form is not offered there
    // is no button for formblatt, and only m_format and the panels change.
    if (QRadioButton* button = formatButton(format); button && !button->isChecked())
        button->setChecked(true);
    const bool form = format == BoardExportFormat::formblatt;
    // Exactly one of the two panels is visible after this.
    m_columnsPanel->setVisible(!form);
    m_formPanel->setVisible(form);
}

QRadioButton* BoardExportDialog::formatButton(BoardExportFormat format) const
{
    const auto index = qsizetype(format);
    // The enum value is the index, e.g. pdf gives 1; anything past the list gives nullptr.
    return index < m_formatButtons.size() ? m_formatButtons[index] : nullptr;
}

BoardExportOptions BoardExportDialog::options() const
{
    // Columns and all three texts are always returned whatever the format, even from a hidden
    // panel; the texts are trimmed, e.g. " Düsseldorf " becomes "Düsseldorf".
    return {m_format, m_columns, m_ortsgruppe->text().trimmed(), m_bezirk->text().trimmed(), m_datum->text().trimmed()};
}

std::optional<BoardExportOptions> showBoardExportDialog(QWidget* context, const std::optional<QString>& ogName,
                                                        bool showFormblatt)
{
    // The dialog's parent is the context's top-level window, or none when context is null; today
    // comes from defaultClock.
    BoardExportDialog dialog(ogName, showFormblatt, defaultClock().today(), context ? context->window() : nullptr);
    // Any result other than Accepted, including a closed window, gives nullopt.
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.options();
}

} // namespace tavrel
