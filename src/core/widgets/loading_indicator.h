#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace tavrel {

// An endlessly turning arc, drawn in the theme's primary colour; it only turns while
// shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_timer = nullptr;
    int m_angle = 0;
};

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
