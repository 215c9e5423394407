/*
 * Paints each list row as a rounded card with icon buttons at its right, and turns clicks,
 * tooltips and key presses on the view into cardButtonClicked and cardActivated. placeButtons is
 * the one layout of the buttons, so painting, hit-testing in editorEvent and tooltips in helpEvent
 * agree on where each button is. Where the keyboard is (m_keyRow, m_keyButton, m_keyOnMark) is
 * changed by eventFilter, enterCard and the currentChanged connection, and read by paintCard and
 * paintKeyMarkFocus. None of the keyboard handling works until attachKeyboard has set m_view and
 * installed the filter.
 */
#include "presentation/common/card_row_delegate.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/focus_ring.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace tavrel {

QRect CardRowDelegate::cardRect(const QRect& rowRect)
{
    // The card leaves kGap pixels free at the bottom of the row as the space between cards; a
    // 72-pixel row gives a 60-pixel card.
    return rowRect.adjusted(0, 0, 0, -kGap);
}

QList<QPair<CardButton, QRect>> CardRowDelegate::placeButtons(const QList<CardButton>& buttons,
                                                              const QRect& rowRect)
{
    const QRect card = cardRect(rowRect);
    QList<QPair<CardButton, QRect>> placed;
    // right starts one past the card's inner edge: for a card with right() 399 it is 388, so the
    // last button spans x 348 to 387.
    int right = card.right() - kPadding + 1;
    // Walking from the last button to the first and prepending keeps the result in the input's
    // order while placing each button flush left of the one before, with no gap, centred
    // vertically on the card.
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        placed.prepend({*it, QRect(right - kButton, card.center().y() - kButton / 2, kButton, kButton)});
        right -= kButton;
    }
    return placed;
}

QColor CardRowDelegate::cardFill(const ThemeData& look, bool hovered)
{
    if (!hovered)
        return look.surface;
    // lighter(130) lifts a dark surface noticeably; darker(104) dims a light one only slightly.
    return look.isDark() ? look.surface.lighter(130) : look.surface.darker(104);
}

QRect CardRowDelegate::paintCard(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                 const QList<CardButton>& buttons) const
{
    const ThemeData& look = theme::of(qobject_cast<const QWidget*>(option.widget));
    const QRect card = cardRect(option.rect);
    QPainterPath path;
    // The half-pixel inset keeps the 1-pixel outline inside the card rectangle.
    path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->fillPath(path, cardFill(look, option.state & QStyle::State_MouseOver));
    painter->setPen(QPen(look.divider, 1));
    painter->drawPath(path);

    const auto placed = placeButtons(buttons, option.rect);
    for (const auto& [button, rect] : placed) {
        // Icons are rendered at 22 pixels for the device's pixel ratio and centred in their
        // 40-pixel square by stepping back 11 from its centre.
        const QPixmap pm = icons::pixmap(button.icon, button.color, 22, painter->device()->devicePixelRatioF());
        painter->drawPixmap(rect.center() - QPoint(11, 11), pm);
    }
    // (The view leaves the option's own index unset: the row is `index`.)
    const bool onRow = index.row() == m_keyRow;
    // On the mark, paintKeyMarkFocus draws the focus over it.
    const bool onMark = onRow && m_keyOnMark && keyMark(index, option.rect, option.font);
    // The ring goes round the keyboard's button when m_keyButton indexes one of this row's
    // buttons; otherwise (-1, or more than the row has) it goes round the whole card.
    if (showsKeyboardFocus(option) && !onMark) {
        painter->save();
        painter->setPen(QPen(FocusRing::colorFor(m_view), 2));
        painter->setBrush(Qt::NoBrush);
        // Only the keyboard's own row can ring a button; any other row with State_HasFocus gets
        // the card outline.
        const int part = onRow ? m_keyButton : -1;
        if (part >= 0 && part < placed.size())
            painter->drawEllipse(QRectF(placed[part].second).adjusted(1, 1, -1, -1));
        else
            painter->drawRoundedRect(QRectF(card).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
        painter->restore();
    }
    // Texts end 8 pixels left of the first button, or at the inner padding without buttons, and
    // start 4 pixels inside the padding: a card from x 0 to 399 with two buttons gives texts from
    // x 16, 284 pixels wide.
    const int textRight = placed.isEmpty() ? card.right() - kPadding : placed.first().second.left() - 8;
    return QRect(card.left() + kPadding + 4, card.top() + kPadding, textRight - card.left() - kPadding - 4,
                 card.height() - 2 * kPadding);
}

bool CardRowDelegate::showsKeyboardFocus(const QStyleOptionViewItem& option) const
{
    // All four conditions must hold, so a pointer-only user, or a view without focus, sees no
    // ring.
    return m_view && (option.state & QStyle::State_HasFocus) && m_view->hasFocus() && FocusRing::keyboardInUse();
}

void CardRowDelegate::paintKeyMarkFocus(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // This condition is the complement of the one in paintCard, so the keyboard's row gets either
    // the card or button ring there or this mark ring, provided the subclass calls this.
    if (!m_keyOnMark || index.row() != m_keyRow || !showsKeyboardFocus(option))
        return;
    const std::optional<QRect> mark = keyMark(index, option.rect, option.font);
    if (!mark)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(FocusRing::colorFor(m_view), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(*mark).adjusted(1, 1, -1, -1), 5, 5);
    painter->restore();
}

// By default a card has no mark, so the keyboard reaches only the card and its buttons; runKeyMark
// below does nothing by default.
std::optional<QRect> CardRowDelegate::keyMark(const QModelIndex&, const QRect&, const QFont&) const
{
    return std::nullopt;
}

void CardRowDelegate::runKeyMark(int) {}

void CardRowDelegate::attachKeyboard(QAbstractItemView* view)
{
    m_view = view;
    // The card shows the mark itself, not a ring round the whole list.
    view->setProperty("drawsOwnFocus", true);
    view->installEventFilter(this);
    // Moving to another row puts the keyboard back on the card itself, so a button or mark chosen
    // on one row is not carried to the next.
    if (QItemSelectionModel* selection = view->selectionModel())
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] {
            m_keyButton = -1;
            m_keyOnMark = false;
        });
}

bool CardRowDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The event's type first: the view sends events while it is being destroyed, and
    // reading the guarded pointer then casts what is no longer a view. The view is no
    // editor, so the base class (which would close it as one when it loses the focus)
    // has nothing to do here.
    if (event->type() == QEvent::FocusIn)
        return enterCard(watched, static_cast<QFocusEvent*>(event)->reason());
    // Only key presses on the attached view with a model are handled; everything else passes
    // through to the view.
    if (event->type() != QEvent::KeyPress || watched != m_view || !m_view->model())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return false;
    // A row change not seen by currentChanged, such as before the first key, also restarts the
    // keyboard at the card.
    if (current.row() != m_keyRow) {
        m_keyRow = current.row();
        m_keyButton = -1;
        m_keyOnMark = false;
    }
    const QList<CardButton> buttons = cardButtons(current);
    const bool hasMark = keyMark(current, m_view->visualRect(current), m_view->font()).has_value();
    // A mark the row no longer offers cannot stay chosen.
    m_keyOnMark = m_keyOnMark && hasMark;
    // The stops of the card from left to right: the card itself, its mark, its buttons.
    const int firstButton = hasMark ? 2 : 1;
    const int stops = firstButton + buttons.size();
    // at is the current stop: 0 the card, 1 the mark, then the buttons. With a mark and two
    // buttons there are 4 stops and m_keyButton 1 gives stop 3.
    const int at = m_keyOnMark ? 1 : m_keyButton < 0 ? 0 : m_keyButton + firstButton;
    // moveTo turns a stop back into state: stop 1 means the mark only when there is one, stops
    // from firstButton on are buttons, and only this row is repainted.
    const auto moveTo = [&](int stop) {
        m_keyOnMark = hasMark && stop == 1;
        m_keyButton = stop >= firstButton ? stop - firstButton : -1;
        m_view->viewport()->update(m_view->visualRect(current));
    };
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Tab with Ctrl or Alt is left to Qt's own handling.
    if (tab && m_tabThroughCard && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        const int next = at + (back ? -1 : 1);
        if (next >= 0 && next < stops) {
            moveTo(next);
            return true;
        }
        // Out of the list; it is entered at the card again.
        moveTo(0);
        // Returning false lets Qt move the focus out of the list.
        return false;
    }
    // The remaining keys act only without modifiers; the keypad flag is ignored so keypad arrows
    // and Enter count.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const auto runMark = [&] {
        m_keyOnMark = false; // the mark may go with what it does; the card keeps the focus
        m_view->viewport()->update(m_view->visualRect(current));
        runKeyMark(current.row());
    };
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // At either end the key is still consumed and the row repainted, so the view does not act
        // on it.
        const int next = at + (key->key() == Qt::Key_Right ? 1 : -1);
        if (next >= 0 && next < stops)
            moveTo(next);
        else
            m_view->viewport()->update(m_view->visualRect(current));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Activation follows the stop: the mark, else a valid button, else the card as if clicked
        // beside its buttons.
        if (m_keyOnMark)
            runMark();
        else if (m_keyButton >= 0 && m_keyButton < buttons.size())
            Q_EMIT cardButtonClicked(current.row(), buttons[m_keyButton].action);
        else
            Q_EMIT cardActivated(current.row());
        return true;
    case Qt::Key_Delete:
        // Delete acts only on the mark; otherwise the view gets it.
        if (!m_keyOnMark)
            return false;
        runMark();
        return true;
    default:
        return false;
    }
}

bool CardRowDelegate::enterCard(QObject* watched, Qt::FocusReason reason)
{
    // enterCard always returns false so the focus event still reaches the view.
    if (!m_tabThroughCard || watched != m_view || !m_view->model())
        return false;
    const QModelIndex current = m_view->currentIndex();
    m_keyRow = current.isValid() ? current.row() : -1;
    m_keyButton = -1;
    m_keyOnMark = false;
    // Shift+Tab comes back in reading order: onto the card's last stop.
    if (reason == Qt::BacktabFocusReason && current.isValid()) {
        const QList<CardButton> buttons = cardButtons(current);
        // The last stop is the last button, else the mark; with neither the keyboard stays on the
        // card.
        if (!buttons.isEmpty())
            m_keyButton = int(buttons.size()) - 1;
        else
            m_keyOnMark = keyMark(current, m_view->visualRect(current), m_view->font()).has_value();
    }
    if (current.isValid())
        m_view->viewport()->update(m_view->visualRect(current));
    return false;
}

bool CardRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    // Only the release of a click acts; presses and other events go to the base class.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint pos = mouse->position().toPoint();
    // Clicks in the gap below the card do nothing.
    if (!cardRect(option.rect).contains(pos))
        return false;
    for (const auto& [button, rect] : placeButtons(cardButtons(index), option.rect)) {
        if (rect.contains(pos)) {
            Q_EMIT cardButtonClicked(index.row(), button.action);
            return true;
        }
    }
    // Any other point on the card, its texts included, opens it.
    Q_EMIT cardActivated(index.row());
    return true;
}

bool CardRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    // A tooltip over a button shows the button's text, tied to its rectangle; elsewhere the base
    // class handles the event.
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
    // Mouse tracking lets the view follow the pointer so the hovered card gets its shading.
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: 4px 16px 16px 16px; }"));
    // Comes after setModel, which gives the view the selection model whose currentChanged
    // attachKeyboard connects to.
    delegate->attachKeyboard(list);
}

} // namespace tavrel
