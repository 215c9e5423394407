/*
 * Builds the error view as a centred column: the error symbol in the theme's error colour, the
 * fixed heading, the message, an 8-unit gap and the retry button, each added through StateView's
 * addToColumn. Only the message label and the button are kept as members, so the message can be
 * read back and the button reached.
 */
#include "core/widgets/error_view.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>
#include <QPushButton>

namespace tavrel {

ErrorView::ErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent)
    : StateView(parent)
{
    setObjectName(QStringLiteral("errorView"));

    auto* symbol = layout::centredImage(this);
    theme::setPixmap(symbol, IconKind::errorOutline, &ThemeData::error, 64);
    addToColumn(symbol);

    addToColumn(layout::centredText(QStringLiteral("Fehler"), this, 22, layout::Weight::bold));

    m_message = layout::centredText(message, this, 14);
    m_message->setObjectName(QStringLiteral("errorMessage"));
    addToColumn(m_message);

    addSpaceToColumn(8);
    m_retry = new QPushButton(QStringLiteral("Erneut versuchen"), this);
    theme::setIcon(m_retry, IconKind::refresh, &ThemeData::primary, 18);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    addToColumn(m_retry, Qt::AlignHCenter);
    // The callback is moved into the lambda; an empty std::function turns a click into a no-op.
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
