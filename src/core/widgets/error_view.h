#pragma once

#include "core/widgets/state_view.h"

#include <functional>

class QLabel;
class QPushButton;

namespace tavrel {

// A value that failed to load: error symbol, the heading "Fehler", the message and a
// button "Erneut versuchen" that runs `onRetry` (as a rule, the screen invalidates the
// provider that failed). A long message shows whole (see StateView).
class ErrorView : public StateView {
    Q_OBJECT
public:
    ErrorView(const QString& message, std::function<void()> onRetry, QWidget* parent = nullptr);

    QString message() const;
    QPushButton* retryButton() const { return m_retry; }

private:
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace tavrel
