/*
 * Lays rows out one below the other and lets the user reorder them by dragging a DragHandle or
 * pressing Up or Down on it. The column itself never rearranges its rows: moveRow only reports a
 * move through onReorder. addRow tells each handle its column and index, and the handle forwards
 * press, move and release to beginDrag, dragTo and endDrag. During a drag a faded picture of the
 * row floats over the window, a thin indicator marks the gap under the pointer and a closed-hand
 * override cursor is pushed; endDrag or the destructor pops that cursor again.
 */
#include "presentation/dashboard/reorderable_column.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrel {

DragHandle::DragHandle(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("dragHandle"));
    theme::setPixmap(this, IconKind::dragHandle, &ThemeData::mutedText, 22);
    setFixedSize(32, 32);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Zum Verschieben ziehen (oder Pfeil hoch/runter)"));
    setAccessibleName(QStringLiteral("Verschieben"));
    // StrongFocus lets the grip take Tab focus, so keyPressEvent can receive the arrow keys at
    // all.
    setFocusPolicy(Qt::StrongFocus);
}

void DragHandle::keyPressEvent(QKeyEvent* event)
{
    // Only bare Up or Down is handled; any modifier, or a handle not yet added to a column, leaves
    // the key to QLabel. At the edges, Up on row 0 asks for gap -1 and Down on the last row for
    // count + 1, and moveRow rejects both.
    if (m_column && event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        event->accept();
        // Gaps count the places before the row is taken out: one up is the gap before
        // the row above, one down the gap after the row below.
        m_column->moveRow(m_row, event->key() == Qt::Key_Up ? m_row - 1 : m_row + 2);
        return;
    }
    QLabel::keyPressEvent(event);
}

void DragHandle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_column) {
        // The global position lets the column work out where inside the row the pointer grabbed
        // it.
        m_column->beginDrag(m_row, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void DragHandle::mouseMoveEvent(QMouseEvent* event)
{
    // Moves only count while the left button is held; plain hovering goes on to QLabel.
    if (m_column && (event->buttons() & Qt::LeftButton)) {
        m_column->dragTo(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QLabel::mouseMoveEvent(event);
}

void DragHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_column) {
        m_column->endDrag(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

ReorderableColumn::ReorderableColumn(int spacing, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reorderableColumn"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // The indicator is a child of the column but is never put into the layout, so dragTo can place
    // it freely between the rows.
    m_indicator = new QWidget(this);
    m_indicator->setObjectName(QStringLiteral("dropIndicator"));
    m_indicator->setAttribute(Qt::WA_StyledBackground, true);
    theme::setStyleSheet(m_indicator, [](const ThemeData& look) {
        return QStringLiteral("QWidget#dropIndicator { background-color: %1; border-radius: 1px; }")
            .arg(cssColor(look.primary));
    });
    m_indicator->hide();
}

ReorderableColumn::~ReorderableColumn()
{
    // A drag cut short (the column rebuilt under it) leaves no cursor or picture behind.
    if (m_dragRow >= 0)
        QApplication::restoreOverrideCursor();
    // The ghost is a child of the window, not of the column, so it would outlive the column
    // without this. The QPointer is null if the ghost has already been deleted.
    delete m_ghost;
}

void ReorderableColumn::addRow(QWidget* row, DragHandle* handle)
{
    handle->m_column = this;
    // The index is the row count before appending, so handles are numbered 0, 1, 2… in the order
    // the rows were added, and the number stays fixed.
    handle->m_row = m_rows.size();
    m_rows << row;
    m_layout->addWidget(row);
}

int ReorderableColumn::gapAt(int y) const
{
    // Counts the rows whose vertical centre lies above y. For example, with rows centred at 20, 60
    // and 100, y = 70 gives gap 2, between the second and third row. The dragged row counts like
    // any other, which matches the rule that gaps are counted before the row is taken out.
    int gap = 0;
    for (QWidget* row : m_rows)
        if (row->geometry().center().y() < y)
            ++gap;
    return gap;
}

void ReorderableColumn::moveRow(int oldIndex, int gap)
{
    // Gap count (after the last row) is allowed; anything else outside 0..count is dropped.
    if (oldIndex < 0 || oldIndex >= m_rows.size() || gap < 0 || gap > m_rows.size())
        return;
    // Both gaps next to the row leave it where it is. For row 2 these are gaps 2 and 3, so a drop
    // there reports nothing.
    if (gap == oldIndex || gap == oldIndex + 1)
        return;
    if (onReorder)
        onReorder(oldIndex, gap);
}

void ReorderableColumn::beginDrag(int row, const QPoint& globalPos)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_dragRow = row;
    QWidget* dragged = m_rows[row];
    // This keeps the point of the row that was grabbed under the pointer while the ghost moves.
    m_grabOffset = dragged->mapFromGlobal(globalPos);
    // A translucent picture of the row follows the pointer over the whole window.
    QLabel* ghost = new QLabel(window());
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPixmap picture = dragged->grab();
    QPixmap faded(picture.size());
    // The copy keeps the grab's device pixel ratio so the ghost draws at the row's size on
    // high-density screens.
    faded.setDevicePixelRatio(picture.devicePixelRatio());
    faded.fill(Qt::transparent);
    {
        QPainter painter(&faded);
        painter.setOpacity(0.75);
        painter.drawPixmap(0, 0, picture);
    }
    ghost->setPixmap(faded);
    ghost->resize(dragged->size());
    m_ghost = ghost;
    // The ghost is placed, and the indicator shown, before the ghost appears, so it shows up under
    // the pointer and not at the window's corner.
    dragTo(globalPos);
    ghost->show();
    ghost->raise();
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
}

void ReorderableColumn::dragTo(const QPoint& globalPos)
{
    if (m_dragRow < 0)
        return;
    if (m_ghost)
        m_ghost->move(m_ghost->parentWidget()->mapFromGlobal(globalPos) - m_grabOffset);
    const int gap = gapAt(mapFromGlobal(globalPos).y());
    int y = 0;
    if (gap < m_rows.size())
        y = m_rows[gap]->geometry().top() - m_layout->spacing() / 2 - 1;
    else if (!m_rows.isEmpty())
        y = m_rows.last()->geometry().bottom() + m_layout->spacing() / 2;
    m_indicator->setGeometry(0, qMax(0, y), width(), 3);
    m_indicator->show();
    m_indicator->raise();
}

void ReorderableColumn::endDrag(const QPoint& globalPos)
{
    if (m_dragRow < 0)
        return;
    const int row = m_dragRow;
    // The drag state is cleared before moveRow, so an onReorder handler that rebuilds the column
    // finds no drag running, and the destructor does not restore the cursor a second time.
    m_dragRow = -1;
    m_indicator->hide();
    if (m_ghost)
        m_ghost->deleteLater();
    QApplication::restoreOverrideCursor();
    moveRow(row, gapAt(mapFromGlobal(globalPos).y()));
}

} // namespace tavrel
