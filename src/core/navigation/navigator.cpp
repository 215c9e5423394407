#include "core/navigation/navigator.h"

#include "core/theme/app_theme.h"
#include "core/theme/widget_theme.h"
#include "core/widgets/eliding_label.h"
#include "core/widgets/keyboard_focus.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPointer>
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
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new PopupTakesEscape(this));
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

void Navigator::noteDialogOpener()
{
    // The window's own focus: the application's may already be in the dialog.
    QWidget* focused = window()->focusWidget();
    if (focused && !isAncestorOf(focused))
        focused = nullptr;
    Page* page = current();
    m_opener = {page, focused, page && focused ? focusPath(page, focused) : QStringList()};
}

void Navigator::returnFocusAfterDialog()
{
    Page* page = m_opener.page;
    if (!m_opener.pending || m_blocked || !page || page != current() || !page->isVisible())
        return;
    // Once the caller has gone on and the window is active again, the focus is the user's.
    if (m_opener.callerDone && isActiveWindow())
        m_opener.pending = false;
    QWidget* now = window()->focusWidget();
    if (now == m_opener.control && takesFocusBack(now))
        return;
    // The screen put the focus on another of its controls itself.
    if (takesFocusBack(now) && page->isAncestorOf(now) && now != m_opener.control)
        return;
    giveFocusBack(page, m_opener.control, m_opener.path, true);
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
