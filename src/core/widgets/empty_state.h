#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;

namespace tavrel {

// What a list shows when it has nothing to show: a large light-grey symbol, a title
// and an explanation, centred.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QIcon& icon, const QString& title, const QString& message,
               QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    // The symbol as drawn.
    QImage symbolImage() const;

    // How the large symbol of an icon is drawn (light grey, 72 units).
    static QPixmap symbolPixmap(const QIcon& icon, qreal devicePixelRatio = 1.0);

private:
    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace tavrel
