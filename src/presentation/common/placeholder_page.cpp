#include "presentation/common/placeholder_page.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrel {

PlaceholderPage::PlaceholderPage(const QString& title, std::optional<QColor> accent, QWidget* parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    setTitle(title);
    setAccent(accent);
    QVBoxLayout* column = layout::centredColumn(this);
    // The line's text comes from the static notAvailableText, which can be read without building a
    // page; 16 is the text size.
    QLabel* text = layout::centredText(notAvailableText(), this, 16);
    text->setObjectName(QStringLiteral("placeholderText"));
    theme::setTextColor(text, &ThemeData::mutedText);
    column->addWidget(text);
}

QString PlaceholderPage::notAvailableText()
{
    return QStringLiteral("Noch nicht verfügbar");
}

} // namespace tavrel
