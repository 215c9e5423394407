#pragma once

// The strip of notices along the bottom edge of a window (SnackBarUtils puts the
// coloured notices of the screens into it; tests read it).

#include <QColor>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>

class QEvent;
class QLabel;
class QObject;
class QPushButton;
class QTimer;

namespace tavrel {

// A button on a notice ("Öffnen"); using it ends the notice.
struct NoticeAction {
    QString label;
    std::function<void()> run;
};

// The strip along the bottom edge of a window that shows notices. Each window gets one
// on its first notice. Notices queue up: the next one appears when the current one has
// run its display time, none replaces another. While a notice shows, the window's
// content gives up the strip's height at its bottom, so that the notice covers none of
// its controls (the add button at the bottom corner of a list, say).
class NoticeHost : public QWidget {
    Q_OBJECT
public:
    // The host of the window holding `widget`, made on first use.
    static NoticeHost* forWindowOf(QWidget* widget);
    // The host of the window holding `widget`, or null when none was made yet.
    static NoticeHost* existingFor(const QWidget* widget);

    // `displayMs`: how long this notice stays (the plain short notices use less); 0 keeps
    // it until the user closes it or uses its action.
    void enqueue(const QString& message, const QColor& background, int displayMs = displayTimeMs(),
                 std::optional<NoticeAction> action = std::nullopt);

    bool isShowingNotice() const { return m_showing; }
    QString currentMessage() const;
    QColor currentBackground() const;
    // How long the current notice stays, in milliseconds (0 when none is shown).
    int currentDisplayTimeMs() const;
    // Messages waiting behind the current one, in the order they will appear.
    QStringList pendingMessages() const;
    // The label of the current notice's action, empty when it has none.
    QString currentActionLabel() const;
    // Uses the current notice's action, as its button does.
    void triggerCurrentAction();

    // Ends the current notice now; the next waiting one follows at once.
    void dismissCurrent();

    // The display time of every notice (4 s, the usual time of such notices).
    static int displayTimeMs();

Q_SIGNALS:
    void noticeShown(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NoticeHost(QWidget* window);
    void showNext();
    void place();
    // The window's content keeps clear of the strip while a notice shows.
    void keepContentClear(int height);
    void releaseContent();

    struct Notice {
        QString message;
        QColor background;
        int displayMs = 0;
        std::optional<NoticeAction> action;
    };
    QLabel* m_label = nullptr;
    QPushButton* m_actionButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTimer* m_timer = nullptr;
    std::deque<Notice> m_queue;
    Notice m_current;
    bool m_showing = false;
    // The margins of the window's content before it made room for a notice.
    std::optional<QMargins> m_contentMargins;
};

} // namespace tavrel
