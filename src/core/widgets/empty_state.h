#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;

namespace tavrel {

// What a list shows when it has nothing to show: a large light-grey symbol, a title
// and an explanation, centred. It asks for the room its texts need: each text on one
// line up to a comfortable reading width, wrapped beyond it, so that no text is cut
// off or squeezed into a narrow column wherever it is placed.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QIcon& icon, const QString& title, const QString& message,
               QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    // Lists whose empty text depends on what was asked (a search, filters).
    void setTitle(const QString& title);
    // The symbol as drawn.
    QImage symbolImage() const;

    // How the large symbol of an icon is drawn (light grey, 72 units).
    static QPixmap symbolPixmap(const QIcon& icon, qreal devicePixelRatio = 1.0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width of the text column: the longer text on one line, up to the reading width.
    int textWidth() const;
    void placeColumn(int width);

    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace tavrel
