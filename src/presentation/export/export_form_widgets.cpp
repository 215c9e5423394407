#include "presentation/export/export_form_widgets.h"

#include "core/theme/app_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavrel {

QLineEdit* addFormTextField(QVBoxLayout* column, const QString& caption, const QString& hint, IconKind icon,
                            const QString& text, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    column->addWidget(label);
    auto* field = new QLineEdit(text, parent);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(36);
    field->addAction(icons::icon(icon, AppTheme::current().mutedText), QLineEdit::LeadingPosition);
    label->setBuddy(field);
    column->addWidget(field);
    return field;
}

QLabel* smallLine(const QString& text, int pixelSize, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    layout::setTextColor(label, colour);
    return label;
}

} // namespace tavrel
