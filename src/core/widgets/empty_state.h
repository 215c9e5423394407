#pragma once

#include "core/widgets/state_view.h"

#include <QIcon>

class QLabel;

namespace tavrel {

// What a list shows when it has nothing to show: a large light-grey symbol, a title
// and an explanation, centred (see StateView: no text is cut off or squeezed into a
// narrow column wherever it is placed).
class EmptyState : public StateView {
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

private:
    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace tavrel
