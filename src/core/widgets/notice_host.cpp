#include "core/widgets/notice_host.h"

#include "core/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace tavrel {

namespace {
constexpr auto hostName = "noticeHost";
}

NoticeHost::NoticeHost(QWidget* window) : QWidget(window)
{
    setObjectName(QLatin1String(hostName));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("noticeText"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_label, 1);
    // The action and, on notices that wait for the user, the closing cross.
    auto flatButton = [this, layout](const QString& name, const QString& text, void (NoticeHost::*onClick)()) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        button->hide();
        connect(button, &QPushButton::clicked, this, onClick);
        layout->addWidget(button);
        return button;
    };
    m_actionButton = flatButton(QStringLiteral("noticeAction"), QString(), &NoticeHost::triggerCurrentAction);
    m_closeButton = flatButton(QStringLiteral("noticeClose"), QStringLiteral("\u2715"), &NoticeHost::dismissCurrent);
    m_closeButton->setToolTip(QStringLiteral("Schließen"));

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &NoticeHost::dismissCurrent);

    window->installEventFilter(this);
    hide();
}

NoticeHost* NoticeHost::existingFor(const QWidget* widget)
{
    if (!widget)
        return nullptr;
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

void NoticeHost::enqueue(const QString& message, const QColor& background, int displayMs,
                         std::optional<NoticeAction> action)
{
    m_queue.push_back({message, background, displayMs, std::move(action)});
    if (!m_showing)
        showNext();
}

QString NoticeHost::currentMessage() const
{
    return m_showing ? m_current.message : QString();
}

int NoticeHost::currentDisplayTimeMs() const
{
    return m_showing ? m_current.displayMs : 0;
}

QColor NoticeHost::currentBackground() const
{
    return m_showing ? m_current.background : QColor();
}

QStringList NoticeHost::pendingMessages() const
{
    QStringList result;
    for (const Notice& notice : m_queue)
        result << notice.message;
    return result;
}

QString NoticeHost::currentActionLabel() const
{
    return m_showing && m_current.action ? m_current.action->label : QString();
}

void NoticeHost::triggerCurrentAction()
{
    if (!m_showing || !m_current.action)
        return;
    // The notice ends first: the action may open a window or show another notice.
    const std::function<void()> run = m_current.action->run;
    dismissCurrent();
    if (run)
        run();
}

void NoticeHost::dismissCurrent()
{
    m_timer->stop();
    m_showing = false;
    hide();
    showNext();
    if (!m_showing)
        releaseContent();
}

void NoticeHost::showNext()
{
    if (m_queue.empty())
        return;
    m_current = m_queue.front();
    m_queue.pop_front();
    m_showing = true;
    m_label->setText(m_current.message);
    m_actionButton->setVisible(m_current.action.has_value());
    m_actionButton->setText(m_current.action ? m_current.action->label : QString());
    m_closeButton->setVisible(m_current.displayMs <= 0);
    // White does not read on the light green and orange of the notices: their text
    // takes whichever of white and black reads better.
    setStyleSheet(QStringLiteral("QWidget#noticeHost { background-color: %1; } "
                                 "QLabel#noticeText { color: %2; font-size: 14px; } "
                                 "QPushButton#noticeAction, QPushButton#noticeClose { color: %2; "
                                 "font-weight: bold; border: none; padding: 4px 8px; }")
                      .arg(cssColor(m_current.background), cssColor(textOnFill(m_current.background))));
    place();
    show();
    raise();
    if (m_current.displayMs > 0)
        m_timer->start(m_current.displayMs);
    Q_EMIT noticeShown(m_current.message);
}

void NoticeHost::place()
{
    QWidget* window = parentWidget();
    const int width = window->width();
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
    if (!m_contentMargins)
        m_contentMargins = window->contentsMargins();
    QMargins margins = *m_contentMargins;
    margins.setBottom(margins.bottom() + height);
    if (window->contentsMargins() != margins)
        window->setContentsMargins(margins);
}

void NoticeHost::releaseContent()
{
    if (m_contentMargins)
        parentWidget()->setContentsMargins(*m_contentMargins);
    m_contentMargins.reset();
}

bool NoticeHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_showing)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrel
