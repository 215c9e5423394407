#include "core/widgets/error_view.h"

#include "core/theme/app_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

ErrorView::ErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("errorView"));
    const ThemeData& theme = AppTheme::current();
    auto* column = layout::centredColumn(this);

    auto* symbol = layout::centredImage(this);
    symbol->setPixmap(icons::pixmap(IconKind::errorOutline, theme.error, 64, devicePixelRatioF()));
    column->addWidget(symbol);

    column->addWidget(layout::centredText(QStringLiteral("Fehler"), this, 22, layout::Weight::bold));

    m_message = layout::centredText(message, this, 14);
    column->addWidget(m_message);

    column->addSpacing(8);
    m_retry = new QPushButton(icons::icon(IconKind::refresh, theme.primary, 18),
                              QStringLiteral("Erneut versuchen"), this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    connect(m_retry, &QPushButton::clicked, this, [action = std::move(onRetry)] {
        if (action)
            action();
    });
}

QString ErrorView::message() const
{
    return m_message->text();
}

} // namespace tavrel
