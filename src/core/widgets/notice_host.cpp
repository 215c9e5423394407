/*
 * Keeps the notices of one window as NoticeRow widgets in a vertical layout on a host widget, a
 * direct child of the window that is found again by its object name. showNotice first makes room,
 * then creates the row, wires its action, cross and timer to trigger and end, appends it to m_rows
 * and the layout, and places the strip at the window's bottom. Every way out goes through
 * removeRow, and end hides the host and gives the window back its margins once m_rows is empty.
 * While rows show, the window's bottom content margin grows by the strip's height, and the host
 * re-places itself on each resize of the window.
 */
#include "core/widgets/notice_host.h"

#include "core/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrel {

namespace {
// The object name by which existingFor finds the host among the window's direct children.
constexpr auto hostName = "noticeHost";
// Between two notices, so that two of one colour read as two.
constexpr int rowGap = 2;
} // namespace

// One notice in the strip: its text, its action, and (on a notice that waits for the
// user) the closing cross; a notice with a display time ends itself when it has run.
class NoticeRow : public QWidget {
public:
    NoticeRow(QWidget* parent, const QString& message, const QColor& background, int displayMs,
              std::optional<NoticeAction> action)
        : QWidget(parent), message(message), background(background), displayMs(displayMs), action(std::move(action))
    {
        setObjectName(QStringLiteral("notice"));
        setAttribute(Qt::WA_StyledBackground, true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        auto* label = new QLabel(message, this);
        label->setObjectName(QStringLiteral("noticeText"));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(label, 1);
        auto flatButton = [this, layout](const QString& name, const QString& text) {
            auto* button = new QPushButton(text, this);
            button->setObjectName(name);
            button->setCursor(Qt::PointingHandCursor);
            button->setFlat(true);
            layout->addWidget(button);
            return button;
        };
        if (this->action)
            actionButton = flatButton(QStringLiteral("noticeAction"), this->action->label);
        // A display time of 0 or less means the notice waits for the user. Only such a notice gets
        // the closing cross, and only a positive time gets a timer.
        if (displayMs <= 0) {
            closeButton = flatButton(QStringLiteral("noticeClose"), QStringLiteral("\u2715"));
            closeButton->setToolTip(QStringLiteral("Schließen"));
        }
        // White does not read on the light green and orange of the notices: their text
        // takes whichever of white and black reads better.
        setStyleSheet(QStringLiteral("QWidget#notice { background-color: %1; } "
                                     "QLabel#noticeText { color: %2; font-size: 14px; } "
                                     "QPushButton#noticeAction, QPushButton#noticeClose { color: %2; "
                                     "font-weight: bold; border: none; padding: 4px 8px; }")
                          .arg(cssColor(background), cssColor(textOnFill(background))));
        if (displayMs > 0) {
            timer = new QTimer(this);
            // The timer is only created here. showNotice connects and starts it, so a row cannot
            // end itself before it is in m_rows.
            timer->setSingleShot(true);
        }
    }

    bool waitsForUser() const { return displayMs <= 0; }

    const QString message;
    const QColor background;
    const int displayMs;
    const std::optional<NoticeAction> action;
    QPushButton* actionButton = nullptr;
    QPushButton* closeButton = nullptr;
    QTimer* timer = nullptr;
};

NoticeHost::NoticeHost(QWidget* window) : QWidget(window)
{
    setObjectName(QLatin1String(hostName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(rowGap);
    // The filter sees the window's resizes, so the strip follows its width and bottom edge.
    window->installEventFilter(this);
    hide();
}

NoticeHost* NoticeHost::existingFor(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Only direct children of the top-level window are searched, so there is one host per window,
    // whichever widget in it asks.
    return widget->window()->findChild<NoticeHost*>(QLatin1String(hostName),
                                                    Qt::FindDirectChildrenOnly);
}

NoticeHost* NoticeHost::forWindowOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (NoticeHost* host = existingFor(widget))
        return host;
    return new NoticeHost(widget->window());
}

int NoticeHost::displayTimeMs()
{
    return 4000;
}

void NoticeHost::showNotice(const QString& message, const QColor& background, int displayMs,
                            std::optional<NoticeAction> action)
{
    // Room is made before the new row exists. This keeps the strip at maxShown rows at most, and
    // the new row cannot be taken for a repeat of itself.
    makeRoomFor(message, background, action.has_value());
    auto* row = new NoticeRow(this, message, background, displayMs, std::move(action));
    if (row->actionButton)
        connect(row->actionButton, &QPushButton::clicked, this, [this, row] { trigger(row); });
    if (row->closeButton)
        connect(row->closeButton, &QPushButton::clicked, this, [this, row] { end(row); });
    if (row->timer) {
        connect(row->timer, &QTimer::timeout, this, [this, row] { end(row); });
        row->timer->start(displayMs);
    }
    m_rows.push_back(row);
    layout()->addWidget(row);
    // Shown before the strip is measured: a hidden notice takes no room in it.
    show();
    row->show();
    raise();
    place();
    Q_EMIT noticeShown(message);
}

void NoticeHost::makeRoomFor(const QString& message, const QColor& background, bool hasAction)
{
    // A notice with an action is never merged. Only rows without an action and with the same text
    // and colour count as repeats, and the older one goes so the new one shows at the bottom.
    if (!hasAction) {
        const auto repeated = std::find_if(m_rows.begin(), m_rows.end(), [&](const NoticeRow* row) {
            return !row->action && row->message == message && row->background == background;
        });
        if (repeated != m_rows.end())
            removeRow(*repeated);
    }
    // With a limit of 3, rows [timed A, waiting B, timed C] lose A, and [waiting A, waiting B,
    // waiting C] lose the front row, A.
    while (int(m_rows.size()) >= maxShown()) {
        const auto passing = std::find_if(m_rows.begin(), m_rows.end(),
                                          [](const NoticeRow* row) { return !row->waitsForUser(); });
        removeRow(passing != m_rows.end() ? *passing : m_rows.front());
    }
}

QStringList NoticeHost::shownMessages() const
{
    QStringList result;
    for (const NoticeRow* row : m_rows)
        result << row->message;
    return result;
}

QString NoticeHost::currentMessage() const
{
    return newest() ? newest()->message : QString();
}

int NoticeHost::currentDisplayTimeMs() const
{
    return newest() ? newest()->displayMs : 0;
}

QColor NoticeHost::currentBackground() const
{
    return newest() ? newest()->background : QColor();
}

QString NoticeHost::currentActionLabel() const
{
    return newest() && newest()->action ? newest()->action->label : QString();
}

void NoticeHost::triggerCurrentAction()
{
    if (NoticeRow* row = newest())
        trigger(row);
}

void NoticeHost::dismissCurrent()
{
    if (NoticeRow* row = newest())
        end(row);
}

NoticeRow* NoticeHost::newestWith(const QString& message) const
{
    // The search runs from the back, so of two notices with one text, the newer one is found.
    const auto found = std::find_if(m_rows.rbegin(), m_rows.rend(),
                                    [&message](const NoticeRow* row) { return row->message == message; });
    return found == m_rows.rend() ? nullptr : *found;
}

QPushButton* NoticeHost::actionButtonOf(const QString& message) const
{
    const NoticeRow* row = newestWith(message);
    return row ? row->actionButton : nullptr;
}

QPushButton* NoticeHost::closeButtonOf(const QString& message) const
{
    const NoticeRow* row = newestWith(message);
    return row ? row->closeButton : nullptr;
}

void NoticeHost::trigger(NoticeRow* row)
{
    if (!row->action)
        return;
    // The notice ends first: the action may open a window or show another notice.
    const std::function<void()> run = row->action->run;
    end(row);
    if (run)
        run();
}

void NoticeHost::end(NoticeRow* row)
{
    // A row can be ended twice, say by its timer and its cross in one pass of the event loop. The
    // second call finds nothing and stops here.
    if (!removeRow(row))
        return;
    if (m_rows.empty()) {
        hide();
        releaseContent();
    } else {
        place();
    }
}

bool NoticeHost::removeRow(NoticeRow* row)
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), row);
    if (found == m_rows.end())
        return false;
    m_rows.erase(found);
    // Stopping the timer keeps it from running out later for a row that is already gone.
    if (row->timer)
        row->timer->stop();
    row->hide();
    layout()->removeWidget(row);
    // Later: it may be its own button's click that ends it.
    row->deleteLater();
    return true;
}

void NoticeHost::place()
{
    QWidget* window = parentWidget();
    const int width = window->width();
    // The rows wrap their text, so with height-for-width the height is measured at the window's
    // full width. A long message in a narrow window gives a taller strip.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                                     : layout()->sizeHint().height();
    setGeometry(0, window->height() - height, width, height);
    keepContentClear(height);
}

void NoticeHost::keepContentClear(int height)
{
    // The window's own margins, not its layout's: a stacked layout or a main window's
    // layout ignores the margins set on it, and every layout lays out within the
    // window's contents rectangle.
    QWidget* window = parentWidget();
    // The margins are saved only on the first call after the strip was empty, so each placing adds
    // the strip's height to those first margins rather than piling up. For example, a bottom of 0
    // and a strip of 60 give 60 however often place runs.
    if (!m_contentMargins)
        m_contentMargins = window->contentsMargins();
    QMargins margins = *m_contentMargins;
    margins.setBottom(margins.bottom() + height);
    // Only a real change is applied, since every resize of the window calls this again.
    if (window->contentsMargins() != margins)
        window->setContentsMargins(margins);
}

void NoticeHost::releaseContent()
{
    if (m_contentMargins)
        parentWidget()->setContentsMargins(*m_contentMargins);
    // Reset, so the next first notice saves the margins as they are at that time.
    m_contentMargins.reset();
}

bool NoticeHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isShowingNotice())
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrel
