/*
 * Offers the export formats as a column of flat button rows. A click on a row stores its
 * ExportFormat in m_choice and accepts, so apart from Abbrechen there is no confirm button. addRow
 * builds each row into m_rows, and the constructor adds them to the layout afterwards in the order
 * they were made. showExportFormatDialog gives the choice only when the dialog is accepted.
 */
#include "presentation/export/export_format_dialog.h"

#include "core/platform/platform.h"
#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {
const QColor kGreen(0xFF2E7D32);
const QColor kRed(0xFFD32F2F);
} // namespace

ExportFormatDialog::ExportFormatDialog(const QString& title, bool showFormblatt, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("exportFormatDialog"));
    setWindowTitle(title);
    setMinimumWidth(360);
    QVBoxLayout* column = layout::dialogColumn(this, title, 6);
    column->addSpacing(8);

    addRow(ExportFormat::excel, IconKind::table, kGreen, QStringLiteral("Excel (.xlsx)"),
           QStringLiteral("Tabellenkalkulation"));
    addRow(ExportFormat::pdf, IconKind::document, kRed, QStringLiteral("PDF (.pdf)"), QStringLiteral("Druckfertig"));
    // The Formblatt row uses the same colour as the Excel row.
    if (showFormblatt)
        addRow(ExportFormat::formblatt, IconKind::document, kGreen, QStringLiteral("Formblatt 21 (.pdf)"),
               QStringLiteral("QLV-Antrag Ehrennadeln"));
    // Rows are laid out only after all of them exist, in addRow order.
    for (QPushButton* row : m_rows)
        column->addWidget(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = layout::dialogButton(QStringLiteral("Abbrechen"), this);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_cancel);
    column->addSpacing(8);
    column->addLayout(buttons);
}

void ExportFormatDialog::addRow(ExportFormat format, IconKind icon, const QColor& colour, const QString& title,
                                const QString& subtitle)
{
    auto* row = new QPushButton(this);
    row->setObjectName(QStringLiteral("formatRow"));
    // Not auto-default, so Enter in the dialog does not fire a row as the default button.
    row->setAutoDefault(false);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, as its words are in child labels, so the title serves as
    // its accessible name.
    row->setAccessibleName(title);
    row->setMinimumHeight(56);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(16);
    auto* symbol = new QLabel(row);
    symbol->setPixmap(icons::pixmap(icon, colour, 28, devicePixelRatioF()));
    line->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title, row);
    heading->setTextFormat(Qt::PlainText);
    auto* detail = new QLabel(subtitle, row);
    detail->setTextFormat(Qt::PlainText);
    QFont small = detail->font();
    small.setPixelSize(12);
    detail->setFont(small);
    theme::setTextColor(detail, &ThemeData::mutedText);
    texts->addWidget(heading);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    // Clicks pass through the labels to the button underneath.
    for (QLabel* label : {symbol, heading, detail})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The object-name selector limits the style to format rows and leaves other push buttons in
    // the dialog alone.
    row->setStyleSheet(QStringLiteral("QPushButton#formatRow { text-align: left; border: none; border-radius: 8px; }"
                                      " QPushButton#formatRow:hover { background-color: rgba(0, 0, 0, 20); }"));
    connect(row, &QPushButton::clicked, this, [this, format] {
        // The choice is stored before accept, so it is set by the time exec returns Accepted.
        m_choice = format;
        accept();
    });
    m_rows << row;
}

std::optional<ExportFormat> showExportFormatDialog(QWidget* context, const QString& title, bool showFormblatt)
{
    // The dialog's parent is the context's top-level window, or none when context is null.
    ExportFormatDialog dialog(title, showFormblatt, context ? context->window() : nullptr);
    theme::setAccent(&dialog, theme::accentOf(context));
    if (platform::Platform::messageBoxes().exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace tavrel
