#pragma once

#include "core/widgets/icons.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QTimer;
class QVBoxLayout;

namespace tavrel {

// One row of a member card section: the label in grey in a column 120 units wide, the
// value beside it in medium weight, wrapping within the remaining width.
class CardDataRow : public QWidget {
    Q_OBJECT
public:
    CardDataRow(const QString& label, const QString& value, QWidget* parent = nullptr);

    static constexpr int labelWidth = 120;
    // How long the left button must be held for a long press.
    static constexpr int holdDelayMs = 500;

    QString label() const;
    QString value() const;
    QLabel* valueLabel() const { return m_value; }

    // Offers `onCopy` as the long press: holding the left button, or the context-menu
    // action "Kopieren".
    void setCopyAction(std::function<void()> onCopy);
    QAction* copyAction() const { return m_copyAction; }

    // A widget at the right end of the row (the edit pencil of custom fields).
    void addTrailing(QWidget* widget);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QLabel* m_value = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QAction* m_copyAction = nullptr;
    QTimer* m_holdTimer = nullptr;
    QPoint m_pressPos;
    std::function<void()> m_onCopy;
};

// The heading inside the dialogs of the member card.
QLabel* dialogTitle(const QString& text, QWidget* parent);

// A section card of the member card: an icon in the accent colour and the bold title,
// then its rows one below the other.
class CardSection : public QFrame {
    Q_OBJECT
public:
    CardSection(const QString& title, IconKind icon, QWidget* parent = nullptr);

    QString title() const;
    void addRow(QWidget* row);
    // Anything below the rows (the contact buttons).
    void addFooter(QWidget* widget);
    QList<CardDataRow*> rows() const;

private:
    QLabel* m_title = nullptr;
    QVBoxLayout* m_body = nullptr;
};

} // namespace tavrel
