#pragma once

// The strip of notices along the bottom edge of a window (SnackBarUtils puts the
// coloured notices of the screens into it; tests read it).

#include <QColor>
#include <QMargins>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QEvent;
class QObject;
class QPushButton;

namespace tavrel {

// A button on a notice ("Öffnen"); using it ends the notice.
struct NoticeAction {
    QString label;
    std::function<void()> run;
};

class NoticeRow;

// The strip along the bottom edge of a window that shows notices. Each window gets one
// on its first notice. A notice shows the moment it is given, at the bottom edge; the
// ones still showing move up above it, each until its own time has run, so the newest
// outcome is never held back behind an older one. A notice that waits for the user
// (display time 0) stays until it is closed or its action used, however many come
// after it: its action stays in reach. The strip holds at most `maxShown()` notices; a
// further one takes the place of the oldest notice that ends by itself, and only when
// all of them wait for the user, of the oldest of those. A notice without action that
// repeats one still shown takes that one's place rather than showing twice. While
// notices show, the window's content gives up the strip's height at its bottom, so
// that no notice covers any of its controls (the add button at the bottom corner of a
// list, say).
class NoticeHost : public QWidget {
    Q_OBJECT
public:
    // The host of the window holding `widget`, made on first use.
    static NoticeHost* forWindowOf(QWidget* widget);
    // The host of the window holding `widget`, or null when none was made yet.
    static NoticeHost* existingFor(const QWidget* widget);

    // Shows the notice now. `displayMs`: how long it stays (the plain short notices use
    // less); 0 keeps it until the user closes it or uses its action.
    void showNotice(const QString& message, const QColor& background, int displayMs = displayTimeMs(),
                    std::optional<NoticeAction> action = std::nullopt);

    bool isShowingNotice() const { return !m_rows.empty(); }
    // Every notice shown, from the top: the oldest first, the newest last.
    QStringList shownMessages() const;

    // The newest notice (the one at the bottom edge): its text, colour, display time in
    // milliseconds and action's label; empty, or 0, when none is shown.
    QString currentMessage() const;
    QColor currentBackground() const;
    int currentDisplayTimeMs() const;
    QString currentActionLabel() const;
    // Uses the newest notice's action, as its button does.
    void triggerCurrentAction();
    // Ends the newest notice now; the others stay.
    void dismissCurrent();

    // The action button and the closing cross of the newest shown notice with the text
    // `message`; null when no such notice shows or it has no such button.
    QPushButton* actionButtonOf(const QString& message) const;
    QPushButton* closeButtonOf(const QString& message) const;

    // The display time of a usual notice (4 s, the usual time of such notices).
    static int displayTimeMs();
    // How many notices the strip shows at most.
    static constexpr int maxShown() { return 3; }

Q_SIGNALS:
    void noticeShown(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NoticeHost(QWidget* window);
    NoticeRow* newest() const { return m_rows.empty() ? nullptr : m_rows.back(); }
    NoticeRow* newestWith(const QString& message) const;
    // Makes room for one more notice: a repeated one and, while the strip is full, the
    // oldest that may go.
    void makeRoomFor(const QString& message, const QColor& background, bool hasAction);
    void trigger(NoticeRow* row);
    void end(NoticeRow* row);
    // Takes `row` out of the strip; false when it was no longer in it.
    bool removeRow(NoticeRow* row);
    void place();
    // The window's content keeps clear of the strip while a notice shows.
    void keepContentClear(int height);
    void releaseContent();

    // The notices shown, from the top.
    std::vector<NoticeRow*> m_rows;
    // The margins of the window's content before it made room for a notice.
    std::optional<QMargins> m_contentMargins;
};

} // namespace tavrel
