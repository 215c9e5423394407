#pragma once

#include "core/theme/widget_theme.h"
#include "domain/settings/template_variables.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QToolButton;

namespace tavrel {

// How long the text of a template editor may grow by a paste or a drop.
struct TemplateLimit {
    QString subject;   // the field as the subject of a sentence: "Die Signatur"
    int maxLength = 0; // 0: no limit
};

// A multi-line field for a message template (at most eight lines high, then it
// scrolls) with the menu "Variable einfügen" at its end, which puts a placeholder where
// the cursor is. The text is plain: whatever is pasted keeps no formatting. Every change
// hands the whole text to `onChanged`. A paste or drop that would make the text longer
// than `limit` is refused with a notice naming the field, so that a megabyte from the
// clipboard can neither freeze the window nor reach a message.
class TemplateEditor : public QWidget {
    Q_OBJECT
public:
    TemplateEditor(const QString& text, std::function<void(const QString&)> onChanged,
                   const QList<TemplateVariable>& variables, const theme::Shade& accent, const TemplateLimit& limit = {},
                   QWidget* parent = nullptr);

    QString text() const;
    // A text the owner now holds (loaded after the editor was made): shown when it
    // differs from the field's; the owner's echo of the user's own typing changes nothing.
    void setText(const QString& text);

    // Puts the placeholder in place of the selection (either direction), or at the end
    // while the field never had the focus, with the cursor right after it.
    void insertVariable(const QString& placeholder);

    QPlainTextEdit* field() const { return m_field; }
    // The button of the variable menu; null when the list is empty.
    QToolButton* variableButton() const { return m_button; }
    QStringList variableLabels() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuseInsert(qsizetype resultingLength);

    QPlainTextEdit* m_field = nullptr;
    TemplateLimit m_limit;
    QToolButton* m_button = nullptr;
    QList<TemplateVariable> m_variables;
    std::function<void(const QString&)> m_onChanged;
    bool m_hadFocus = false;
};

} // namespace tavrel
