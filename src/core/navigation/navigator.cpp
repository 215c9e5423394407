#include "core/navigation/navigator.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/keyboard_focus.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// While a popup is open (a drop-down's list, a completer, a menu), Escape is its own: it
// closes that popup and must not reach the window's Escape, which would leave the screen
// beneath it. Qt hands the key to a shortcut first unless the focused widget claims it,
// and a drop-down's list does not claim it where the focus sits in it. The other way
// back, Alt+Left, waits for the popup to close as well.
class PopupTakesEscape final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        const bool back = key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier;
        if (!escape && !back)
            return false;
        event->accept(); // delivered to the popup as a key press
        return true;
    }
};

bool takesFocusBack(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled();
}

// Back to `before` when it can take the focus, else to the control now at `path` below
// `page` (one the page rebuilt), else (with `orFirstField`) to the page's first field,
// else to the page itself.
void giveFocusBack(Page* page, QWidget* before, const QStringList& path, bool orFirstField)
{
    if (takesFocusBack(before))
        before->setFocus(Qt::OtherFocusReason);
    else if (!restoreFocus(page, path) && !(orFirstField && focusFirstField(page)))
        page->setFocus(Qt::OtherFocusReason);
}

// The control a click on `receiver` is meant for: the receiver or the nearest of its
// parents below `top` that the keyboard reaches, whether or not a click focuses it.
QWidget* clickedControl(QWidget* receiver, const QWidget* top)
{
    for (QWidget* widget = receiver; widget && widget != top; widget = widget->parentWidget())
        if ((widget->focusPolicy() & Qt::TabFocus) != 0)
            return widget;
    return nullptr;
}

} // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground, true);
    m_titleBar->setMinimumHeight(52);
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(8, 4, 8, 4);

    m_leadingSlot = new QHBoxLayout;
    m_back = new QToolButton(m_titleBar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setText(QStringLiteral("←"));
    m_back->setToolTip(QStringLiteral("Zurück"));
    m_back->setAutoRaise(true);
    connect(m_back, &QToolButton::clicked, this, &Navigator::pop);
    m_leadingSlot->addWidget(m_back);
    bar->addLayout(m_leadingSlot);
    m_leadingActionsSlot = new QHBoxLayout;
    bar->addLayout(m_leadingActionsSlot);

    // A page's title may come from a file (a delegate's name): it is cut to the bar
    // rather than widening the window.
    m_title = new ElidingLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    bar->addWidget(m_title, 1);

    m_actionsSlot = new QHBoxLayout;
    bar->addLayout(m_actionsSlot);
    layout->addWidget(m_titleBar);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &Navigator::pop);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(new PopupTakesEscape(this));
        // Clicks and keys anywhere, for the control a dialog was opened from.
        application->installEventFilter(this);
    }
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, &Navigator::followFocus);
    auto* back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(back, &QShortcut::activated, this, &Navigator::pop);
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, [this] {
        if (Page* page = current())
            page->refresh();
    });
}

void Navigator::push(Page* page)
{
    if (Page* below = current()) {
        QWidget* focused = QApplication::focusWidget();
        below->m_returnFocus = focused && isAncestorOf(focused) ? focused : nullptr;
        below->m_returnFocusPath = focusPath(below);
    }
    page->m_navigator = this;
    // What the user did on the page below opens no dialog on this one.
    m_acted = nullptr;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    connect(page, &Page::chromeChanged, this, [this, page] {
        if (page == current())
            updateChrome();
    });
    updateChrome();
    // Tab goes through the new page in reading order, from its first field.
    orderTabsByReading(page);
    if (page->isVisible()
        && (page->openingFocus() != Page::OpeningFocus::firstField || !focusFirstField(page)))
        page->setFocus(Qt::OtherFocusReason);
    Q_EMIT currentChanged(page);
}

void Navigator::pop()
{
    if (m_stack->count() <= 1)
        return;
    QWidget* top = m_stack->widget(m_stack->count() - 1);
    m_acted = nullptr;
    m_stack->removeWidget(top);
    top->hide();
    top->deleteLater();
    m_stack->setCurrentIndex(m_stack->count() - 1);
    updateChrome();
    // Back where the user was before the page was opened (the tile that opened it).
    if (Page* page = current(); page && page->isVisible())
        giveFocusBack(page, page->m_returnFocus, page->m_returnFocusPath, false);
    Q_EMIT currentChanged(current());
}

bool Navigator::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
        m_blocked = true;
        noteDialogOpener();
        break;
    case QEvent::WindowUnblocked:
        m_blocked = false;
        m_opener.pending = true;
        m_opener.callerDone = false;
        m_opener.inputs = m_inputs;
        returnFocusAfterDialog();
        // Once more when the caller has done what follows the dialog.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_opener.callerDone = true;
                returnFocusAfterDialog();
            },
            Qt::QueuedConnection);
        break;
    case QEvent::WindowActivate:
        returnFocusAfterDialog();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType())
            noteClick(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->position());
        break;
    case QEvent::KeyPress:
        if (watched->isWidgetType())
            noteKeyPress(static_cast<QWidget*>(watched));
        break;
    case QEvent::Wheel:
        // The user scrolled the page: it stays where they took it.
        if (watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched)))
            ++m_inputs;
        break;
    case QEvent::EnabledChange:
    case QEvent::Show:
        // The control that opened the dialog is back from the screen's work.
        if (m_opener.pending && watched == m_opener.control.data())
            QMetaObject::invokeMethod(this, &Navigator::returnFocusAfterDialog, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Navigator::noteClick(QWidget* receiver, const QPointF& position)
{
    // A press the widget under it left to its parent was noted at that widget.
    if (!isAncestorOf(receiver) || receiver->childAt(position.toPoint()))
        return;
    ++m_inputs;
    if (QWidget* control = clickedControl(receiver, this); control && control->isEnabled())
        noteAct(control);
}

void Navigator::noteKeyPress(QWidget* receiver)
{
    // Only where the key went first, not the parents it was passed on to.
    if (receiver != QApplication::focusWidget() || !isAncestorOf(receiver))
        return;
    ++m_inputs;
    noteAct(receiver);
}

void Navigator::followFocus(QWidget* old, QWidget* now)
{
    if (!now || !isAncestorOf(now))
        return;
    if (old && isAncestorOf(old) && !takesFocusBack(old)) {
        // Qt moved the focus on from a control that was disabled or hidden under it.
        m_movedOnTo = now;
        return;
    }
    // Coming back from another window (a dialog) is no move within this one.
    if (m_placingFocus || !old || !isAncestorOf(old))
        return;
    noteAct(now);
}

void Navigator::noteAct(QWidget* control)
{
    m_acted = control;
    m_focusAtAct = window()->focusWidget();
}

void Navigator::noteDialogOpener()
{
    Page* page = current();
    // The window's own focus: the application's may already be in the dialog.
    QWidget* focused = window()->focusWidget();
    if (focused && !isAncestorOf(focused))
        focused = nullptr;
    // The control of the last act, unless the focus was moved elsewhere since (other than
    // by Qt from a disabled control, or by the navigator after an earlier dialog): then
    // the window's focus, as when the screen moved it while the window was inactive.
    const bool onPage = page && m_acted && (page->isAncestorOf(m_acted) || m_titleBar->isAncestorOf(m_acted));
    const bool focusSinceAct = focused && focused != m_acted && focused != m_focusAtAct && focused != m_movedOnTo
                               && focused != m_opener.placed;
    QWidget* control = onPage && !focusSinceAct ? m_acted.data() : focused;
    // A dialog that follows another one (a password, then where to save) before the user
    // did anything keeps the page as it was before the first.
    QList<ScrollPosition> scrolled;
    if (m_opener.pending && m_opener.page == page && m_opener.inputs == m_inputs) {
        scrolled = m_opener.scrolled;
    } else if (page) {
        for (QScrollArea* area : page->findChildren<QScrollArea*>())
            scrolled.append({area, area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()});
    }
    m_opener = {page, control, page && control ? focusPath(page, control) : QStringList(), focused, nullptr,
                scrolled};
    m_movedOnTo = nullptr;
}

void Navigator::returnFocusAfterDialog()
{
    Page* page = m_opener.page;
    if (!m_opener.pending || m_blocked || !page || page != current() || !page->isVisible())
        return;
    // The user has gone on since the dialog ended: the focus is theirs.
    if (m_inputs != m_opener.inputs) {
        m_opener.pending = false;
        return;
    }
    QWidget* control = m_opener.control;
    // Still there but disabled or hidden: the screen is at work with the dialog's answer,
    // and the focus goes back once it is done.
    const bool busy = control && isAncestorOf(control) && !takesFocusBack(control);
    // Once the caller has gone on and the window is active again, the focus is the user's.
    if (m_opener.callerDone && isActiveWindow() && !busy)
        m_opener.pending = false;
    QWidget* now = window()->focusWidget();
    if (now == control && takesFocusBack(now))
        return;
    // Waiting for the control where the focus was put meanwhile.
    if (busy && now && now == m_opener.placed)
        return;
    // The screen put the focus on another of its controls itself: not where it was when
    // the dialog came up, where Qt moved it on to or where it was put back meanwhile.
    const bool leftOver = now == m_opener.focusAtOpening || now == m_opener.placed || now == m_movedOnTo;
    if (takesFocusBack(now) && page->isAncestorOf(now) && now != control && !leftOver)
        return;
    giveFocusBackAfterDialog();
}

void Navigator::giveFocusBackAfterDialog()
{
    {
        const QScopedValueRollback placing(m_placingFocus, true);
        giveFocusBack(m_opener.page, m_opener.control, m_opener.path, true);
    }
    m_opener.placed = window()->focusWidget();
    // Giving the focus to a control may scroll its page to it (as the keyboard's focus
    // ring does): the page stays as the user saw it when the dialog opened.
    for (const ScrollPosition& position : std::as_const(m_opener.scrolled)) {
        if (!position.area)
            continue;
        position.area->horizontalScrollBar()->setValue(position.horizontal);
        position.area->verticalScrollBar()->setValue(position.vertical);
    }
}

Page* Navigator::current() const
{
    return qobject_cast<Page*>(m_stack->currentWidget());
}

int Navigator::depth() const
{
    return m_stack->count();
}

Page* Navigator::pageAt(int index) const
{
    return qobject_cast<Page*>(m_stack->widget(index));
}

Navigator* Navigator::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return nav;
    return nullptr;
}

void Navigator::updateChrome()
{
    Page* page = current();
    qDeleteAll(m_actionButtons);
    m_actionButtons.clear();
    // A leading widget of an earlier page stays owned by its page but leaves the bar.
    for (int i = m_leadingSlot->count() - 1; i >= 0; --i) {
        QWidget* w = m_leadingSlot->itemAt(i)->widget();
        if (w && w != m_back) {
            m_leadingSlot->removeWidget(w);
            w->hide();
        }
    }
    if (!page) {
        m_title->clear();
        return;
    }
    m_title->setText(page->title());
    QWidget* leading = page->leadingWidget();
    m_back->setVisible(!leading && depth() > 1);
    if (leading) {
        m_leadingSlot->addWidget(leading);
        leading->show();
    }
    // Tab goes along the bar as it reads, before the page below it.
    QWidget* before = leading ? leading : m_back;
    const auto addButtons = [this, &before](const QList<QAction*>& actions, QHBoxLayout* slot) {
        for (QAction* action : actions) {
            auto* button = new QToolButton(m_titleBar);
            button->setDefaultAction(action);
            button->setAutoRaise(true);
            if (action->menu())
                button->setPopupMode(QToolButton::InstantPopup);
            // A page may give its action a symbol later (once its data is there): the
            // button shows the symbol from then on, not the text.
            const auto showSymbolOrText = [button, action] {
                button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly
                                                                   : Qt::ToolButtonIconOnly);
            };
            showSymbolOrText();
            connect(action, &QAction::changed, button, showSymbolOrText);
            slot->addWidget(button);
            m_actionButtons << button;
            QWidget::setTabOrder(before, button);
            before = button;
        }
    };
    addButtons(page->titleBarLeadingActions(), m_leadingActionsSlot);
    addButtons(page->titleBarActions(), m_actionsSlot);
    // Every bar by one rule: the page's theme gives the shade of its accent that its
    // title and symbols read on; the focus ring on the bar takes the colour of its text.
    theme::setStyleSheet(m_titleBar, [bar = m_titleBar, page = QPointer<Page>(page)](const ThemeData& fallback) {
        const ThemeData& look = page ? theme::of(page) : fallback;
        bar->setProperty("focusRingColor", look.titleBarText);
        return QStringLiteral("QWidget#titleBar { background: %1; } QWidget#titleBar QLabel, "
                              "QWidget#titleBar QToolButton { color: %2; }")
            .arg(cssColor(look.titleBarBackground), cssColor(look.titleBarText));
    });
}

} // namespace tavrel
