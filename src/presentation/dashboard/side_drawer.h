#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrel {

// A panel that slides over the left edge of its host, with a dimmed scrim over the rest;
// a click on the scrim or Escape closes it. While it is open the keyboard stays in the
// panel (Tab goes round its controls, starting at the first); closed, the focus goes
// back to where it was.
class SideDrawer : public QWidget {
    Q_OBJECT
public:
    explicit SideDrawer(QWidget* host);

    // Takes ownership of the panel.
    void setPanel(QWidget* panel, int width);
    QWidget* panel() const { return m_panel; }

    void openDrawer();
    void closeDrawer();
    bool isOpen() const { return m_open; }

Q_SIGNALS:
    void openChanged(bool open);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();

    QWidget* m_panel = nullptr;
    int m_width = 300;
    bool m_open = false;
    QPointer<QWidget> m_focusBefore;
};

} // namespace tavrel
