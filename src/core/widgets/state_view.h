#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace tavrel {

// What stands in for a list or a value that cannot be shown (nothing there, a failure):
// a column of a symbol, texts and perhaps a button, centred in whatever room the view
// gets. Its texts take one line each up to a comfortable reading width and wrap beyond
// it. It asks for the height its column needs at the width it is given, so that a
// scrolling page gives it all of it; where it gets less, the column scrolls within the
// view, so that no text is ever cut off.
class StateView : public QWidget {
    Q_OBJECT
public:
    explicit StateView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The height the column needs at `width`.
    int columnHeight(int width) const;
    // Where the column scrolls when the view is lower than the column.
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;

    // Adds `widget` under what the column holds: a text spans the column (and centres
    // its lines itself), anything else is given its own width, centred.
    void addToColumn(QWidget* widget, Qt::Alignment alignment = {});
    void addSpaceToColumn(int height);

private:
    class Column;

    QScrollArea* m_scroll = nullptr;
    Column* m_column = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace tavrel
