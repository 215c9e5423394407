#pragma once

// A dialog shown as a sheet over the lower part of the window, as wide as the window:
// a drag handle, then a scrolling column for the sheet's content. It opens at a share
// of the window's height and can be dragged between 30% and 85% of it.

#include <QDialog>

class QVBoxLayout;
class QWidget;

namespace tavrel {

class BottomSheet : public QDialog {
    Q_OBJECT
public:
    // `startPercent`: the share of the window's height the sheet opens at; `spacing`:
    // between the rows of the column.
    BottomSheet(QWidget* screen, int startPercent, int spacing);

protected:
    // The scrolling column below the handle, and the widget that holds it.
    QVBoxLayout* sheetColumn() const { return m_column; }
    QWidget* sheetContent() const { return m_content; }

    void showEvent(QShowEvent* event) override;

private:
    int m_startPercent;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace tavrel
