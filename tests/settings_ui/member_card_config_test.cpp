// The member-card configuration: shown and hidden fields per view are written at once
// (quick switching included) and the member card follows; own fields are created and
// filled, renamed, hidden, reordered and deleted, each once, however often pressed.

#include "settings_ui_support.h"

#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/providers.h"
#include "core/widgets/loading_indicator.h"
#include "presentation/common/background_write.h"
#include "presentation/member/member_card_screen.h"
#include "presentation/member/member_card_widgets.h"
#include "presentation/settings/member_card_config_screen.h"
#include "support/keyboard.h"
#include "support/member_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <tuple>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

class MemberCardConfigUi : public SettingsUiTest {
protected:
    MemberCardConfigScreen* open()
    {
        auto* screen = new MemberCardConfigScreen(container);
        navigator.push(screen);
        EXPECT_TRUE(waitFor([screen] { return screen->isLoaded(); }));
        return screen;
    }

    bool writesDone(MemberCardConfigScreen* screen)
    {
        return waitFor([screen] { return !screen->isWritingChoices() && !screen->customFieldGate()->isBusy(); });
    }

    QStringList definitionNames()
    {
        QStringList names;
        for (const CustomFieldDefinitionData& d :
             db->select(db->customFieldDefinitions).orderBy({db->customFieldDefinitions.sortOrder.asc()}).get())
            names << d.fieldName;
        return names;
    }

    // Fills the next own-field dialog by `fill`, then presses its save button `presses`
    // times and waits for it to close.
    void answerFieldDialog(std::function<void(CustomFieldDialog&)> fill, int presses = 1)
    {
        answerDialog([fill, presses](QDialog& dialog) {
            auto* fields = dynamic_cast<CustomFieldDialog*>(&dialog);
            if (!fields)
                return int(QDialog::Rejected);
            fill(*fields);
            for (int i = 0; i < presses; ++i)
                fields->save();
            EXPECT_TRUE(QTest::qWaitFor([fields] { return fields->result() == QDialog::Accepted; }, kWaitLimitMs));
            return fields->result();
        });
    }

    static QStringList allKeysBut(const QStringList& left)
    {
        QStringList keys = memberCardFieldKeys();
        for (const QString& key : left)
            keys.removeAll(key);
        return keys;
    }
};

} // namespace

TEST_F(MemberCardConfigUi, HiddenFieldsAreWrittenAtOnceAndTheCardFollows)
{
    MemberChanges row = memberRow(s("1"), s("Adler"), s("Anna"));
    row.gender = s("weiblich");
    row.state = s("NRW");
    db->insert(db->members, row);
    MemberCardConfigScreen* screen = open();
    // With no stored choice for the local-group view (false), the summary counts all 22 card keys
    // as visible, and the view offers no "show all" button because there is nothing to reset.
    EXPECT_EQ(screen->summaryText(false), s("Alle 22 Felder sichtbar"));
    EXPECT_EQ(screen->showAllButton(false), nullptr);

    // fieldSwitch(false, ...) addresses the local-group tab. Switching gender off stores that
    // view's full key list minus gender, while the election unit's column stays NULL.
    screen->fieldSwitch(false, s("gender"))->click();
    ASSERT_TRUE(writesDone(screen));
    // The expected JSON is built by joining the keys with "\",\"" and wrapping the result in ["
    // and "]. For example, keys a and b give ["a","b"], in the order memberCardFieldKeys returns
    // them.
    EXPECT_EQ(stored().memberCardFieldsOg, s("[\"") + allKeysBut({s("gender")}).join(s("\",\"")) + s("\"]"));
    EXPECT_EQ(stored().memberCardFieldsLf, std::nullopt);
    EXPECT_EQ(screen->summaryText(false), s("1 von 22 Felder ausgeblendet"));

    // Quick switching while a write runs: every change arrives, in order.
    screen->fieldSwitch(false, s("state"))->click();
    screen->fieldSwitch(false, s("gender"))->click();
    screen->fieldSwitch(true, s("street"))->click();
    ASSERT_TRUE(writesDone(screen));
    // Three clicks are queued while the first write may still run: state off and gender back on in
    // the local group, then street off in the election unit. A key that is switched back on is
    // expected at the end of the list, not at its old place.
    QStringList og = allKeysBut({s("state"), s("gender")});
    og << s("gender");
    EXPECT_EQ(parseVisibleFields(stored().memberCardFieldsOg), og);
    EXPECT_EQ(parseVisibleFields(stored().memberCardFieldsLf), allKeysBut({s("street")}));

    // The member card shows what the local group's view lets it.
    auto* card = new MemberCardScreen(container, db->select(db->members).getSingle());
    navigator.push(card);
    settle();
    QStringList labels;
    for (const CardDataRow* data : card->findChildren<CardDataRow*>())
        labels << data->label();
    // "Staat" belongs to the switched-off state key, and "Geschlecht" to gender, which was
    // switched back on.
    EXPECT_FALSE(labels.contains(s("Staat")));
    EXPECT_TRUE(labels.contains(s("Geschlecht")));
    navigator.pop();

    // "Alle zeigen" stores NULL for its view only.
    ASSERT_NE(screen->showAllButton(false), nullptr);
    screen->showAllButton(false)->click();
    ASSERT_TRUE(writesDone(screen));
    EXPECT_EQ(stored().memberCardFieldsOg, std::nullopt);
    // Only the local-group column went back to NULL. The election unit keeps its list without
    // street.
    EXPECT_EQ(parseVisibleFields(stored().memberCardFieldsLf), allKeysBut({s("street")}));
}

TEST_F(MemberCardConfigUi, AFailedWriteShowsWhatIsStored)
{
    MemberCardConfigScreen* screen = open();
    // The trigger aborts every UPDATE on settings, so the choice write fails inside the database
    // rather than in the screen.
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON settings "
                                       "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"));
    screen->fieldSwitch(false, s("gender"))->click();
    ASSERT_TRUE(writesDone(screen));
    settle();
    EXPECT_TRUE(notices().last().startsWith(s("Fehler beim Speichern: "))) << notices().last().toStdString();
    // After the failure the screen drops its unsaved choice and re-checks the gender switch, so it
    // shows the still-NULL stored column rather than the click.
    EXPECT_EQ(screen->choice(false), std::nullopt);
    EXPECT_TRUE(screen->fieldSwitch(false, s("gender"))->isChecked());
    EXPECT_EQ(stored().memberCardFieldsOg, std::nullopt);
}

TEST_F(MemberCardConfigUi, AFieldCreatedFromAColumnIsFilledOnceHoweverOftenPressed)
{
    // Three members: an og member with a location, an lf member with a location, and an lf member
    // with an empty location. Only the two non-empty locations are expected to be copied into
    // values.
    for (const auto& [number, mode, place] :
         {std::tuple{"1", "og", "Werk Nord"}, std::tuple{"2", "lf", "Halle 4"}, std::tuple{"3", "lf", ""}}) {
        MemberChanges row = memberRow(s(number), s("Name"), s("Vorname"), s(mode));
        row.location1 = s(place);
        db->insert(db->members, row);
    }
    MemberCardConfigScreen* screen = open();
    // Tab index 1 holds the own fields, and the add button must be reachable there.
    screen->tabs()->setCurrentIndex(1);
    EXPECT_TRUE(screen->addButton()->isVisibleTo(screen));

    QString fillNote;
    answerFieldDialog(
        [&fillNote](CustomFieldDialog& dialog) {
            // The name is padded with blanks; the stored definition is expected as "Standort",
            // without them.
            dialog.nameField()->setText(s("  Standort  "));
            dialog.importColumnField()->setText(s("Betrieb 1"));
            dialog.chooseType(s("text"));
            ASSERT_NE(dialog.fillColumnChoice(), nullptr);
            // The fill column is chosen by its item data key "location1", not by its shown label.
            // The label appears in the fill note instead.
            dialog.fillColumnChoice()->setCurrentIndex(dialog.fillColumnChoice()->findData(s("location1")));
            fillNote = dialog.fillNote();
        },
        3);
    screen->addButton()->click();
    ASSERT_TRUE(writesDone(screen));
    settle();
    EXPECT_EQ(fillNote, s("Die \"Betriebsstandort\"-Werte aller Mitglieder werden beim Erstellen kopiert."));
    EXPECT_EQ(definitionNames(), QStringList{s("Standort")});
    // Two values: members 1 and 2. Member 3's empty location produced none, although the note
    // speaks of all members.
    EXPECT_EQ(db->select(db->customFieldValues).count(), 2);
    EXPECT_TRUE(notices().contains(s("2 Werte übernommen."))) << notices().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(waitFor([screen] { return screen->customFieldNames() == QStringList{s("Standort")}; }));
    // The subtitle joins type label, mode label and import column with " · ". The dialog set no
    // mode here, and the shown mode is "Beide".
    EXPECT_EQ(screen->customFieldSubtitle(s("Standort")), s("Text · Beide · Betrieb 1"));

    // A blank name keeps the dialog open and writes nothing.
    answerDialog([](QDialog& dialog) {
        // This handler bypasses answerFieldDialog because it must not wait for acceptance. It
        // gives the dialog 50 ms, expects the result still 0 (neither accepted nor rejected), then
        // rejects it itself.
        auto* fields = dynamic_cast<CustomFieldDialog*>(&dialog);
        fields->nameField()->setText(s("   "));
        fields->save();
        QTest::qWait(50);
        EXPECT_EQ(fields->result(), 0);
        return int(QDialog::Rejected);
    });
    screen->addButton()->click();
    settle();
    // The blank name added no row; only the first definition is stored.
    EXPECT_EQ(definitionNames(), QStringList{s("Standort")});
}

TEST_F(MemberCardConfigUi, WhileAFieldIsFilledTheDialogShowsItAndStays)
{
    MemberChanges row = memberRow(s("1"), s("Name"), s("Vorname"));
    row.location1 = s("Werk Nord");
    db->insert(db->members, row);
    MemberCardConfigScreen* screen = open();
    screen->tabs()->setCurrentIndex(1);
    answerDialog([this](QDialog& dialog) {
        auto* fields = dynamic_cast<CustomFieldDialog*>(&dialog);
        auto* spinner = fields->findChild<Spinner*>();
        auto* cancel = fields->findChild<QPushButton*>(s("cancelButton"));
        EXPECT_NE(spinner, nullptr);
        // The spinner already exists in the dialog but is hidden until a save starts the fill.
        EXPECT_FALSE(spinner && spinner->isVisibleTo(fields));
        fields->nameField()->setText(s("Standort"));
        fields->fillColumnChoice()->setCurrentIndex(fields->fillColumnChoice()->findData(s("location1")));
        bool finished = false;
        QObject::connect(fields, &QDialog::finished, fields, [&finished] { finished = true; });
        // The database is held meanwhile, so that the fill waits until the dialog has
        // been looked at.
        db->transaction([&] {
            fields->save();
            // While the test's transaction holds the database, the fill cannot finish. The spinner
            // must show and cancel must be disabled, and both Escape and reject() must leave the
            // dialog open.
            EXPECT_TRUE(QTest::qWaitFor([spinner] { return spinner && spinner->isVisibleTo(spinner->window()); },
                                        kWaitLimitMs));
            EXPECT_FALSE(cancel->isEnabled());
            QTest::keyClick(fields, Qt::Key_Escape);
            fields->reject();
            EXPECT_FALSE(finished) << "left while the field was filled";
        });
        // Once the transaction returns, the fill completes, the dialog accepts itself and the
        // spinner hides again.
        EXPECT_TRUE(QTest::qWaitFor([fields] { return fields->result() == QDialog::Accepted; }, kWaitLimitMs));
        EXPECT_FALSE(spinner && spinner->isVisibleTo(fields));
        return fields->result();
    });
    screen->addButton()->click();
    ASSERT_TRUE(writesDone(screen));
    settle();
    EXPECT_EQ(definitionNames(), QStringList{s("Standort")});
    // One value, for the single member with a location.
    EXPECT_EQ(db->select(db->customFieldValues).count(), 1);
}

TEST_F(MemberCardConfigUi, OwnFieldsAreEditedHiddenReorderedAndDeleted)
{
    // fields fetches the service afresh on each call.
    const auto fields = [this] { return testService(customFieldServiceProvider); };
    const CustomFieldDefinitionData first =
        fields()->createFieldDefinition(s("Eins"), s("number"), s("Spalte"), s("lf"));
    fields()->createFieldDefinition(s("<b>Zwei</b>"), s("date"), std::nullopt, s("og"));
    fields()->createFieldDefinition(s("Drei"), s("boolean"), std::nullopt, s("both"));
    fields()->setFieldValue(s("1"), DataMode::localGroup, first.id, s("7"));
    MemberCardConfigScreen* screen = open();
    ASSERT_TRUE(waitFor([screen] { return screen->customFieldNames().size() == 3; }));
    EXPECT_EQ(screen->customFieldNames(), (QStringList{s("Eins"), s("<b>Zwei</b>"), s("Drei")}));
    // "Zahl · WB · Spalte" is the type label, the lf mode label and the import column. "Drei" has
    // no import column, so its subtitle has two parts.
    EXPECT_EQ(screen->customFieldSubtitle(s("Eins")), s("Zahl · WB · Spalte"));
    EXPECT_EQ(screen->customFieldSubtitle(s("Drei")), s("Ja/Nein · Beide"));

    // Editing: no fill section; an emptied import column is stored as none.
    answerFieldDialog([](CustomFieldDialog& dialog) {
        // An edit dialog has no fill choice (null) and opens with the stored type preselected.
        EXPECT_EQ(dialog.fillColumnChoice(), nullptr);
        EXPECT_EQ(dialog.chosenType(), s("number"));
        dialog.nameField()->setText(s("Eins neu"));
        dialog.importColumnField()->clear();
        dialog.chooseMode(s("og"));
    });
    // As in every test here, the answer is registered before the call that opens the dialog.
    screen->openCustomFieldDialog(first);
    ASSERT_TRUE(writesDone(screen));
    // row looks a definition up by exact name; getSingle expects exactly one match.
    const auto row = [this](const QString& name) {
        return db->select(db->customFieldDefinitions).where(db->customFieldDefinitions.fieldName.equals(name)).getSingle();
    };
    // The cleared import column is stored as NULL, not as an empty string.
    EXPECT_EQ(row(s("Eins neu")).importColumnName, std::nullopt);
    EXPECT_EQ(row(s("Eins neu")).mode, s("og"));

    // Hidden: kept with its values, drawn as hidden.
    ASSERT_TRUE(waitFor([screen] { return screen->customFieldSwitch(s("Eins neu")) != nullptr; }));
    screen->customFieldSwitch(s("Eins neu"))->click();
    ASSERT_TRUE(writesDone(screen));
    // The switch only flips isVisible; the definition row and member 1's value "7" stay.
    EXPECT_FALSE(row(s("Eins neu")).isVisible);
    EXPECT_EQ(fields()->getValuesForMember(s("1"), DataMode::localGroup).value(first.id), s("7"));

    // The first of three dropped below the third.
    ASSERT_TRUE(waitFor([screen] { return screen->customFieldNames().first() == s("Eins neu"); }));
    // moveCustomField(0, 3) drops the first of three at position 3, past the last item, giving
    // Zwei, Drei, Eins neu in the stored sortOrder.
    screen->moveCustomField(0, 3);
    ASSERT_TRUE(writesDone(screen));
    EXPECT_EQ(definitionNames(), (QStringList{s("<b>Zwei</b>"), s("Drei"), s("Eins neu")}));
    ASSERT_TRUE(waitFor([screen] { return screen->customFieldNames().last() == s("Eins neu"); }));

    // Deleting asks first (cancel by default) and takes the values along.
    answerConfirmation(false);
    screen->confirmDelete(row(s("Eins neu")));
    settle();
    EXPECT_EQ(definitionNames().size(), 3);
    QString question;
    // This time the confirmation is accepted, and its question text is captured for the check
    // below.
    answerConfirmation(true, &question);
    screen->confirmDelete(row(s("Eins neu")));
    ASSERT_TRUE(writesDone(screen));
    EXPECT_EQ(question, s("Feld löschen?"));
    EXPECT_EQ(definitionNames(), (QStringList{s("<b>Zwei</b>"), s("Drei")}));
    // No values are left: the only value, "7", belonged to the deleted field.
    EXPECT_EQ(db->select(db->customFieldValues).count(), 0);
}

TEST_F(MemberCardConfigUi, AFieldIsAddedFromTheKeyboard)
{
    MemberCardConfigScreen* screen = open();
    screen->tabs()->setCurrentIndex(1);
    bool openedInName = false;
    answerDialog([&openedInName](QDialog& dialog) {
        // activate gives the dialog's window focus, so press and type reach it.
        EXPECT_TRUE(activate(&dialog));
        auto* fields = dynamic_cast<CustomFieldDialog*>(&dialog);
        openedInName = fields && QApplication::focusWidget() == fields->nameField();
        // Enter with the required name still empty (saving refuses it at once) keeps
        // the dialog open.
        press(Qt::Key_Return);
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_TRUE(dialog.isVisible());
        type(s("Schicht"));
        // With a name typed, Return saves. Acceptance may come later, hence the polling.
        press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.result() == QDialog::Accepted; }, kWaitLimitMs));
        return dialog.result();
    });
    screen->addButton()->click();
    ASSERT_TRUE(writesDone(screen));
    // The dialog opened with the focus already in the name field.
    EXPECT_TRUE(openedInName);
    EXPECT_EQ(definitionNames(), QStringList{s("Schicht")});
}
