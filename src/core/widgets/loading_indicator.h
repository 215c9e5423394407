#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace tavrel {

struct ThemeData;

// An endlessly turning arc, drawn in the theme's primary colour; it only turns while
// shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }
    bool isSpinning() const;
    // The colour it turns on (a theme colour); the arc is then drawn in the primary
    // colour made readable on it. None: the primary colour as it is.
    void setBackdrop(QColor ThemeData::*backdrop) { m_backdrop = backdrop; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer = nullptr;
    int m_angle = 0;
    QColor ThemeData::*m_backdrop = nullptr;
};

// The busy mark of a button: a spinner inside `button`, at its left end and centred in
// its height, that keeps its place when the button changes size. `backdrop` is the
// button's colour while it is busy. Hidden until shown.
Spinner* busyMarkInside(QPushButton* button, QColor ThemeData::*backdrop);

// A value still loading: a spinner with the message (always shown) below it.
class LoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LoadingIndicator(const QString& message, QWidget* parent = nullptr);

    QString message() const;

private:
    QLabel* m_message = nullptr;
};

} // namespace tavrel
