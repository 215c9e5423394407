// The auditor and strike-leader screens: an auditor added and an audit recorded and
// shown; notes that stay with their strike leader when the list moves; removal that
// lowers the dashboard's count; the group e-mails in blind copy.

#include "committee_ui_support.h"
#include "core/widgets/loading_indicator.h"
#include "data/database/tables/audit_records_table.h"
#include "data/database/tables/auditors_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/strike_leaders_table.h"
#include "presentation/auditor/add_auditor_screen.h"
#include "presentation/auditor/auditor_card.h"
#include "presentation/auditor/auditor_screen.h"
#include "presentation/committees/committee_date.h"
#include "presentation/common/background_write.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/strike_leader/add_strike_leader_screen.h"
#include "presentation/strike_leader/strike_leader_card.h"
#include "presentation/strike_leader/strike_leader_screen.h"

#include <QPlainTextEdit>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Two members for every test. Anna (4711) has an AIH address and a mobile number; Otto (4712) has
// only a private address. Each member's row is filled by a callback.
class CommitteesUi : public CommitteeUi {
protected:
    void SetUp() override
    {
        // An overridden SetUp replaces the base one, so the base must be called first for the
        // container and database to be ready before members are stored.
        CommitteeUi::SetUp();
        addMember(QStringLiteral("4711"), QStringLiteral("Anna"), QStringLiteral("Müller"), [](MemberChanges& m) {
            m.emailAih = QStringLiteral("anna@aih.de");
            m.mobilePrivate = QStringLiteral("0171 111");
        });
        addMember(QStringLiteral("4712"), QStringLiteral("Otto"), QStringLiteral("Ohm"),
                  [](MemberChanges& m) { m.emailPrivate = QStringLiteral("otto@privat.de"); });
    }
};

TEST_F(CommitteesUi, AnAuditIsRecordedAndShown)
{
    // The screen starts empty and shows a two-line state text.
    AuditorScreen* screen = open(new AuditorScreen(*container));
    EXPECT_EQ(screen->title(), QStringLiteral("Kassenprüfer"));
    EXPECT_EQ(screen->stateText(), QStringLiteral("Keine Kassenprüfer\nTippe auf + um welche hinzuzufügen"));

    // The + button pushes AddAuditorScreen onto the navigator. qobject_cast gives null if another
    // screen is current, which the ASSERT catches.
    screen->addButton()->click();
    auto* add = qobject_cast<AddAuditorScreen*>(navigator->current());
    ASSERT_NE(add, nullptr);
    // Two words, each found in a name, in any letter case.
    addThrough(add, QStringLiteral("anna mül"), [&] {
        // The picker's answer is queued before openPicker, so the date dialog it opens is answered
        // with 6 May 2024 as the election date.
        answerPicker(QDate(2024, 5, 6));
        add->electedDateRow()->openPicker();
    });
    EXPECT_TRUE(notices().contains(QStringLiteral("Kassenprüfer hinzugefügt")));
    // The dashboard's auditor count already reads 1 once the add returns.
    EXPECT_EQ(valueOf(*container, auditorsCountProvider), 1);
    // The list reloads asynchronously, so the card is awaited instead of read at once.
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 1; }));
    auto* card = static_cast<AuditorCard*>(screen->cards()[0]);
    EXPECT_EQ(card->nameText(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(card->lineTexts(), QStringList{QStringLiteral("Gewählt am: 06.05.2024")});
    // With no records the badge is empty rather than "0".
    EXPECT_EQ(card->recordsHeader()->badge(), QString());

    card->toggleExpanded();
    EXPECT_EQ(card->recordTexts(), QStringList{QStringLiteral("Keine Prüfungsdaten vorhanden")});
    // The add-record button exists only in edit mode.
    EXPECT_EQ(card->addRecordButton(), nullptr);
    screen->editAction()->trigger();
    ASSERT_NE(card->addRecordButton(), nullptr);
    answerDialog([](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("Jahresabschluss 2024"));
        return confirmAndWait(dialog);
    });
    card->addRecordButton()->click();
    // The badge changes to "1" only when the record's write has finished, and the card stays
    // expanded.
    ASSERT_TRUE(waitUntil([&] { return card->recordsHeader()->badge() == QStringLiteral("1"); }));
    EXPECT_TRUE(card->isExpanded());
    EXPECT_EQ(card->recordTexts(), QStringList{QStringLiteral("Hat geprüft am: 15.03.2025")});
    const AuditRecordData record = db->select(db->auditRecords).getSingle();
    // The audit date is the clock's now (15 March 2025, 09:30), shown as 15.03.2025.
    EXPECT_EQ(record.auditDate, clock.now());
    EXPECT_EQ(record.notes, QStringLiteral("Jahresabschluss 2024"));
    EXPECT_TRUE(notices().contains(QStringLiteral("Prüfungsdatum hinzugefügt")));

    // The group e-mail goes out in blind copy (once the addresses followed the change).
    settle();
    // In the mailto link Anna's AIH address is the bcc, with '@' encoded as %40. The subject check
    // stops just before the umlaut.
    screen->emailAction()->trigger();
    ASSERT_EQ(fakes.urlLauncher.launched.size(), 1);
    EXPECT_TRUE(fakes.urlLauncher.launched[0].contains(QStringLiteral("bcc=anna%40aih.de")))
        << fakes.urlLauncher.launched[0].toStdString();
    EXPECT_TRUE(fakes.urlLauncher.launched[0].contains(QStringLiteral("subject=Nachricht%20an%20Kassenpr")));
}

TEST_F(CommitteesUi, EditingAnAuditorLeavesAnUntouchedElectionDate)
{
    // Stored directly because the picker could not produce this date. Its time of day, 04:05, must
    // survive the edit too.
    const QDateTime stored = on(2101, 2, 3, 4, 5); // after the last day the picker offers
    db->insert(db->auditors, AuditorChanges::insert(QStringLiteral("4712"), stored));
    AuditorScreen* screen = open(new AuditorScreen(*container));
    screen->editAction()->trigger();
    // The edit dialog's handler queues an accept for the picker, opens it without choosing a day,
    // then confirms.
    answerDialog([&](QDialog& dialog) {
        answerDialog([](QDialog&) { return int(QDialog::Accepted); });
        dialog.findChild<DateRow*>()->openPicker();
        return confirmAndWait(dialog);
    });
    screen->cards()[0]->editButton(QStringLiteral("Bearbeiten"))->click();
    // The election date is unchanged, time of day included.
    EXPECT_EQ(db->select(db->auditors).getSingle().electedDate, stored);
    EXPECT_TRUE(notices().contains(QStringLiteral("Änderungen gespeichert")));
}

TEST_F(CommitteesUi, NotesStayWithTheirStrikeLeaderWhenTheListMoves)
{
    StrikeLeaderScreen* screen = open(new StrikeLeaderScreen(*container));
    EXPECT_EQ(screen->stateText(),
              QStringLiteral("Keine Streikleiter vorhanden\nTippen Sie auf + um einen Streikleiter hinzuzufügen"));
    screen->addButton()->click();
    auto* add = qobject_cast<AddStrikeLeaderScreen*>(navigator->current());
    // Anna is found by her member number and gets the note "Tor 1".
    addThrough(add, QStringLiteral("4711"), [&] { add->notesField()->setPlainText(QStringLiteral("Tor 1")); });
    screen->addButton()->click();
    // Otto is found by his last name in lower case and has no notes.
    addThrough(qobject_cast<AddStrikeLeaderScreen*>(navigator->current()), QStringLiteral("ohm"));
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 2; }));
    EXPECT_EQ(valueOf(*container, strikeLeadersCountProvider), 2);

    auto* anna = static_cast<StrikeLeaderCard*>(screen->cards()[0]);
    auto* otto = static_cast<StrikeLeaderCard*>(screen->cards()[1]);
    // A card with notes shows the badge "1"; a card without shows none.
    EXPECT_EQ(anna->notesHeader()->badge(), QStringLiteral("1"));
    EXPECT_EQ(otto->notesHeader()->badge(), QString());
    anna->toggleExpanded();
    // Outside edit mode the notes are read-only and the save button is hidden.
    EXPECT_TRUE(anna->notesField()->isReadOnly());
    EXPECT_FALSE(anna->saveNotesButton()->isVisibleTo(anna));

    screen->editAction()->trigger();
    EXPECT_FALSE(anna->notesField()->isReadOnly());
    anna->notesField()->setPlainText(QStringLiteral("Tor 1 und Halle 3"));
    // Moving Anna down swaps the two cards. The wait holds until the list gate is idle and the
    // order reads Otto, Anna.
    anna->editButton(QStringLiteral("Nach unten"))->click();
    ASSERT_TRUE(waitUntil([&] {
        return !screen->listGate()->isBusy()
            && cardNames(screen->cards()) == QStringList{QStringLiteral("Otto Ohm"), QStringLiteral("Anna Müller")};
    }));
    // Each card still shows its own strike leader's text.
    EXPECT_EQ(screen->cards()[1], anna);
    // Anna's unsaved text moved with her card, which is the same widget object now at index 1.
    EXPECT_EQ(anna->notesField()->toPlainText(), QStringLiteral("Tor 1 und Halle 3"));
    EXPECT_EQ(otto->notesField()->toPlainText(), QString());

    // The busy mark of the save sits inside its button.
    const auto* mark = anna->saveNotesButton()->findChild<Spinner*>();
    ASSERT_NE(mark, nullptr);
    // The spinner's geometry lies within the save button's rectangle.
    EXPECT_TRUE(anna->saveNotesButton()->rect().contains(mark->geometry()));
    anna->saveNotesButton()->click();
    // The save runs in the background, so the notice is awaited before the database is read.
    ASSERT_TRUE(waitUntil([&] { return notices().contains(QStringLiteral("Notizen gespeichert")); }));
    const auto& s = db->strikeLeaders;
    // Anna's stored notes are the edited text; Otto's stay null.
    EXPECT_EQ(db->select(s).where(s.memberId.equals(QStringLiteral("4711"))).getSingle().notes,
              QStringLiteral("Tor 1 und Halle 3"));
    EXPECT_FALSE(db->select(s).where(s.memberId.equals(QStringLiteral("4712"))).getSingle().notes);

    // The dialog's text reaches the card at once.
    answerDialog([](QDialog& dialog) {
        dialog.findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("Streikposten Nord"));
        return confirmAndWait(dialog);
    });
    otto->editButton(QStringLiteral("Bearbeiten"))->click();
    // The dialog's text shows in the field at once, while the badge waits for the write.
    EXPECT_EQ(otto->notesField()->toPlainText(), QStringLiteral("Streikposten Nord"));
    ASSERT_TRUE(waitUntil([&] { return otto->notesHeader()->badge() == QStringLiteral("1"); }));

    // Removal asks first; no writes without a yes.
    otto->editButton(QStringLiteral("Entfernen"))->click();
    // With no yes queued, the first removal is declined and both cards remain.
    settle();
    EXPECT_EQ(screen->cards().size(), 2);
    // Queues a yes for the next confirmation, so the second press removes Otto.
    fakes.messageBoxes.confirmAnswers.push_back(true);
    otto->editButton(QStringLiteral("Entfernen"))->click();
    ASSERT_TRUE(waitUntil([&] { return screen->cards().size() == 1; }));
    EXPECT_EQ(fakes.messageBoxes.questions.last().text,
              QStringLiteral("Otto Ohm wird als Streikleiter entfernt.\n\nDas Mitglied bleibt in der Datenbank erhalten."));
    // The question is marked destructive.
    EXPECT_TRUE(fakes.messageBoxes.questions.last().destructive) << "the red button, Enter cancels";
    // The dashboard's strike-leader count drops from 2 to 1.
    EXPECT_EQ(valueOf(*container, strikeLeadersCountProvider), 1);
    EXPECT_TRUE(notices().contains(QStringLiteral("Streikleiter entfernt")));
}

TEST_F(CommitteesUi, AFailingMoveIsToldAndTheButtonsComeBack)
{
    // Two strike leaders in the database before the screen opens; the second has sortOrder 2.
    db->insert(db->strikeLeaders, StrikeLeaderChanges::insert(QStringLiteral("4711")));
    StrikeLeaderChanges second = StrikeLeaderChanges::insert(QStringLiteral("4712"));
    second.sortOrder = 2;
    db->insert(db->strikeLeaders, second);
    StrikeLeaderScreen* screen = open(new StrikeLeaderScreen(*container));
    screen->editAction()->trigger();
    // An SQLite trigger that aborts every update on strike_leaders with the text "gesperrt", so
    // the swap's writes fail.
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON strike_leaders "
                                       "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    QToolButton* down = screen->cards()[0]->editButton(QStringLiteral("Nach unten"));
    down->click();
    // The button is disabled while the move runs, then enabled again once the gate is idle.
    EXPECT_FALSE(down->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !screen->listGate()->isBusy(); }));
    EXPECT_TRUE(down->isEnabled());
    // The top card's up button stays disabled, since the order did not change.
    EXPECT_FALSE(screen->cards()[0]->editButton(QStringLiteral("Nach oben"))->isEnabled());
    ASSERT_FALSE(notices().isEmpty());
    // The failure reaches the user as a notice that starts with "Fehler: " and carries the
    // database's text.
    EXPECT_TRUE(notices()[0].startsWith(QStringLiteral("Fehler: "))) << notices()[0].toStdString();
    EXPECT_TRUE(notices()[0].contains(QStringLiteral("gesperrt")));
    // Nothing was half-swapped.
    const auto& s = db->strikeLeaders;
    // The row with the second id still has sortOrder 2, so no part of the swap was kept.
    EXPECT_EQ(db->select(s).orderBy({s.id.asc()}).get()[1].sortOrder, 2);
}

} // namespace
