#pragma once

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tavrel {

class ReorderableColumn;

// The grip by which a row of a ReorderableColumn is dragged; from the keyboard, Up and
// Down (with the grip in focus) move the row by one place.
class DragHandle : public QLabel {
    Q_OBJECT
public:
    explicit DragHandle(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class ReorderableColumn;
    QPointer<ReorderableColumn> m_column;
    int m_row = -1;
};

// Rows one below the other that the user reorders by dragging their handles. A drop
// reports the row's old index and the gap it was dropped into, counted as positions
// before the row is removed (0 = before the first row, count = after the last); a drop
// that leaves the order as it was reports nothing. Rows move only within their column.
class ReorderableColumn : public QWidget {
    Q_OBJECT
public:
    ReorderableColumn(int spacing, QWidget* parent = nullptr);
    ~ReorderableColumn() override;

    std::function<void(int oldIndex, int newIndex)> onReorder;

    // Adds a row whose handle (a child of the row) drags it.
    void addRow(QWidget* row, DragHandle* handle);
    int rowCount() const { return m_rows.size(); }
    QWidget* rowAt(int index) const { return m_rows.value(index); }

    // The gap a drop at `y` (this widget's coordinates) lands in.
    int gapAt(int y) const;
    // Moves a row into a gap, as a drop does.
    void moveRow(int oldIndex, int gap);

private:
    friend class DragHandle;
    void beginDrag(int row, const QPoint& globalPos);
    void dragTo(const QPoint& globalPos);
    void endDrag(const QPoint& globalPos);

    QVBoxLayout* m_layout = nullptr;
    QList<QWidget*> m_rows;
    int m_dragRow = -1;
    QPoint m_grabOffset;
    QWidget* m_indicator = nullptr;
    QPointer<QLabel> m_ghost;
};

} // namespace tavrel
