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

private:
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace tavrel
