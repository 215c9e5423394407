#include "presentation/common/placeholder_page.h"

#include "core/theme/app_theme.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrel {

PlaceholderPage::PlaceholderPage(const QString& title, std::optional<QColor> titleBarColor, QWidget* parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    setTitle(title);
    setTitleBarColor(titleBarColor);
    QVBoxLayout* column = layout::centredColumn(this);
    QLabel* text = layout::centredText(notAvailableText(), this, 16);
    text->setObjectName(QStringLiteral("placeholderText"));
    layout::setTextColor(text, AppTheme::current().mutedText);
    column->addWidget(text);
}

QString PlaceholderPage::notAvailableText()
{
    return QStringLiteral("Noch nicht verfügbar");
}

} // namespace tavrel
