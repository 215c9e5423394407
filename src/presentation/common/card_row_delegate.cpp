#include "presentation/common/card_row_delegate.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace tavrel {

QRect CardRowDelegate::cardRect(const QRect& rowRect)
{
    return rowRect.adjusted(0, 0, 0, -kGap);
}

QList<QPair<CardButton, QRect>> CardRowDelegate::placeButtons(const QList<CardButton>& buttons,
                                                              const QRect& rowRect)
{
    const QRect card = cardRect(rowRect);
    QList<QPair<CardButton, QRect>> placed;
    int right = card.right() - kPadding + 1;
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        placed.prepend({*it, QRect(right - kButton, card.center().y() - kButton / 2, kButton, kButton)});
        right -= kButton;
    }
    return placed;
}

QRect CardRowDelegate::paintCard(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QList<CardButton>& buttons) const
{
    const ThemeData& look = theme::of(qobject_cast<const QWidget*>(option.widget));
    const QRect card = cardRect(option.rect);
    QPainterPath path;
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QColor fill = look.surface;
    if (option.state & QStyle::State_MouseOver)
        fill = look.isDark() ? fill.lighter(130) : fill.darker(104);
    painter->fillPath(path, fill);
    painter->setPen(QPen(look.divider, 1));
    painter->drawPath(path);

    const auto placed = placeButtons(buttons, option.rect);
    for (const auto& [button, rect] : placed) {
        const QPixmap pm = icons::pixmap(button.icon, button.color, 22, painter->device()->devicePixelRatioF());
        painter->drawPixmap(rect.center() - QPoint(11, 11), pm);
    }
    const int textRight = placed.isEmpty() ? card.right() - kPadding : placed.first().second.left() - 8;
    return QRect(card.left() + kPadding + 4, card.top() + kPadding, textRight - card.left() - kPadding - 4,
                 card.height() - 2 * kPadding);
}

bool CardRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint pos = mouse->position().toPoint();
    if (!cardRect(option.rect).contains(pos))
        return false;
    for (const auto& [button, rect] : placeButtons(cardButtons(index), option.rect)) {
        if (rect.contains(pos)) {
            Q_EMIT cardButtonClicked(index.row(), button.action);
            return true;
        }
    }
    Q_EMIT cardActivated(index.row());
    return true;
}

bool CardRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        for (const auto& [button, rect] : placeButtons(cardButtons(index), option.rect)) {
            if (rect.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), button.tooltip, view, rect);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void showAsCards(QListView* list, QAbstractItemModel* model, CardRowDelegate* delegate)
{
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setUniformItemSizes(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: 4px 16px 16px 16px; }"));
}

} // namespace tavrel
