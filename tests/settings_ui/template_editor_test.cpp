// The template editor: a placeholder chosen from its menu goes where the cursor is,
// replaces a selection whichever way it was made, or goes to the end of a field that
// never had the focus; the owner's echo leaves the field alone.

#include "domain/settings/template_variables.h"
#include "presentation/settings/template_editor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Each case gives the start text, whether the field got the focus, the cursor's anchor and
// position, the text expected after inserting {{firstName}}, and where the cursor should then
// stand.
struct InsertCase {
    const char* name;
    const char* text;
    bool focused;
    int anchor;
    int position;
    const char* expected;
    int cursorAfter;
};

// The 13 characters of {{firstName}} drive every cursorAfter. Inside a word, 3 + 13 = 16.
// Replacing "Welt" (positions 6 to 10) gives 6 + 13 = 19. In the unfocused case the cursor is
// ignored and the text goes to the end, 10 + 13 = 23. In "Grüße", ü and ß each count as one
// position, so 5 + 13 = 18.
const InsertCase insertCases[] = {
    {"never focused: at the end", "Hallo Welt", false, 3, 3, "Hallo Welt{{firstName}}", 23},
    {"cursor inside a word", "Hallo Welt", true, 3, 3, "Hal{{firstName}}lo Welt", 16},
    {"selection made right to left", "Hallo Welt!", true, 10, 6, "Hallo {{firstName}}!", 19},
    {"selection made left to right", "Hallo Welt!", true, 6, 10, "Hallo {{firstName}}!", 19},
    {"empty field", "", true, 0, 0, "{{firstName}}", 13},
    {"after umlauts", "Grüße", true, 5, 5, "Grüße{{firstName}}", 18},
};

} // namespace

TEST(TemplateEditor, AVariableGoesWhereTheCursorIs)
{
    for (const InsertCase& c : insertCases) {
        // Names the case in any failure, since all cases run in one test.
        SCOPED_TRACE(c.name);
        QStringList told;
        TemplateEditor editor(s(c.text), [&told](const QString& text) { told << text; },
                              memberTemplateVariables(DataMode::localGroup), Qt::darkGreen);
        editor.show();
        if (c.focused) {
            // The user clicks into the field (the offscreen platform activates no window,
            // so the focus event is handed over directly).
            QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
            QApplication::sendEvent(editor.field(), &focusIn);
            QTextCursor cursor = editor.field()->textCursor();
            // Setting the anchor first and then the position with KeepAnchor fixes the direction
            // of the selection. That is how the two selection cases differ while expecting the
            // same result.
            cursor.setPosition(c.anchor);
            cursor.setPosition(c.position, QTextCursor::KeepAnchor);
            editor.field()->setTextCursor(cursor);
        }
        editor.insertVariable(s("{{firstName}}"));
        EXPECT_EQ(editor.text(), s(c.expected));
        // The cursor has to land right after the inserted placeholder, not where the selection or
        // click began.
        EXPECT_EQ(editor.field()->textCursor().position(), c.cursorAfter);
        EXPECT_FALSE(editor.field()->textCursor().hasSelection());
        // ASSERT stops here if the owner was never told, so told.last() is never called on an
        // empty list.
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.last(), s(c.expected)) << "the owner gets the whole new text";
    }
}

TEST(TemplateEditor, TheOwnersTextReplacesTheFieldOnlyWhenItDiffers)
{
    QString held = s("Hallo");
    // The callback writes into held, so held shows whether setText echoed anything back to the
    // owner. An empty variable list is passed on purpose.
    TemplateEditor editor(held, [&held](const QString& text) { held = text; }, {}, Qt::darkGreen);
    EXPECT_EQ(editor.variableButton(), nullptr) << "no menu without variables";
    QTextCursor cursor = editor.field()->textCursor();
    cursor.setPosition(2);
    editor.field()->setTextCursor(cursor);
    // Passing in the text the field already holds must leave the cursor at 2. A real replacement
    // would reset it.
    editor.setText(held);
    EXPECT_EQ(editor.field()->textCursor().position(), 2) << "an echo changes nothing";
    editor.setText(s("Geladen"));
    EXPECT_EQ(editor.text(), s("Geladen"));
    EXPECT_EQ(held, s("Hallo")) << "a text from the owner is not told back";
    EXPECT_EQ(editor.field()->placeholderText(), s("Template eingeben..."));
}

TEST(TemplateEditor, MenusOfferTheVariablesOfTheView)
{
    // Collects the labels in their menu order, since QStringList equality depends on order.
    const auto labels = [](const QList<TemplateVariable>& variables) {
        QStringList list;
        for (const TemplateVariable& v : variables)
            list << v.label;
        return list;
    };
    EXPECT_EQ(labels(memberTemplateVariables(DataMode::localGroup)),
              (QStringList{s("Vorname"), s("Nachname"), s("Straße"), s("PLZ"), s("Stadt"), s("Unternehmen"),
                           s("Betrieb"), s("Email"), s("Handy"), s("Telefon"), s("Familienrechtsschutz (Ja/Nein)"),
                           s("MTE seit (Datum)"), s("Signatur")}));
    // The election-unit list has 16 entries against 13. It adds Briefanrede, the member's OG name
    // and Beitragsgruppe at fixed places among the shared ones.
    EXPECT_EQ(labels(memberTemplateVariables(DataMode::electionUnit)),
              (QStringList{s("Vorname"), s("Nachname"), s("Briefanrede"), s("Straße"), s("PLZ"), s("Stadt"),
                           s("Unternehmen"), s("Betrieb"), s("OG-Name des Mitglieds"), s("Email"), s("Handy"),
                           s("Telefon"), s("Beitragsgruppe"), s("Familienrechtsschutz (Ja/Nein)"),
                           s("MTE seit (Datum)"), s("Signatur")}));
    // The third jubilee variable is compared as a whole, placeholder and label together.
    EXPECT_EQ(jubileeTemplateVariables().at(2), (TemplateVariable{s("{{jubileeYears}}"), s("Jubiläumsjahre")}));
    EXPECT_EQ(signatureTemplateVariables(DataMode::electionUnit).first().placeholder, s("{{wahlbetrieb}}"));
    EXPECT_EQ(signatureTemplateVariables(DataMode::localGroup).size(), 5);
}
