/*
 * Arranges keyboard work across Qt widgets. ReadingOrder walks the widgets below a root and lists
 * their Tab stops by layout position, and the public functions use that list to chain setTabOrder,
 * to pick the first input field or to move the focus. Small QObject event filters add behaviours:
 * a dialog ordered and focused on Show, Enter pressing a focused button, Enter submitting a form,
 * and keys passing between a search field and its result list. Each filter is parented to the
 * dialog, form, field or application it serves, so it dies with it. focusPath and restoreFocus
 * encode the focused widget as segments from segmentOf and walk them back after a rebuild, so both
 * sides depend on that one encoding.
 */
#include "core/widgets/keyboard_focus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace tavrel {

namespace {

bool isTabStop(const QWidget* widget)
{
    // Tests only the TabFocus bit, so StrongFocus and WheelFocus widgets, which include it, count
    // as stops too.
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// A depth-first walk collecting Tab stops; m_seen keeps a widget that is reached both through a
// layout and through children() from being listed twice.
class ReadingOrder {
public:
    explicit ReadingOrder(QWidget* root) : m_root(root) {}

    QList<QWidget*> collect()
    {
        // The root is marked seen but never listed, even when it is itself a Tab stop.
        m_seen.insert(m_root);
        visitContent(m_root);
        return m_stops;
    }

private:
    void visitWidget(QWidget* widget)
    {
        // Separate windows parented here keep their own Tab chain and are skipped.
        if (!widget || m_seen.contains(widget) || widget->isWindow())
            return;
        m_seen.insert(widget);
        if (isTabStop(widget)) {
            // A stop ends the descent into its children; only a scroll area goes on into its
            // content.
            m_stops << widget;
            // A scroll area is a stop of its own and holds more.
            if (!qobject_cast<QScrollArea*>(widget))
                return;
        }
        visitContent(widget);
    }

    void visitContent(QWidget* widget)
    {
        // Only the content widget is walked, not the scroll area's viewport or scroll bars.
        if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
            visitWidget(scroll->widget());
            return;
        }
        // The layout comes first, so placed widgets keep layout order; the children() loop then
        // adds only the ones not yet seen, in creation order.
        if (QLayout* layout = widget->layout())
            visitLayout(layout);
        // Widgets outside the layouts (floating buttons, overlays) follow.
        for (QObject* child : widget->children())
            if (auto* childWidget = qobject_cast<QWidget*>(child))
                visitWidget(childWidget);
    }

    void visitItem(QLayoutItem* item)
    {
        if (QWidget* widget = item->widget())
            visitWidget(widget);
        else if (QLayout* inner = item->layout())
            visitLayout(inner);
    }

    void visitLayout(QLayout* layout)
    {
        // Grid items are stored in insertion order, not by position. Example: cells added at
        // (1,0), (0,1), (0,0) are visited as (0,0), (0,1), (1,0). Spans are ignored, so only an
        // item's top-left cell counts, and stable_sort keeps items that share a cell in insertion
        // order.
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            struct Cell {
                int row;
                int column;
                QLayoutItem* item;
            };
            QList<Cell> cells;
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                cells.append({row, column, grid->itemAt(i)});
            }
            std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
                return a.row != b.row ? a.row < b.row : a.column < b.column;
            });
            for (const Cell& cell : cells)
                visitItem(cell.item);
            return;
        }
        // Box and other layouts are taken in their item order.
        for (int i = 0; i < layout->count(); ++i)
            visitItem(layout->itemAt(i));
    }

    QWidget* m_root;
    QSet<QWidget*> m_seen;
    QList<QWidget*> m_stops;
};

// isVisibleTo(root) judges visibility relative to root, so this also works while a dialog is still
// being shown.
bool isReachable(const QWidget* widget, const QWidget* root)
{
    return widget->isEnabled() && widget->isVisibleTo(root);
}

void focusField(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    // As Tab does: what is typed first replaces the text that is there.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->selectAll();
}

// Runs once a dialog is shown: reading order and the first field.
class DialogKeyboardPreparation : public QObject {
public:
    // Parented to the dialog and installed for good, so every Show, not only the first, reorders
    // the Tab chain and refocuses.
    explicit DialogKeyboardPreparation(QDialog& dialog) : QObject(&dialog), m_dialog(dialog)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show) {
            orderTabsByReading(&m_dialog);
            const QWidget* focused = m_dialog.focusWidget();
            // A focused button or list does not count as a field and is replaced; with no input
            // field at all, focusFirstField leaves the focus where it is.
            if (!focused || !isInputField(focused))
                focusFirstField(&m_dialog);
        }
        // Never consumes the event, so the dialog still handles its own Show.
        return false;
    }

private:
    QDialog& m_dialog;
};

bool isEnter(const QKeyEvent* key)
{
    // Keypad Enter carries KeypadModifier; masking it lets both Enter keys count, while
    // Shift+Enter or Ctrl+Enter do not.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterOnButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event)))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // An application filter also sees the event as it propagates to parents; acting only on
        // the focused button itself keeps it to one click.
        if (!button || button != QApplication::focusWidget())
            return false;
        // A choice (a tick box, a radio button, a colour of a palette) leaves Enter to
        // the form it is in.
        const bool pushed = qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button);
        // Example: a QCheckBox is checkable and not a push or tool button, so Enter passes on; a
        // checkable QToolButton is still clicked.
        if (!pushed && button->isCheckable())
            return false;
        button->click();
        // Consuming the key keeps the dialog's default button from firing as well.
        return true;
    }
};

class EnterSubmits : public QObject {
public:
    EnterSubmits(QWidget* form, QAbstractButton* submit, std::function<bool()> ready)
        : QObject(form), m_form(form), m_submit(submit), m_ready(std::move(ready))
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the form only, so it sees just the key presses that the focused descendant
        // passed on to the form.
        if (watched != m_form || event->type() != QEvent::KeyPress)
            return false;
        if (!isEnter(static_cast<QKeyEvent*>(event)))
            return false;
        QWidget* focused = QApplication::focusWidget();
        // Keeps Enter from acting when the focus is in another window.
        if (!focused || (focused != m_form && !m_form->isAncestorOf(focused)))
            return false;
        if (qobject_cast<QTextEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused))
            return false;
        if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
            button->click();
            return true;
        }
        // An empty ready function means no extra condition; a deleted submit button reads as null
        // through QPointer and blocks submitting.
        if (!m_submit || !m_submit->isEnabled() || !m_submit->isVisibleTo(m_form) || (m_ready && !m_ready()))
            return false;
        m_submit->click();
        return true;
    }

private:
    QWidget* m_form;
    QPointer<QAbstractButton> m_submit;
    std::function<bool()> m_ready;
};

class SearchLeadsIntoList : public QObject {
public:
    SearchLeadsIntoList(QLineEdit* search, QAbstractItemView* results, std::function<void(int row)> take)
        : QObject(search), m_search(search), m_results(results), m_take(std::move(take))
    {
        search->installEventFilter(this);
        results->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once the list is gone, no key is intercepted.
        if (event->type() != QEvent::KeyPress || !m_results)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == m_search)
            return fromSearch(key->key(), enter);
        if (watched == m_results)
            return fromResults(key, enter);
        return false;
    }

private:
    int rows() const
    {
        // Counts only the rows directly under rootIndex; a hidden list counts as empty, so keys
        // stay with the field.
        return m_results->isVisible() && m_results->model() ? m_results->model()->rowCount(m_results->rootIndex()) : 0;
    }

    void enterResults()
    {
        m_results->setFocus(Qt::TabFocusReason);
        m_results->setCurrentIndex(m_results->model()->index(0, 0, m_results->rootIndex()));
    }

    bool fromSearch(int key, bool enter)
    {
        const int count = rows();
        if (count == 0)
            return false;
        if (key == Qt::Key_Down) {
            enterResults();
            return true;
        }
        if (!enter)
            return false;
        // One result is taken at once with row 0; several move the focus into the list instead.
        if (count == 1)
            m_take(0);
        else
            enterResults();
        return true;
    }

    bool fromResults(QKeyEvent* key, bool enter)
    {
        const QModelIndex current = m_results->currentIndex();
        // Enter in the results is consumed even with no current row, so it never reaches a default
        // button.
        if (enter) {
            if (current.isValid())
                m_take(current.row());
            return true;
        }
        // Up from the first row, or with none current, returns to the field; elsewhere Up moves
        // within the list as usual.
        if (key->key() == Qt::Key_Up && (!current.isValid() || current.row() == 0)) {
            m_search->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        const QString text = key->text();
        // Printable, non-space characters go on into the field at its cursor; deselecting first
        // keeps them from replacing selected text. Space is left to the list.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace()) {
            m_search->setFocus(Qt::OtherFocusReason);
            m_search->deselect();
            m_search->insert(text);
            return true;
        }
        return false;
    }

    QPointer<QLineEdit> m_search;
    QPointer<QAbstractItemView> m_results;
    std::function<void(int)> m_take;
};

// A segment is "class|objectName|n", where n counts earlier siblings of exactly the same class and
// name. Example: the third unnamed QLineEdit under one parent gives "QLineEdit||2"; a subclass
// never matches its base.
QString segmentOf(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    int index = 0;
    if (parent) {
        for (const QObject* sibling : parent->children()) {
            if (sibling == widget)
                break;
            if (sibling->isWidgetType() && sibling->metaObject() == widget->metaObject()
                && sibling->objectName() == widget->objectName())
                ++index;
        }
    }
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('|') + widget->objectName()
           + QLatin1Char('|') + QString::number(index);
}

} // namespace

bool isInputField(const QWidget* widget)
{
    if (!widget)
        return false;
    // Read-only text widgets are not fields; combo boxes, check boxes, radio buttons and sliders
    // always are.
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QCheckBox*>(widget)
           || qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget);
}

QList<QWidget*> readingOrder(QWidget* root)
{
    return ReadingOrder(root).collect();
}

void orderTabsByReading(QWidget* root)
{
    const QList<QWidget*> stops = readingOrder(root);
    // Chains neighbouring pairs: n stops give n-1 calls, and fewer than two change nothing.
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

QWidget* firstInputField(QWidget* root)
{
    for (QWidget* stop : readingOrder(root))
        if (isInputField(stop) && isReachable(stop, root))
            return stop;
    return nullptr;
}

bool focusFirstField(QWidget* root, bool orAnyStop)
{
    if (QWidget* field = firstInputField(root)) {
        focusField(field);
        return true;
    }
    if (!orAnyStop)
        return false;
    // Falls back to the first reachable stop of any kind, such as a button, without selecting any
    // text.
    for (QWidget* stop : readingOrder(root)) {
        if (isReachable(stop, root)) {
            stop->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void prepareDialogForKeyboard(QDialog& dialog)
{
    // The dynamic property keeps repeated calls from installing a second filter.
    if (dialog.property("tavrelKeyboardReady").toBool())
        return;
    dialog.setProperty("tavrelKeyboardReady", true);
    new DialogKeyboardPreparation(dialog);
}

QObject* enterPressesFocusedButtons(QApplication& app)
{
    auto* filter = new EnterOnButtons(&app);
    app.installEventFilter(filter);
    return filter;
}

void submitOnEnter(QWidget* form, QAbstractButton* submit, std::function<bool()> ready)
{
    // Owned by the form, so it lasts as long as the form does.
    new EnterSubmits(form, submit, std::move(ready));
}

void searchLeadsIntoList(QLineEdit* search, QAbstractItemView* results, std::function<void(int row)> take)
{
    new SearchLeadsIntoList(search, results, std::move(take));
}

QStringList focusPath(const QWidget* root, const QWidget* focused)
{
    QStringList path;
    if (!focused)
        focused = QApplication::focusWidget();
    if (!focused || !root->isAncestorOf(focused))
        return path;
    // A focusKey short-circuits the path to one "key:" entry, which restoreFocus looks up anywhere
    // in the subtree.
    if (const QVariant key = focused->property("focusKey"); key.isValid())
        return {QStringLiteral("key:") + key.toString()};
    // Built upward from the focused widget and prepended, so the first entry names a direct child
    // of root.
    for (const QWidget* widget = focused; widget && widget != root; widget = widget->parentWidget())
        path.prepend(segmentOf(widget));
    return path;
}

bool restoreFocus(QWidget* root, const QStringList& path)
{
    if (path.isEmpty())
        return false;
    QWidget* widget = root;
    if (path.size() == 1 && path[0].startsWith(QLatin1String("key:"))) {
        const QString key = path[0].mid(4);
        // Recursive search; the first reachable widget with the key wins.
        for (QWidget* candidate : root->findChildren<QWidget*>()) {
            if (candidate->property("focusKey").toString() == key && isReachable(candidate, root)) {
                candidate->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        return false;
    }
    for (const QString& segment : path) {
        QWidget* next = nullptr;
        // Each segment is matched among direct children only; a changed class, name or number of
        // like earlier siblings ends the walk with false.
        for (QObject* child : widget->children()) {
            auto* childWidget = qobject_cast<QWidget*>(child);
            if (childWidget && segmentOf(childWidget) == segment) {
                next = childWidget;
                break;
            }
        }
        if (!next)
            return false;
        widget = next;
    }
    // The widget found must also be enabled and visible relative to root.
    if (!isReachable(widget, root))
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace tavrel
