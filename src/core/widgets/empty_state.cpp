#include "core/widgets/empty_state.h"

#include "core/theme/app_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrel {

EmptyState::EmptyState(const QIcon& icon, const QString& title, const QString& message,
                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyState"));
    auto* column = layout::centredColumn(this);

    m_symbol = layout::centredImage(this);
    m_symbol->setPixmap(symbolPixmap(icon, devicePixelRatioF()));
    column->addWidget(m_symbol);

    m_title = layout::centredText(title, this, 20, layout::Weight::bold);
    column->addWidget(m_title);

    m_message = layout::centredText(message, this, 14);
    layout::setTextColor(m_message, AppTheme::current().mutedText);
    column->addWidget(m_message);
}

QString EmptyState::title() const
{
    return m_title->text();
}

QString EmptyState::message() const
{
    return m_message->text();
}

QImage EmptyState::symbolImage() const
{
    return m_symbol->pixmap().toImage();
}

QPixmap EmptyState::symbolPixmap(const QIcon& icon, qreal devicePixelRatio)
{
    return icons::tinted(icon, QColor::fromRgba(0xFFBDBDBD), 72, devicePixelRatio);
}

} // namespace tavrel
