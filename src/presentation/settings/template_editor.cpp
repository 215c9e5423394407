/*
 * Provides a multi-line template field with an optional variable menu and a length check on pastes
 * and drops. The private text field sends every paste or drop through a predicate handed in by the
 * editor. The predicate compares the would-be length with the limit and shows a notice when it
 * refuses; typed text does not pass through it. The editor watches focus events on the field to
 * decide whether a variable replaces the selection or goes at the end. It hands every text change
 * to the owner's callback, while setText loads text without reporting it.
 */
#include "presentation/settings/template_editor.h"

#include "core/theme/widget_theme.h"
#include "core/widgets/icons.h"
#include "core/widgets/snack_bar_utils.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLocale>
#include <QMimeData>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

namespace tavrel {

namespace {

// Upper bound on the field's height in text lines, used below together with a three-line minimum.
constexpr int kVisibleLines = 8;

// The field itself: asks before it takes a paste or a drop.
class TemplateTextField : public QPlainTextEdit {
public:
    TemplateTextField(std::function<bool(qsizetype)> allows, QWidget* parent)
        : QPlainTextEdit(parent), m_allows(std::move(allows))
    {
    }

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        // The length the text would have after the insert. For example, 100 characters with 10
        // selected and 30 pasted gives 100 − 10 + 30 = 120.
        const qsizetype inserted = source && source->hasText() ? source->text().size() : 0;
        const qsizetype resulting = toPlainText().size() - textCursor().selectedText().size() + inserted;
        // A refused insert is dropped here without a word; the notice comes from the predicate.
        if (m_allows(resulting))
            QPlainTextEdit::insertFromMimeData(source);
    }

private:
    std::function<bool(qsizetype)> m_allows;
};

} // namespace

TemplateEditor::TemplateEditor(const QString& text, std::function<void(const QString&)> onChanged,
                               const QList<TemplateVariable>& variables, const theme::Shade& accent,
                               const TemplateLimit& limit,
                               QWidget* parent)
    : QWidget(parent), m_limit(limit), m_variables(variables), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("templateEditor"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    m_field = new TemplateTextField(
        [this](qsizetype resulting) {
            // A maxLength of 0 or less means no limit. A result equal to the limit still passes:
            // with 500, 500 characters go in and 501 are refused.
            if (m_limit.maxLength <= 0 || resulting <= m_limit.maxLength)
                return true;
            refuseInsert(resulting);
            return false;
        },
        this);
    m_field->setObjectName(QStringLiteral("templateField"));
    m_field->setPlaceholderText(QStringLiteral("Template eingeben..."));
    // Tab moves the focus on instead of writing a tab character into the template.
    m_field->setTabChangesFocus(true);
    m_field->setPlainText(text);
    const QFontMetrics metrics(m_field->font());
    // Room for the frame plus 8 px on each of the top and bottom. With a 17 px line spacing and a
    // 1 px frame, the field ranges from 3·17+18 = 69 to 8·17+18 = 154 px.
    const int frame = 2 * (m_field->frameWidth() + 8);
    m_field->setMinimumHeight(metrics.lineSpacing() * 3 + frame);
    m_field->setMaximumHeight(metrics.lineSpacing() * kVisibleLines + frame);
    // Focus-in events are watched to set m_hadFocus (see eventFilter).
    m_field->installEventFilter(this);
    // Fires for typing, pastes and inserted variables alike; setText blocks it.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_onChanged)
            m_onChanged(m_field->toPlainText());
    });
    row->addWidget(m_field, 1);

    // With no variables no button is made, and variableButton stays null.
    if (!m_variables.isEmpty()) {
        m_button = new QToolButton(this);
        m_button->setObjectName(QStringLiteral("variableButton"));
        theme::setIcon(m_button, IconKind::add, accent, 22);
        m_button->setToolTip(QStringLiteral("Variable einfügen"));
        m_button->setAccessibleName(QStringLiteral("Variable einfügen"));
        m_button->setAutoRaise(true);
        // A click opens the menu directly; the button has no action of its own.
        m_button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_button);
        for (const TemplateVariable& variable : m_variables) {
            QAction* action = menu->addAction(variable.label);
            // Each action keeps its own copy of the placeholder, independent of the loop variable.
            const QString placeholder = variable.placeholder;
            connect(action, &QAction::triggered, this, [this, placeholder] { insertVariable(placeholder); });
        }
        m_button->setMenu(menu);
        row->addWidget(m_button, 0, Qt::AlignTop);
    }
}

QString TemplateEditor::text() const
{
    return m_field->toPlainText();
}

void TemplateEditor::setText(const QString& text)
{
    // Equal text returns early, so the owner echoing the user's own typing leaves the cursor and
    // undo history alone.
    if (text == m_field->toPlainText())
        return;
    // Loading a text is not an edit, so onChanged is kept from firing.
    const QSignalBlocker quiet(m_field);
    m_field->setPlainText(text);
}

void TemplateEditor::insertVariable(const QString& placeholder)
{
    QTextCursor cursor = m_field->textCursor();
    // A field never focused by the user has no meaningful cursor, so the placeholder goes at the
    // end.
    if (!m_hadFocus) {
        cursor.movePosition(QTextCursor::End);
    } else {
        // Rebuilds the selection from its lower to its higher end; insertText then replaces it and
        // leaves the cursor after the placeholder.
        const int start = std::min(cursor.anchor(), cursor.position());
        const int end = std::max(cursor.anchor(), cursor.position());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
    // One edit: the field tells its text once, after the placeholder stands in it.
    cursor.insertText(placeholder);
    m_field->setTextCursor(cursor);
    // From now on the cursor counts as placed, so the next variable follows this one instead of
    // jumping to the end.
    m_hadFocus = true;
    m_field->setFocus(Qt::OtherFocusReason);
}

void TemplateEditor::refuseInsert(qsizetype resultingLength)
{
    // German number grouping in the notice, for example 12345 becomes "12.345".
    const QLocale german(QLocale::German);
    SnackBarUtils::showErrorSnackBar(
        this, QStringLiteral("Nicht eingefügt: %1 hätte damit %2 Zeichen, erlaubt sind höchstens %3.")
                  .arg(m_limit.subject, german.toString(resultingLength), german.toString(m_limit.maxLength)));
}

QStringList TemplateEditor::variableLabels() const
{
    QStringList labels;
    for (const TemplateVariable& variable : m_variables)
        labels << variable.label;
    return labels;
}

bool TemplateEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A field that took the focus only because its window was activated has no cursor
    // the user placed: a variable then goes to the end of the text.
    if (watched == m_field && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        m_hadFocus = true;
    // The event is only observed, never swallowed, so the field still handles it.
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrel
