/*
 * Builders the export dialogs share: a captioned text field with a themed leading symbol, a small
 * wrapped text line in a theme colour, and the Abbrechen/Exportieren pair. Each builder adds its
 * widgets to the layout it is given and returns the parts the caller still needs.
 */
#include "presentation/export/export_form_widgets.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tavrel {

QLineEdit* addFormTextField(QVBoxLayout* column, const QString& caption, const QString& hint, IconKind icon,
                            const QString& text, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    column->addWidget(label);
    auto* field = new QLineEdit(text, parent);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(36);
    // The action starts without an icon; the follow callback sets it in the theme's muted colour.
    QAction* symbol = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    theme::follow(field, "leadingIcon",
                  [symbol, icon](const ThemeData& look) { symbol->setIcon(icons::icon(icon, look.mutedText)); });
    // The buddy ties the caption's mnemonic and focus to the field.
    label->setBuddy(field);
    column->addWidget(field);
    return field;
}

QLabel* smallLine(const QString& text, int pixelSize, theme::Shade colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    // The shade is moved in, so the label's colour comes from the theme rather than from a fixed
    // value.
    theme::setTextColor(label, std::move(colour));
    return label;
}

ExportDialogButtons addExportButtons(QVBoxLayout* outer, QDialog* dialog)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ExportDialogButtons made;
    made.cancel = layout::dialogButton(QStringLiteral("Abbrechen"), dialog);
    made.exportButton = layout::dialogButton(QStringLiteral("Exportieren"), dialog, QStringLiteral("filled"));
    made.exportButton->setObjectName(QStringLiteral("exportButton"));
    QObject::connect(made.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Exportieren accepts with no check of its own; any validation is up to the dialog.
    QObject::connect(made.exportButton, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(made.cancel);
    buttons->addWidget(made.exportButton);
    outer->addLayout(buttons);
    return made;
}

} // namespace tavrel
