#include "core/widgets/empty_state.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/layout_helpers.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {
constexpr int kSymbolSize = 72;
constexpr int kReadingWidth = 420;
constexpr int kMargin = 24;
constexpr int kSpacing = 12;
} // namespace

EmptyState::EmptyState(const QIcon& icon, const QString& title, const QString& message,
                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyState"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kSpacing);
    column->addStretch(1);

    m_symbol = layout::centredImage(this);
    m_symbol->setPixmap(symbolPixmap(icon, devicePixelRatioF()));
    column->addWidget(m_symbol);

    // The texts take the column's whole width and centre their lines in it.
    m_title = layout::centredText(title, this, 20, layout::Weight::bold);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    column->addWidget(m_title);

    m_message = layout::centredText(message, this, 14);
    m_message->setObjectName(QStringLiteral("emptyStateMessage"));
    m_message->setVisible(!message.isEmpty());
    theme::setTextColor(m_message, &ThemeData::mutedText);
    column->addWidget(m_message);
    column->addStretch(1);
}

QString EmptyState::title() const
{
    return m_title->text();
}

void EmptyState::setTitle(const QString& title)
{
    m_title->setText(title);
    updateGeometry();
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
    return icons::tinted(icon, QColor::fromRgba(0xFFBDBDBD), kSymbolSize, devicePixelRatio);
}

int EmptyState::textWidth() const
{
    int widest = 0;
    for (const QLabel* label : {m_title, m_message})
        if (!label->text().isEmpty())
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()) + 2);
    return std::min(widest, kReadingWidth);
}

int EmptyState::heightForWidth(int width) const
{
    const int text = std::max(1, std::min(width - 2 * kMargin, kReadingWidth));
    int height = 2 * kMargin + kSymbolSize + kSpacing + m_title->heightForWidth(text);
    if (!m_message->text().isEmpty())
        height += kSpacing + m_message->heightForWidth(text);
    return height;
}

QSize EmptyState::sizeHint() const
{
    const int width = textWidth() + 2 * kMargin;
    return {width, heightForWidth(width)};
}

QSize EmptyState::minimumSizeHint() const
{
    return sizeHint();
}

void EmptyState::placeColumn(int width)
{
    // A column of the reading width at most, in the middle of whatever room there is.
    const int side = std::max(kMargin, (width - kReadingWidth) / 2);
    layout()->setContentsMargins(side, kMargin, side, kMargin);
}

void EmptyState::resizeEvent(QResizeEvent* event)
{
    placeColumn(width());
    QWidget::resizeEvent(event);
}

} // namespace tavrel
