// The phone list and the delegates management driven as an officer would: assigning by
// selection and by dragging onto a delegate chip, recording calls through the details
// sheet, the documents switch and deleting a record, the delegate of the bar and of
// the filter cleared when it is deleted, a failed write that is told and changes
// nothing, the reset, both data modes, and the delegates' dialogs.

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/theme/app_theme.h"
#include "core/widgets/layout_helpers.h"
#include "core/widgets/multi_select_filter_dialog.h"
#include "core/widgets/multi_select_filter_field.h"
#include "data/database/tables/delegates_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/phone_call_records_table.h"
#include "data/database/tables/phone_list_entries_table.h"
#include "domain/phone_list/phone_list_providers.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/committees/committee_screen.h"
#include "presentation/common/background_write.h"
#include "presentation/dashboard/dashboard_navigation.h"
#include "presentation/delegation/delegation_export_screen.h"
#include "presentation/delegation/delegation_import_screen.h"
#include "presentation/phone_list/delegate_bar.h"
#include "presentation/phone_list/delegates_management_screen.h"
#include "presentation/phone_list/member_details_sheet.h"
#include "presentation/phone_list/phone_list_screen.h"
#include "presentation/phone_list/phone_list_view.h"
#include "support/markup_check.h"
#include "support/keyboard.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

const DataMode og = DataMode::localGroup;

class PhoneListUi : public ScreenTest {
protected:
    PhoneListUi()
    {
        navigator.push(new Page);
        addMember(QStringLiteral("1"), QStringLiteral("Adler"), QStringLiteral("Anna"), [](MemberChanges& m) {
            m.mobilePrivate = QStringLiteral("0170 111 / 0171 222");
            m.company1 = QStringLiteral("DB Regio");
        });
        addMember(QStringLiteral("2"), QStringLiteral("Bauer"), QStringLiteral("Bernd"),
                  [](MemberChanges& m) { m.phonePrivate = QStringLiteral("0561 1"); });
        addMember(QStringLiteral("3"), QStringLiteral("Claus"), QStringLiteral("Carla"));
        addMember(QStringLiteral("4"), QStringLiteral("Dorn"), QStringLiteral("Dieter"));
    }

    void addMember(const QString& number, const QString& last, const QString& first,
                   const std::function<void(MemberChanges&)>& more = {}, DataMode mode = og)
    {
        MemberChanges row = memberRow(number, last, first, mode.storedText());
        if (more)
            more(row);
        db->insert(db->members, row);
    }
    qint64 addDelegate(const QString& name, std::optional<qint64> color = std::nullopt, DataMode mode = og)
    {
        return testService(delegateServiceProvider)->createDelegate(name, mode, color).id;
    }
    std::optional<qint64> delegateOf(const QString& memberId, DataMode mode = og)
    {
        const auto& e = db->phoneListEntries;
        const auto found =
            db->select(e).where(e.memberId.equals(memberId) && e.dataMode.equals(mode.storedText())).getSingleOrNull();
        return found ? found->delegateId : std::nullopt;
    }

    PhoneListScreen* openScreen()
    {
        auto* screen = new PhoneListScreen(container);
        navigator.push(screen);
        settle();
        return screen;
    }
    QStringList shownNames(PhoneListScreen* screen)
    {
        QStringList names;
        for (int row = 0; row < screen->model()->rowCount(); ++row)
            names << screen->model()->member(row).lastName;
        return names;
    }
    int rowOf(PhoneListScreen* screen, const QString& memberId) { return screen->model()->rowOf(memberId); }
    // Waits until the screen's write has ended and its rows show the commit.
    void waitForWrite(PhoneListScreen* screen)
    {
        EXPECT_TRUE(waitFor([&] { return !screen->writeGate()->isBusy(); }));
        settle();
    }
    // Drops the member of a shown row on a chip, as the mouse would.
    static bool drop(PhoneListScreen* screen, int row, DelegateChip* chip)
    {
        std::unique_ptr<QMimeData> data(screen->listView()->dragDataOf(row));
        if (!data)
            return false;
        const QPoint at = chip->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chip, &enter);
        if (!enter.isAccepted() || !chip->isDropHover())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chip, &dropped);
        return dropped.isAccepted() && !chip->isDropHover();
    }
    void answerDialog(std::function<int(QDialog&)> handler)
    {
        fakes.messageBoxes.dialogHandlers.push_back(std::move(handler));
    }
    // Answers the next details sheet with `use`; the sheet's result is returned once
    // its write has ended.
    void answerSheet(std::function<void(MemberDetailsSheet&)> use)
    {
        answerDialog([this, use](QDialog& dialog) {
            auto& sheet = dynamic_cast<MemberDetailsSheet&>(dialog);
            use(sheet);
            EXPECT_TRUE(waitFor([&] { return !sheet.isBusy(); }));
            return sheet.result();
        });
    }
    PhoneCallRecordData onlyRecord()
    {
        const QList<PhoneCallRecordData> records = db->select(db->phoneCallRecords).get();
        EXPECT_EQ(records.size(), 1);
        return records.value(0);
    }

    FixedClock clock{QDateTime(QDate(2025, 3, 15), QTime(9, 30))};
    ScopedClockOverride clockOverride{clock};
};

} // namespace

TEST_F(PhoneListUi, AssigningASelectionToADelegate)
{
    const qint64 anna = addDelegate(QStringLiteral("Anna"), 0xFF1E88E5);
    addDelegate(QStringLiteral("Bert"));
    PhoneListScreen* screen = openScreen();
    EXPECT_EQ(screen->title(), QStringLiteral("OG Telefonliste"));
    DelegateBar* bar = screen->delegateBar();
    ASSERT_TRUE(bar->isVisibleTo(screen));
    ASSERT_EQ(bar->chips().size(), 2);
    EXPECT_EQ(bar->chips()[0]->name(), QStringLiteral("Anna"));
    EXPECT_TRUE(bar->allChip()->property("selected").toBool());

    screen->assignAction()->trigger();
    EXPECT_EQ(screen->assignAction()->text(), QStringLiteral("Zuweisung beenden"));
    EXPECT_EQ(bar->allChip(), nullptr);
    EXPECT_EQ(bar->hintText(), QStringLiteral("Antippen zum Auswählen · Lang drücken & ziehen"));
    // With nothing selected a tap on a delegate does nothing.
    bar->chip(anna)->click();
    EXPECT_FALSE(screen->writeGate()->isBusy());

    screen->activateRow(rowOf(screen, QStringLiteral("4")));
    screen->activateRow(rowOf(screen, QStringLiteral("2")));
    screen->activateRow(rowOf(screen, QStringLiteral("1")));
    screen->activateRow(rowOf(screen, QStringLiteral("1"))); // a second tap deselects
    EXPECT_EQ(screen->selection(), (QStringList{QStringLiteral("4"), QStringLiteral("2")}));
    EXPECT_EQ(bar->hintText(), QStringLiteral("2 ausgewählt — Delegierten antippen zum Zuweisen"));
    EXPECT_TRUE(screen->model()->isSelected(rowOf(screen, QStringLiteral("2"))));

    // A double press assigns once: the bar is held back while the write runs.
    bar->chip(anna)->click();
    EXPECT_FALSE(bar->isEnabled());
    waitForWrite(screen);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(delegateOf(QStringLiteral("2")), anna);
    EXPECT_EQ(delegateOf(QStringLiteral("4")), anna);
    EXPECT_EQ(delegateOf(QStringLiteral("1")), std::nullopt);
    EXPECT_TRUE(screen->selection().isEmpty());
    // Assign mode lists the unassigned only, so the two have left the list.
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Claus")}));
    EXPECT_EQ(bar->chip(anna)->count(), 2);

    screen->assignAction()->trigger();
    EXPECT_EQ(screen->assignAction()->text(), QStringLiteral("Zuweisung starten"));
    bar->chip(anna)->click();
    EXPECT_TRUE(bar->chip(anna)->isSelected());
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Bauer"), QStringLiteral("Dorn")}));
    EXPECT_EQ(screen->model()->delegateOf(0)->name, QStringLiteral("Anna"));
    bar->allChip()->click();
    EXPECT_EQ(shownNames(screen).size(), 4);
}

TEST_F(PhoneListUi, DraggingMembersOntoAChip)
{
    // Without delegates there is neither a bar nor a drag.
    PhoneListScreen* screen = openScreen();
    EXPECT_FALSE(screen->delegateBar()->isVisibleTo(screen));
    EXPECT_EQ(screen->listView()->dragDataOf(0), nullptr);
    navigator.pop();

    const qint64 anna = addDelegate(QStringLiteral("Anna"));
    const qint64 bert = addDelegate(QStringLiteral("Bert"));
    screen = openScreen();
    DelegateBar* bar = screen->delegateBar();

    // Outside assign mode the dragged member alone.
    ASSERT_TRUE(drop(screen, rowOf(screen, QStringLiteral("3")), bar->chip(anna)));
    waitForWrite(screen);
    EXPECT_EQ(delegateOf(QStringLiteral("3")), anna);
    const int claus = rowOf(screen, QStringLiteral("3"));
    ASSERT_NE(screen->model()->delegateOf(claus), nullptr);
    EXPECT_EQ(screen->model()->delegateOf(claus)->name, QStringLiteral("Anna"));
    EXPECT_EQ(bar->chip(anna)->count(), 1);

    // With a selection the selection goes, not the member dropped.
    screen->assignAction()->trigger();
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Bauer"), QStringLiteral("Dorn")}));
    screen->activateRow(rowOf(screen, QStringLiteral("1")));
    screen->activateRow(rowOf(screen, QStringLiteral("2")));
    ASSERT_TRUE(drop(screen, rowOf(screen, QStringLiteral("4")), bar->chip(bert)));
    waitForWrite(screen);
    EXPECT_EQ(delegateOf(QStringLiteral("1")), bert);
    EXPECT_EQ(delegateOf(QStringLiteral("2")), bert);
    EXPECT_EQ(delegateOf(QStringLiteral("4")), std::nullopt);
    EXPECT_EQ(shownNames(screen), QStringList{QStringLiteral("Dorn")});

    // Dropping on the delegate a member has writes it again; the badge's close mark
    // releases the member.
    screen->assignAction()->trigger();
    ASSERT_TRUE(drop(screen, rowOf(screen, QStringLiteral("1")), bar->chip(bert)));
    waitForWrite(screen);
    EXPECT_EQ(delegateOf(QStringLiteral("1")), bert);
    screen->unassignRow(rowOf(screen, QStringLiteral("1")));
    waitForWrite(screen);
    EXPECT_EQ(delegateOf(QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(screen->model()->delegateOf(rowOf(screen, QStringLiteral("1"))), nullptr);
    EXPECT_EQ(bar->chip(bert)->count(), 1);
}

TEST_F(PhoneListUi, RecordingCallsThroughTheDetailsSheet)
{
    const qint64 anna = addDelegate(QStringLiteral("Anna"));
    PhoneListScreen* screen = openScreen();
    EXPECT_EQ(screen->counterText(), QStringLiteral("4 Mitglieder | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"));

    answerSheet([](MemberDetailsSheet& sheet) {
        EXPECT_EQ(sheet.historyHeading(), QStringLiteral("Anruf-Historie (0)"));
        EXPECT_TRUE(sheet.historyTexts().isEmpty());
        EXPECT_EQ(sheet.delegateText(), QStringLiteral("Nicht delegiert"));
        sheet.noteField()->setPlainText(QStringLiteral("  Rückruf am Montag \n"));
        // A double press records one call.
        sheet.reachedButton()->click();
        sheet.reachedButton()->click();
    });
    screen->openDetails(rowOf(screen, QStringLiteral("1")));
    settle();
    const PhoneCallRecordData first = onlyRecord();
    EXPECT_EQ(first.notes, QStringLiteral("Rückruf am Montag"));
    EXPECT_TRUE(first.reached);
    EXPECT_EQ(first.callDate, clock.now());
    EXPECT_EQ(first.dataMode, QStringLiteral("og"));
    EXPECT_FALSE(db->select(db->phoneListEntries).getSingle().hasDocuments);
    EXPECT_EQ(screen->counterText(), QStringLiteral("4 Mitglieder | 1 erreicht | 0 nicht erreicht | 0 Unterlagen"));
    const int adler = rowOf(screen, QStringLiteral("1"));
    EXPECT_EQ(screen->model()->facts(adler).status, CallStatus::reached);

    // Missed now, with a blank note: no note; the row stays green and tells of the miss.
    clock.advanceSecs(3600);
    answerSheet([](MemberDetailsSheet& sheet) {
        sheet.noteField()->setPlainText(QStringLiteral("   "));
        sheet.notReachedButton()->click();
    });
    screen->openDetails(adler);
    settle();
    EXPECT_EQ(screen->model()->facts(adler).status, CallStatus::reached);
    EXPECT_EQ(phoneListRowTexts(screen->model()->member(adler), screen->model()->facts(adler)).lastCall,
              QStringLiteral("Letzter Anruf: 15.03.2025 (nicht erreicht)"));
    EXPECT_EQ(screen->counterText(), QStringLiteral("4 Mitglieder | 1 erreicht | 0 nicht erreicht | 0 Unterlagen"));

    // The history, the delegate that changes while the sheet stays open, the documents.
    answerSheet([this, anna](MemberDetailsSheet& sheet) {
        EXPECT_EQ(sheet.historyHeading(), QStringLiteral("Anruf-Historie (2)"));
        EXPECT_EQ(sheet.historyTexts(), (QStringList{QStringLiteral("15.03.2025 – 10:30  (nicht erreicht)"),
                                                     QStringLiteral("15.03.2025 – 09:30\nRückruf am Montag")}));
        sheet.chooseDelegate(anna);
        EXPECT_TRUE(waitFor([&] { return !sheet.isBusy(); }));
        EXPECT_EQ(sheet.delegateText(), QStringLiteral("Delegiert an: Anna"));
        EXPECT_EQ(sheet.result(), 0); // still open
        sheet.documentsSwitch()->click();
    });
    screen->openDetails(adler);
    settle();
    EXPECT_EQ(delegateOf(QStringLiteral("1")), anna);
    EXPECT_EQ(screen->counterText(), QStringLiteral("4 Mitglieder | 1 erreicht | 0 nicht erreicht | 1 Unterlagen"));

    // Deleting the newer record: the member's entry, mark and delegate stay.
    answerSheet([](MemberDetailsSheet& sheet) { sheet.deleteButtons().first()->click(); });
    screen->openDetails(adler);
    settle();
    EXPECT_EQ(onlyRecord().notes, QStringLiteral("Rückruf am Montag"));
    EXPECT_EQ(phoneListRowTexts(screen->model()->member(adler), screen->model()->facts(adler)).lastCall,
              QStringLiteral("Letzter Anruf: 15.03.2025"));
    EXPECT_TRUE(db->select(db->phoneListEntries).getSingle().hasDocuments);

    // A click on a row opens the sheet after the click; the phone button dials the
    // first mobile number.
    answerSheet([](MemberDetailsSheet& sheet) { sheet.reject(); });
    screen->activateRow(rowOf(screen, QStringLiteral("2")));
    EXPECT_TRUE(waitFor([&] { return fakes.messageBoxes.dialogHandlers.empty(); }));
    screen->callRow(adler);
    EXPECT_EQ(fakes.urlLauncher.launched.value(0), QStringLiteral("tel:0170111"));
}

// Right onto a row's phone button and Enter dials; Left back onto the card and Enter
// opens its sheet.
TEST_F(PhoneListUi, RowsWorkFromTheKeyboard)
{
    PhoneListScreen* screen = openScreen();
    ASSERT_TRUE(tavrel::testing::activate(&navigator));
    screen->listView()->setFocus(Qt::TabFocusReason);
    screen->listView()->setCurrentIndex(screen->model()->index(rowOf(screen, QStringLiteral("1"))));
    tavrel::testing::press(Qt::Key_Right);
    tavrel::testing::press(Qt::Key_Return);
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList{QStringLiteral("tel:0170111")});
    tavrel::testing::press(Qt::Key_Left);
    answerSheet([](MemberDetailsSheet& sheet) { sheet.reject(); });
    tavrel::testing::press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return fakes.messageBoxes.dialogHandlers.empty(); }));
    EXPECT_EQ(fakes.urlLauncher.launched.size(), 1) << "Enter on the card opens it, it does not dial";
}

// The close mark of a delegate badge is a keyboard stop between the card and the phone
// button, with the focus ring round it; Enter, Space and Delete on it lift the assignment.
TEST_F(PhoneListUi, TheBadgesCloseMarkWorksFromTheKeyboard)
{
    // In the program's light theme the phone button's symbol is of the ring's hue.
    const std::shared_ptr<void> systemThemeAfter(nullptr, [](void*) { showTheme(std::nullopt); });
    showTheme(Brightness::light);
    const ScopedKeyboardAids aids;
    const qint64 anna = addDelegate(QStringLiteral("Anna"), 0xFF8E24AA);
    PhoneListScreen* screen = openScreen();
    ASSERT_TRUE(activate(&navigator));
    PhoneListView* list = screen->listView();
    PhoneListRowDelegate* rows = screen->rowDelegate();
    // The pixels of the ring's colour on the close mark of Adler's row, or on its phone button.
    enum class Part { mark, phone };
    const auto ringPixels = [&](Part part) {
        const QModelIndex index = screen->model()->index(rowOf(screen, QStringLiteral("1")));
        const QRect row = list->visualRect(index);
        const std::optional<QRect> area = part == Part::mark
            ? rows->unassignRect(*screen->model(), index.row(), row, list->font())
            : rows->callButtonRect(*screen->model(), index.row(), row);
        if (!area)
            return -1;
        const QColor ring = FocusRing::colorFor(list);
        const QImage image = list->viewport()->grab(*area).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += std::abs(c.red() - ring.red()) + std::abs(c.green() - ring.green())
                             + std::abs(c.blue() - ring.blue()) < 40;
            }
        return count;
    };

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Delete}) {
        SCOPED_TRACE(QTest::toString(key));
        testService(delegateServiceProvider)->assignDelegates({QStringLiteral("1")}, anna, og);
        ASSERT_TRUE(waitFor([&] { return screen->model()->delegateOf(rowOf(screen, QStringLiteral("1"))); }));
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(screen->model()->index(rowOf(screen, QStringLiteral("1"))));
        // The button as drawn without the ring: its symbol may share the ring's hue.
        const int phoneAlone = ringPixels(Part::phone);
        press(Qt::Key_Right);
        EXPECT_TRUE(rows->keyboardOnMark());
        press(Qt::Key_Right);
        EXPECT_FALSE(rows->keyboardOnMark());
        EXPECT_EQ(rows->keyboardButton(), 0) << "the phone button";
        EXPECT_EQ(ringPixels(Part::mark), 0);
        EXPECT_GT(ringPixels(Part::phone), phoneAlone + 8) << "the ring shows round the phone button";
        press(Qt::Key_Left);
        ASSERT_TRUE(rows->keyboardOnMark());
        EXPECT_GT(ringPixels(Part::mark), 8) << "the ring shows round the mark";
        EXPECT_EQ(ringPixels(Part::phone), phoneAlone);
        press(key);
        waitForWrite(screen);
        EXPECT_EQ(delegateOf(QStringLiteral("1")), std::nullopt);
        EXPECT_FALSE(rows->keyboardOnMark());
        EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty()) << "neither dialled nor opened";
        EXPECT_TRUE(fakes.messageBoxes.dialogHandlers.empty());
        list->setCurrentIndex({}); // the next round starts on the card
    }
}

TEST_F(PhoneListUi, AFailedWriteIsToldAndChangesNothing)
{
    const qint64 anna = addDelegate(QStringLiteral("Anna"));
    PhoneListScreen* screen = openScreen();
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON phone_list_entries "
                                       "WHEN NEW.member_id = '4' BEGIN SELECT RAISE(ABORT, 'Schreiben abgelehnt'); END"));
    screen->assignAction()->trigger();
    screen->activateRow(rowOf(screen, QStringLiteral("2")));
    screen->activateRow(rowOf(screen, QStringLiteral("4")));
    screen->delegateBar()->chip(anna)->click();
    waitForWrite(screen);
    EXPECT_EQ(notices(), QStringList{QStringLiteral("Fehler: Schreiben abgelehnt")});
    EXPECT_EQ(delegateOf(QStringLiteral("2")), std::nullopt);
    EXPECT_EQ(screen->selection(), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));

    // A failed call leaves the sheet open with its note and tells why.
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse_call BEFORE INSERT ON phone_call_records "
                                       "BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"));
    screen->assignAction()->trigger();
    answerSheet([](MemberDetailsSheet& sheet) {
        sheet.noteField()->setPlainText(QStringLiteral("wichtig"));
        sheet.reachedButton()->click();
    });
    screen->openDetails(rowOf(screen, QStringLiteral("1")));
    settle();
    EXPECT_TRUE(notices().contains(QStringLiteral("Fehler: Datenträger voll")));
    EXPECT_TRUE(db->select(db->phoneListEntries).get().isEmpty());
}

TEST_F(PhoneListUi, ADeletedDelegateLeavesTheBarAndTheFilter)
{
    const qint64 anna = addDelegate(QStringLiteral("Anna"));
    const qint64 bert = addDelegate(QStringLiteral("Bert"));
    testService(delegateServiceProvider)->assignDelegates({QStringLiteral("1"), QStringLiteral("2")}, bert, og);
    testService(delegateServiceProvider)->assignDelegate(QStringLiteral("3"), anna, og);
    const auto pickBoth = [](QDialog& dialog) {
        auto& picker = dynamic_cast<MultiSelectFilterDialog&>(dialog);
        picker.setOptionTicked(QStringLiteral("Bert"), true);
        picker.setOptionTicked(QStringLiteral("Anna"), true);
        picker.apply();
        return int(QDialog::Accepted);
    };
    PhoneListScreen* screen = openScreen();
    screen->delegateBar()->chip(bert)->click();
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Bauer")}));
    screen->filterAction()->trigger();
    ASSERT_NE(screen->delegateField(), nullptr);
    answerDialog(pickBoth);
    screen->delegateField()->openDialog();
    EXPECT_EQ(screen->filter().delegates, (QSet<qint64>{anna, bert}));
    // "Filter zurücksetzen" keeps the delegate of the bar.
    screen->resetFiltersButton()->click();
    EXPECT_TRUE(screen->filter().delegates.isEmpty());
    EXPECT_EQ(shownNames(screen).size(), 2);
    answerDialog(pickBoth);
    screen->delegateField()->openDialog();

    // Deleted elsewhere (the management screen): neither the bar nor the filter names it.
    testService(delegateServiceProvider)->deleteDelegate(bert);
    settle();
    EXPECT_EQ(screen->scope().selectedDelegate, std::nullopt);
    EXPECT_TRUE(screen->delegateBar()->allChip()->property("selected").toBool());
    EXPECT_EQ(screen->filter().delegates, QSet<qint64>{anna});
    EXPECT_EQ(screen->delegateField()->selected(), QStringList{QStringLiteral("Anna")});
    EXPECT_EQ(shownNames(screen), QStringList{QStringLiteral("Claus")});
    EXPECT_EQ(screen->delegateBar()->chips().size(), 1);
}

// A delegate deleted by another installation's configuration import (its id stays in
// the entries) or one of the other mode assigns no one: "Nicht zugewiesen" and assign
// mode list those members, as their rows show no delegate.
TEST_F(PhoneListUi, AnIdNamingNoDelegateOfTheModeIsNoAssignment)
{
    const qint64 anna = addDelegate(QStringLiteral("Anna"));
    const qint64 gone = addDelegate(QStringLiteral("Gone"));
    const qint64 lena = addDelegate(QStringLiteral("Lena"), std::nullopt, DataMode::electionUnit);
    testService(delegateServiceProvider)->assignDelegate(QStringLiteral("1"), gone, og);
    testService(delegateServiceProvider)->assignDelegate(QStringLiteral("2"), lena, og);
    testService(delegateServiceProvider)->assignDelegate(QStringLiteral("3"), anna, og);
    db->deleteFrom(db->delegates).where(db->delegates.id.equals(gone)).go();
    PhoneListScreen* screen = openScreen();
    EXPECT_EQ(screen->model()->delegateOf(rowOf(screen, QStringLiteral("1"))), nullptr);
    EXPECT_EQ(screen->delegateBar()->chip(anna)->count(), 1);

    screen->filterAction()->trigger();
    screen->filterBox(PhoneListFilterBox::unassigned)->click();
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Bauer"), QStringLiteral("Dorn")}));
    EXPECT_EQ(screen->counterText(), QStringLiteral("3 Mitglieder | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"));
    screen->filterBox(PhoneListFilterBox::unassigned)->click();
    screen->assignAction()->trigger();
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Bauer"), QStringLiteral("Dorn")}));

    // Assigned again, the member is Anna's; until then the stored id stayed.
    EXPECT_EQ(delegateOf(QStringLiteral("1")), gone);
    screen->activateRow(rowOf(screen, QStringLiteral("1")));
    screen->delegateBar()->chip(anna)->click();
    waitForWrite(screen);
    EXPECT_EQ(delegateOf(QStringLiteral("1")), anna);
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Bauer"), QStringLiteral("Dorn")}));
    EXPECT_EQ(screen->delegateBar()->chip(anna)->count(), 2);
}

// The marks at the left of a row (call status, documents) stand 3:1 off the card in
// either theme: the grey of a member never called and without documents, the green of
// one reached with documents and the orange of one missed.
TEST_F(PhoneListUi, RowMarksAreSeenInEitherTheme)
{
    testService(phoneListServiceProvider)->addCallRecord(QStringLiteral("1"), og, std::nullopt, true);
    testService(phoneListServiceProvider)->setDocuments(QStringLiteral("1"), og, true);
    testService(phoneListServiceProvider)->addCallRecord(QStringLiteral("2"), og, std::nullopt, false);
    const std::shared_ptr<void> systemThemeAfter(nullptr, [](void*) { showTheme(std::nullopt); });
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        showTheme(brightness);
        PhoneListScreen* screen = openScreen();
        QListView* list = screen->listView();
        const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const char* member : {"1", "2", "3"}) {
            const QRect row = list->visualRect(screen->model()->index(rowOf(screen, QString::fromLatin1(member))));
            // The status mark above the documents mark, 20 pixels each, 24 apart.
            for (const int top : {row.top() + 12, row.top() + 36}) {
                const QRect mark(row.left() + 18, top, 20, 20);
                std::map<QRgb, int> counts;
                for (int y = mark.top(); y <= mark.bottom(); ++y)
                    for (int x = mark.left(); x <= mark.right(); ++x)
                        ++counts[image.pixel(x, y)];
                const auto card = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                    return a.second < b.second;
                })->first;
                double strongest = 1.0;
                for (const auto& [colour, n] : counts)
                    strongest = std::max(strongest, contrastRatio(QColor(colour), QColor(card)));
                EXPECT_GE(strongest, 3.0) << member << (brightness == Brightness::dark ? " dark " : " light ") << top - row.top();
            }
        }
        navigator.pop();
    }
}

TEST_F(PhoneListUi, FilterBoxesPairUpAndTheResetEmptiesTheList)
{
    PhoneListScreen* screen = openScreen();
    testService(phoneListServiceProvider)->addCallRecord(QStringLiteral("1"), og, std::nullopt, true);
    testService(phoneListServiceProvider)->addCallRecord(QStringLiteral("2"), og, std::nullopt, false);
    testService(phoneListServiceProvider)->setDocuments(QStringLiteral("3"), og, true);
    settle();
    screen->filterAction()->trigger();
    EXPECT_EQ(screen->groupField()->label(), QStringLiteral("Unternehmen"));
    EXPECT_EQ(screen->activityField(), nullptr); // no member has an occupation
    EXPECT_EQ(screen->delegateField(), nullptr);

    screen->filterBox(PhoneListFilterBox::reached)->click();
    EXPECT_EQ(shownNames(screen), QStringList{QStringLiteral("Adler")});
    // "Nicht erreicht": every member not reached yet, the never called among them; its
    // counter counts only those called.
    screen->filterBox(PhoneListFilterBox::notReached)->click();
    EXPECT_FALSE(screen->filterBox(PhoneListFilterBox::reached)->isChecked());
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Bauer"), QStringLiteral("Claus"), QStringLiteral("Dorn")}));
    EXPECT_EQ(screen->counterText(), QStringLiteral("3 Mitglieder | 0 erreicht | 1 nicht erreicht | 1 Unterlagen"));
    screen->filterBox(PhoneListFilterBox::notReached)->click();
    screen->filterBox(PhoneListFilterBox::documents)->click();
    screen->filterBox(PhoneListFilterBox::noDocuments)->click();
    EXPECT_FALSE(screen->filterBox(PhoneListFilterBox::documents)->isChecked());
    EXPECT_EQ(shownNames(screen).size(), 3);
    screen->searchField()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(screen->stateText(), QStringLiteral("Keine Mitglieder gefunden"));
    EXPECT_EQ(screen->counterText(), QStringLiteral("0 Mitglieder | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"));
    screen->resetFiltersButton()->click();
    EXPECT_EQ(screen->searchField()->text(), QString());
    EXPECT_EQ(shownNames(screen).size(), 4);

    // The reset asks first; cancelling deletes nothing.
    answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    screen->resetAction()->trigger();
    EXPECT_EQ(db->select(db->phoneCallRecords).get().size(), 2);
    answerDialog([](QDialog& dialog) {
        auto& confirm = dynamic_cast<CommitteeDialog&>(dialog);
        EXPECT_EQ(confirm.windowTitle(), QStringLiteral("Daten zurücksetzen?"));
        confirm.confirmButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !confirm.isBusy(); }, kWaitLimitMs));
        return confirm.result();
    });
    screen->resetAction()->trigger();
    settle();
    EXPECT_TRUE(notices().contains(QStringLiteral("Telefonliste zurückgesetzt")));
    EXPECT_TRUE(db->select(db->phoneCallRecords).get().isEmpty());
    EXPECT_TRUE(db->select(db->phoneListEntries).get().isEmpty());
    EXPECT_EQ(screen->counterText(), QStringLiteral("4 Mitglieder | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"));
}

TEST_F(PhoneListUi, TheElectionUnitShowsItsOwnRowsOnly)
{
    addMember(QStringLiteral("1"), QStringLiteral("Wolf"), QStringLiteral("Wera"),
              [](MemberChanges& m) { m.ogName = QStringLiteral("OG Kassel"); }, DataMode::electionUnit);
    addDelegate(QStringLiteral("Lena"), std::nullopt, DataMode::electionUnit);
    testService(phoneListServiceProvider)->addCallRecord(QStringLiteral("1"), og, std::nullopt, true);
    container.set(activeViewProvider, DataMode::electionUnit);
    PhoneListScreen* screen = openScreen();
    EXPECT_EQ(screen->title(), QStringLiteral("WB Telefonliste"));
    EXPECT_EQ(shownNames(screen), QStringList{QStringLiteral("Wolf")});
    // Member 1 of the local group was called; Wera of the election unit was not.
    EXPECT_EQ(screen->counterText(), QStringLiteral("1 Mitglied | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"));
    ASSERT_EQ(screen->delegateBar()->chips().size(), 1);
    EXPECT_EQ(screen->delegateBar()->chips()[0]->name(), QStringLiteral("Lena"));
    screen->filterAction()->trigger();
    EXPECT_EQ(screen->groupField()->label(), QStringLiteral("Ortsgruppe"));

    answerSheet([](MemberDetailsSheet& sheet) { sheet.notReachedButton()->click(); });
    screen->openDetails(0);
    settle();
    const auto& r = db->phoneCallRecords;
    EXPECT_EQ(db->select(r).where(r.dataMode.equals(QStringLiteral("lf"))).get().size(), 1);
    EXPECT_EQ(screen->counterText(), QStringLiteral("1 Mitglied | 0 erreicht | 1 nicht erreicht | 0 Unterlagen"));
}

TEST_F(PhoneListUi, TheDashboardAndTheDelegationMenuOpenTheirScreens)
{
    navigator.push(createDestinationPage(container, Destination::phoneList));
    auto* screen = qobject_cast<PhoneListScreen*>(navigator.current());
    ASSERT_NE(screen, nullptr);
    settle();
    const QList<QAction*> entries = screen->delegationMenu()->actions();
    QStringList texts;
    for (QAction* entry : entries)
        texts << (entry->isSeparator() ? QStringLiteral("—") : entry->text());
    EXPECT_EQ(texts, (QStringList{"Zuweisung starten", "—", "Delegierte verwalten", "Delegation exportieren",
                                  "Delegation importieren", "—", "Daten zurücksetzen"}));
    screen->exportAction()->trigger();
    auto* exporter = qobject_cast<DelegationExportScreen*>(navigator.current());
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->title(), QStringLiteral("Delegation exportieren"));
    navigator.pop();
    screen->importAction()->trigger();
    auto* importer = qobject_cast<DelegationImportScreen*>(navigator.current());
    ASSERT_NE(importer, nullptr);
    EXPECT_TRUE(waitFor([&] { return !importer->isBusy(); }));
    EXPECT_EQ(importer->title(), QStringLiteral("Delegation importieren"));
    navigator.pop();
    screen->delegatesAction()->trigger();
    EXPECT_NE(qobject_cast<DelegatesManagementScreen*>(navigator.current()), nullptr);
}

// --- The delegates management ----------------------------------------------------------------

class DelegatesUi : public PhoneListUi {
protected:
    DelegatesManagementScreen* openManagement()
    {
        auto* screen = new DelegatesManagementScreen(container);
        navigator.push(screen);
        settle();
        return screen;
    }
    // Fills the dialog with `fill`, confirms it and returns its result once the write
    // has ended.
    void answerDelegateDialog(std::function<void(DelegateDialogFields&, CommitteeDialog&)> fill)
    {
        answerDialog([fill](QDialog& dialog) {
            auto& committee = dynamic_cast<CommitteeDialog&>(dialog);
            DelegateDialogFields fields = delegateDialogFields(committee);
            fill(fields, committee);
            committee.confirmButton()->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !committee.isBusy(); }, kWaitLimitMs));
            return committee.result();
        });
    }
    QList<DelegateData> stored() { return db->select(db->delegates).orderBy({db->delegates.id.asc()}).get(); }
};

TEST_F(DelegatesUi, CreateEditAndDelete)
{
    addDelegate(QStringLiteral("Anderer Modus"), std::nullopt, DataMode::electionUnit);
    DelegatesManagementScreen* screen = openManagement();
    EXPECT_EQ(screen->stateText(),
              QStringLiteral("Noch keine Delegierten angelegt\nTippe auf + um einen Delegierten hinzuzufügen"));
    EXPECT_EQ(screen->titleBarColor(), QColor(0xFF00796B));

    // A name of blanks is refused in the dialog, which stays open; a name too long is
    // told while it is typed, with the service's refusal, and not cut.
    int result = -1;
    int refusedLong = -1;
    answerDelegateDialog([&](DelegateDialogFields& fields, CommitteeDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Delegierten anlegen"));
        EXPECT_EQ(fields.swatches.size(), 8);
        EXPECT_FALSE(fields.message->isVisibleTo(&dialog));
        fields.name->setText(QStringLiteral("   "));
        EXPECT_FALSE(fields.message->isVisibleTo(&dialog)) << "a field being typed in is not scolded";
        dialog.confirmButton()->click();
        EXPECT_TRUE(fields.message->isVisibleTo(&dialog));
        EXPECT_EQ(fields.message->text(), QStringLiteral("Bitte einen Namen für den Delegierten eingeben."));
        result = dialog.result();
        fields.name->clear();
        QTest::keyClicks(fields.name, QString(DelegateService::kMaxNameLength, QLatin1Char('x')));
        EXPECT_FALSE(fields.message->isVisibleTo(&dialog));
        QTest::keyClicks(fields.name, QString(150 - DelegateService::kMaxNameLength, QLatin1Char('y')));
        EXPECT_EQ(fields.name->text().size(), 150);
        EXPECT_TRUE(fields.message->isVisibleTo(&dialog));
        EXPECT_EQ(fields.message->text(), QStringLiteral("Der Name des Delegierten darf höchstens 100 Zeichen lang sein."));
        EXPECT_EQ(fields.message->text(), DelegateService::nameRefusal(fields.name->text()));
        dialog.confirmButton()->click();
        refusedLong = dialog.result();
        EXPECT_EQ(fields.name->text().size(), 150);
        fields.name->setText(QStringLiteral("<b>Team</b> Süd"));
        EXPECT_FALSE(fields.message->isVisibleTo(&dialog));
        fields.notes->setPlainText(QStringLiteral("  \n "));
        fields.swatches[1]->click();
    });
    EXPECT_EQ(screen->showDelegateDialog(std::nullopt), int(QDialog::Accepted));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(refusedLong, 0);
    settle();
    ASSERT_EQ(stored().size(), 2);
    const DelegateData team = stored()[1];
    EXPECT_EQ(team.name, QStringLiteral("<b>Team</b> Süd"));
    EXPECT_EQ(team.color, 0xFF1E88E5);
    EXPECT_EQ(team.notes, std::nullopt);
    EXPECT_EQ(team.dataMode, QStringLiteral("og"));
    // Created at the program's time, like every other write.
    EXPECT_EQ(team.createdAt, clock.now());
    EXPECT_EQ(team.updatedAt, clock.now());
    ASSERT_EQ(screen->rows().size(), 1);
    // Markup in a name is shown as the text it is.
    EXPECT_EQ(screen->rows()[0]->texts(), QStringLiteral("<b>Team</b> Süd\n0 Mitglieder zugewiesen"));
    for (QLabel* label : screen->rows()[0]->findChildren<QLabel*>())
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }

    // Editing without a swatch keeps the colour; one member reads in the singular.
    testService(delegateServiceProvider)->assignDelegate(QStringLiteral("1"), team.id, og);
    answerDelegateDialog([](DelegateDialogFields& fields, CommitteeDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Delegierten bearbeiten"));
        EXPECT_TRUE(fields.swatches[1]->isChecked());
        fields.name->setText(QStringLiteral(" Team Nord "));
        fields.notes->setPlainText(QStringLiteral("abends"));
    });
    EXPECT_EQ(screen->showDelegateDialog(team), int(QDialog::Accepted));
    settle();
    EXPECT_EQ(stored()[1].name, QStringLiteral("Team Nord"));
    EXPECT_EQ(stored()[1].color, 0xFF1E88E5);
    EXPECT_EQ(screen->rows()[0]->texts(), QStringLiteral("Team Nord\n1 Mitglied zugewiesen\nabends"));

    // Deleting asks with the number of members; the member keeps its entry.
    EXPECT_EQ(deleteDelegateText(QStringLiteral("Anna"), 3),
              QStringLiteral("Anna wird gelöscht. Die Zuweisung von 3 Mitgliedern wird aufgehoben."));
    EXPECT_EQ(deleteDelegateText(QStringLiteral("Anna"), 0), QStringLiteral("Anna wird gelöscht."));
    answerDialog([](QDialog& dialog) {
        auto& confirm = dynamic_cast<CommitteeDialog&>(dialog);
        EXPECT_TRUE(layout::labelTexts(&dialog).contains(
            QStringLiteral("Team Nord wird gelöscht. Die Zuweisung von 1 Mitglied wird aufgehoben.")));
        confirm.confirmButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !confirm.isBusy(); }, kWaitLimitMs));
        return confirm.result();
    });
    screen->rows()[0]->deleteButton()->click();
    settle();
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(delegateOf(QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(db->select(db->phoneListEntries).get().size(), 1);
    EXPECT_TRUE(screen->rows().isEmpty());
    EXPECT_FALSE(screen->stateText().isEmpty());
}

// After a new import, a delegate's assigned member numbers may be no members any more:
// the chip, the management's count and delete text say what choosing the delegate
// shows, and a member who comes back with the next import is the delegate's again.
TEST_F(DelegatesUi, ADelegatesCountsAreWhatThePhoneListShowsForIt)
{
    const qint64 anna = addDelegate(QStringLiteral("Anna Schmidt"));
    const qint64 bernd = addDelegate(QStringLiteral("Bernd Krause"));
    testService(delegateServiceProvider)->assignDelegates({QStringLiteral("3"), QStringLiteral("77")}, anna, og);
    testService(delegateServiceProvider)->assignDelegates({QStringLiteral("1"), QStringLiteral("2")}, bernd, og);
    // The import: member 3 is gone; 77 never was a member.
    db->deleteFrom(db->members).where(db->members.memberId.equals(QStringLiteral("3"))).go();

    PhoneListScreen* screen = openScreen();
    DelegateBar* bar = screen->delegateBar();
    EXPECT_EQ(bar->chip(anna)->count(), 0);
    EXPECT_EQ(bar->chip(bernd)->count(), 2);
    EXPECT_EQ(bar->chip(bernd)->accessibleName(), QStringLiteral("Bernd Krause (2 Mitglieder)"));
    bar->chip(anna)->click();
    EXPECT_EQ(shownNames(screen), QStringList());
    EXPECT_EQ(screen->stateText(), QStringLiteral("Keine Mitglieder gefunden"));
    EXPECT_EQ(screen->counterText(), QStringLiteral("0 Mitglieder | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"));
    bar->chip(bernd)->click();
    EXPECT_EQ(shownNames(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Bauer")}));

    // The management and its delete text count the same; the delete is cancelled.
    const auto deleteText = [this](DelegatesManagementScreen* management, int row) {
        QString asked;
        answerDialog([&asked](QDialog& dialog) {
            asked = layout::labelTexts(&dialog);
            return int(QDialog::Rejected);
        });
        management->rows()[row]->deleteButton()->click();
        EXPECT_TRUE(waitFor([&] { return fakes.messageBoxes.dialogHandlers.empty(); }));
        return asked;
    };
    DelegatesManagementScreen* management = openManagement();
    ASSERT_EQ(management->rows().size(), 2);
    EXPECT_EQ(management->rows()[0]->texts(), QStringLiteral("Anna Schmidt\n0 Mitglieder zugewiesen"));
    EXPECT_EQ(management->rows()[1]->texts(), QStringLiteral("Bernd Krause\n2 Mitglieder zugewiesen"));
    EXPECT_TRUE(deleteText(management, 0).contains(QStringLiteral("Anna Schmidt wird gelöscht.")));
    EXPECT_FALSE(deleteText(management, 0).contains(QStringLiteral("Zuweisung")));

    // The next import brings member 3 back: Anna's again, everywhere in the singular.
    addMember(QStringLiteral("3"), QStringLiteral("Claus"), QStringLiteral("Carla"));
    settle();
    EXPECT_EQ(management->rows()[0]->texts(), QStringLiteral("Anna Schmidt\n1 Mitglied zugewiesen"));
    EXPECT_TRUE(deleteText(management, 0).contains(
        QStringLiteral("Anna Schmidt wird gelöscht. Die Zuweisung von 1 Mitglied wird aufgehoben.")));
    EXPECT_EQ(stored().size(), 2);
    navigator.pop();
    settle();
    EXPECT_EQ(bar->chip(anna)->count(), 1);
    EXPECT_EQ(bar->chip(anna)->accessibleName(), QStringLiteral("Anna Schmidt (1 Mitglied)"));
    bar->chip(anna)->click();
    EXPECT_EQ(shownNames(screen), QStringList{QStringLiteral("Claus")});
    EXPECT_EQ(screen->counterText(), QStringLiteral("1 Mitglied | 0 erreicht | 0 nicht erreicht | 0 Unterlagen"));
}

// Delegates are listed as the program lists names, not by their bytes: in the
// management, the bar, the "Delegierter" filter and the details sheet's menu.
TEST_F(DelegatesUi, DelegatesAreInGermanNameOrderEverywhere)
{
    const QStringList german{QStringLiteral("Anna Berger"), QStringLiteral("bernd"), QStringLiteral("Ömer Yıldız"),
                             QStringLiteral("Zoe Klein")};
    for (const QString& name : {german[3], german[1], german[0], german[2]})
        addDelegate(name);

    DelegatesManagementScreen* management = openManagement();
    QStringList rows;
    for (DelegateRow* row : management->rows())
        rows << row->texts().section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(rows, german);
    navigator.pop();

    PhoneListScreen* screen = openScreen();
    QStringList chips;
    for (DelegateChip* chip : screen->delegateBar()->chips())
        chips << chip->name();
    EXPECT_EQ(chips, german);
    screen->filterAction()->trigger();
    ASSERT_NE(screen->delegateField(), nullptr);
    EXPECT_EQ(screen->delegateField()->sortedOptions(), german);
    QStringList offered;
    answerDialog([&offered](QDialog& dialog) {
        offered = dynamic_cast<MultiSelectFilterDialog&>(dialog).filteredOptions();
        return int(QDialog::Rejected);
    });
    screen->delegateField()->openDialog();
    EXPECT_EQ(offered, german);

    QStringList menu;
    answerSheet([&menu](MemberDetailsSheet& sheet) {
        for (QAction* entry : sheet.delegateMenu()->actions())
            if (!entry->isSeparator())
                menu << entry->text();
        sheet.reject();
    });
    screen->openDetails(0);
    EXPECT_TRUE(waitFor([&] { return fakes.messageBoxes.dialogHandlers.empty(); }));
    EXPECT_EQ(menu, QStringList{QStringLiteral("Keine Zuweisung")} + german);
}

TEST_F(PhoneListUi, MarkupInNamesIsShownAsText)
{
    const QString markup = QStringLiteral("<b style=\"color:red\">Achtung</b>");
    addMember(QStringLiteral("9"), markup, QStringLiteral("<a href=\"https://example.org\">x</a>"),
              [](MemberChanges& m) {
                  m.company1 = QStringLiteral("<img src=\"/etc/hosts\">");
                  m.ogName = QStringLiteral("<i>OG</i>");
                  m.activity = QStringLiteral("<u>Beruf</u>");
              });
    const qint64 team = addDelegate(markup);
    testService(delegateServiceProvider)->assignDelegate(QStringLiteral("9"), team, og);
    testService(delegateServiceProvider)->updateDelegate(team, markup, QStringLiteral("<i>Notiz</i>"), std::nullopt);
    testService(phoneListServiceProvider)->addCallRecord(QStringLiteral("9"), og, QStringLiteral("<b>laut</b>"), true);
    PhoneListScreen* screen = openScreen();
    screen->filterAction()->trigger();
    settle();
    EXPECT_EQ(markupRenderedBy(&navigator), QStringList());
    answerSheet([](MemberDetailsSheet& sheet) {
        EXPECT_EQ(markupRenderedBy(&sheet), QStringList());
        EXPECT_TRUE(sheet.delegateText().contains(QStringLiteral("<b style")));
        sheet.reject();
    });
    screen->openDetails(rowOf(screen, QStringLiteral("9")));
    screen->delegatesAction()->trigger();
    settle();
    EXPECT_EQ(markupRenderedBy(&navigator), QStringList());
}

// --- The keyboard and the layout of the phone list -------------------------------------------

class PhoneListKeyboard : public PhoneListUi {
protected:
    PhoneListKeyboard()
    {
        addMember(QStringLiteral("5"), QStringLiteral("Engel"), QStringLiteral("Emil"),
                  [](MemberChanges& m) { m.activity = QStringLiteral("Lokführer"); });
        anna = addDelegate(QStringLiteral("Anna"));
        bert = addDelegate(QStringLiteral("Bert"));
        testService(delegateServiceProvider)->assignDelegate(QStringLiteral("1"), anna, og);
    }
    // The phone list with its filter area open, in the active window.
    PhoneListScreen* openWithFilters()
    {
        PhoneListScreen* screen = openScreen();
        EXPECT_TRUE(activate(&navigator));
        screen->filterAction()->trigger();
        settle();
        return screen;
    }
    // What the keyboard is on: a control by its text, or a part of the current row.
    static QString keyboardOn(PhoneListScreen* screen)
    {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !screen->isAncestorOf(focused))
            return QStringLiteral("(outside)");
        if (focused == screen->listView()) {
            const PhoneListRowDelegate* rows = screen->rowDelegate();
            if (rows->keyboardOnMark())
                return QStringLiteral("close mark");
            if (rows->keyboardButton() >= 0)
                return QStringLiteral("phone");
            return QStringLiteral("row ") + screen->model()->member(screen->listView()->currentIndex().row()).lastName;
        }
        if (focused == screen->searchField())
            return screen->searchField()->placeholderText();
        if (auto* field = qobject_cast<MultiSelectFilterField*>(focused))
            return field->label();
        if (auto* chip = qobject_cast<DelegateChip*>(focused))
            return chip->name();
        if (auto* box = qobject_cast<QCheckBox*>(focused))
            return box->accessibleName();
        if (auto* button = qobject_cast<QAbstractButton*>(focused))
            return button->text();
        return QString::fromLatin1(focused->metaObject()->className());
    }
    // Presses Tab (or Shift+Tab) until the keyboard leaves the screen; where it stopped.
    static QStringList tabThrough(PhoneListScreen* screen, bool back = false)
    {
        QStringList stops;
        for (int i = 0; i < 40; ++i) {
            press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            const QString on = keyboardOn(screen);
            if (on == QStringLiteral("(outside)"))
                break;
            stops << on;
        }
        return stops;
    }

    const ScopedKeyboardAids aids;
    qint64 anna = 0;
    qint64 bert = 0;
};

// Tab goes through every control of the phone list in reading order: the search, the
// choice fields and the boxes of the filter area, the sort chips, the delegate bar (with
// "Abwählen" in assign mode), then the current row, its badge's close mark and its phone
// button; Shift+Tab goes back the same way.
TEST_F(PhoneListKeyboard, TabGoesThroughEveryControlInReadingOrder)
{
    PhoneListScreen* screen = openWithFilters();
    screen->searchField()->setFocus(Qt::TabFocusReason);
    const QStringList forward{"Unternehmen",   "Berufsgruppe",     "Delegierter", "Erreicht", "Nicht erreicht",
                              "Unterlagen",    "Keine Unterlagen", "Nicht zugewiesen",
                              "Name ↑",        "Status",           "Alle",        "Anna",     "Bert",
                              "row Adler",     "close mark",       "phone"};
    EXPECT_EQ(tabThrough(screen), forward);
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward.removeFirst();
    backward << QStringLiteral("Name suchen...");
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(keyboardOn(screen), QStringLiteral("phone")) << "back into the list onto its last stop";
    EXPECT_EQ(tabThrough(screen, true), backward);

    // In assign mode with a selection, "Abwählen" stands between the sort bar and the chips.
    screen->assignAction()->trigger();
    screen->activateRow(rowOf(screen, QStringLiteral("2")));
    screen->sortButton(PhoneListSortField::status)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabThrough(screen).mid(0, 4), (QStringList{"Abwählen", "Anna", "Bert", "row Bauer"}));
}

// Enter and Space work every control the keyboard reaches, and the keyboard stays on the
// control when the screen makes its controls anew.
TEST_F(PhoneListKeyboard, EnterAndSpaceWorkEveryControl)
{
    PhoneListScreen* screen = openWithFilters();
    DelegateBar* bar = screen->delegateBar();
    const auto on = [&](QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        return control;
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QTest::toString(key));
        // The choice fields open their picker.
        for (const auto field : {&PhoneListScreen::groupField, &PhoneListScreen::activityField,
                                 &PhoneListScreen::delegateField}) {
            const qsizetype asked = fakes.messageBoxes.dialogTitles.size();
            answerDialog([](QDialog&) { return int(QDialog::Rejected); });
            on((screen->*field)());
            press(key);
            ASSERT_EQ(fakes.messageBoxes.dialogTitles.size(), asked + 1);
            EXPECT_EQ(fakes.messageBoxes.dialogTitles.last(), (screen->*field)()->label());
        }
        // A choice made there, with the keyboard in the picker: the field is made anew,
        // and the keyboard comes back onto it.
        answerDialog([](QDialog& dialog) {
            auto& picker = dynamic_cast<MultiSelectFilterDialog&>(dialog);
            EXPECT_TRUE(activate(&picker));
            picker.setOptionTicked(QStringLiteral("DB Regio"), true);
            picker.apply();
            return int(QDialog::Accepted);
        });
        on(screen->groupField());
        press(key);
        EXPECT_EQ(screen->filter().groups, QStringList{QStringLiteral("DB Regio")});
        ASSERT_TRUE(activate(&navigator));
        EXPECT_EQ(QApplication::focusWidget(), screen->groupField());

        // "Filter zurücksetzen" goes with what it did; the keyboard goes to the search.
        on(screen->resetFiltersButton());
        press(key);
        EXPECT_FALSE(screen->filter().hasActiveFilters());
        EXPECT_EQ(QApplication::focusWidget(), screen->searchField());

        // Each box turns on and off again, and the keyboard stays on it.
        for (const PhoneListFilterBox box :
             {PhoneListFilterBox::reached, PhoneListFilterBox::notReached, PhoneListFilterBox::documents,
              PhoneListFilterBox::noDocuments, PhoneListFilterBox::unassigned}) {
            on(screen->filterBox(box));
            press(key);
            EXPECT_TRUE(screen->filterBox(box)->isChecked());
            EXPECT_EQ(QApplication::focusWidget(), screen->filterBox(box));
            press(key);
            EXPECT_FALSE(screen->filterBox(box)->isChecked());
            EXPECT_FALSE(screen->filter().hasActiveFilters());
        }

        // The sort chips.
        on(screen->sortButton(PhoneListSortField::status));
        press(key);
        EXPECT_EQ(screen->sort().field, PhoneListSortField::status);
        press(key);
        EXPECT_EQ(screen->sort().order, PhoneListSortOrder::desc);
        on(screen->sortButton(PhoneListSortField::name));
        press(key);
        EXPECT_EQ(screen->sort(), PhoneListSort());

        // The delegate bar is made anew after a tap; the keyboard stays on the chip.
        on(bar->chip(anna));
        press(key);
        EXPECT_EQ(screen->scope().selectedDelegate, anna);
        EXPECT_EQ(QApplication::focusWidget(), bar->chip(anna));
        on(bar->allChip());
        press(key);
        EXPECT_EQ(screen->scope().selectedDelegate, std::nullopt);
        EXPECT_EQ(QApplication::focusWidget(), bar->allChip());

        // The row opens its sheet; its phone button dials; its close mark lifts the
        // assignment.
        on(screen->listView());
        screen->listView()->setCurrentIndex(screen->model()->index(rowOf(screen, QStringLiteral("1"))));
        answerSheet([](MemberDetailsSheet& sheet) { sheet.reject(); });
        press(key);
        EXPECT_TRUE(waitFor([&] { return fakes.messageBoxes.dialogHandlers.empty(); }));
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        ASSERT_EQ(keyboardOn(screen), QStringLiteral("phone"));
        press(key);
        EXPECT_EQ(fakes.urlLauncher.launched.value(0), QStringLiteral("tel:0170111"));
        fakes.urlLauncher.launched.clear();
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(keyboardOn(screen), QStringLiteral("close mark"));
        press(key);
        waitForWrite(screen);
        EXPECT_EQ(delegateOf(QStringLiteral("1")), std::nullopt);

        // "Abwählen" empties the selection; the keyboard goes on to the first chip.
        screen->assignAction()->trigger();
        screen->activateRow(rowOf(screen, QStringLiteral("1")));
        on(bar->deselectButton());
        press(key);
        EXPECT_TRUE(screen->selection().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), bar->chip(anna));
        screen->assignAction()->trigger();
        testService(delegateServiceProvider)->assignDelegate(QStringLiteral("1"), anna, og);
        settle();
    }
}

// The open filter area shows all its controls where the window has room for them beside
// the list's first two rows: a window of 1100×760 (on a screen of 1280×800) with every
// field, the delegates and "Filter zurücksetzen". On the smallest window (made smaller
// while the area is open) it leaves the list those two rows and scrolls, to the control
// the keyboard is on.
TEST_F(PhoneListKeyboard, OpenFiltersShowWholeWhereThereIsRoom)
{
    navigator.resize(1100, 760);
    PhoneListScreen* screen = openWithFilters();
    screen->filterBox(PhoneListFilterBox::unassigned)->click();
    settle();
    auto* filters = qobject_cast<QScrollArea*>(screen->filterArea());
    ASSERT_NE(filters, nullptr);
    ASSERT_NE(screen->delegateField(), nullptr);
    ASSERT_NE(screen->resetFiltersButton(), nullptr);
    const int twoRows = 2 * screen->listView()->sizeHintForRow(0);
    const auto showsWhole = [](QWidget* control) {
        return control->isVisible() && control->visibleRegion().boundingRect() == control->rect();
    };
    QList<QWidget*> controls{screen->searchField(), screen->groupField(), screen->activityField(),
                             screen->delegateField(), screen->resetFiltersButton()};
    for (const PhoneListFilterBox box :
         {PhoneListFilterBox::reached, PhoneListFilterBox::notReached, PhoneListFilterBox::documents,
          PhoneListFilterBox::noDocuments, PhoneListFilterBox::unassigned})
        controls << screen->filterBox(box);
    EXPECT_EQ(filters->verticalScrollBar()->maximum(), 0) << "the whole filter area shows";
    for (QWidget* control : std::as_const(controls))
        EXPECT_TRUE(showsWhole(control)) << control->objectName().toStdString();
    EXPECT_GE(screen->listView()->height(), twoRows);

    // The filter area does not hold the window at its larger height.
    navigator.resize(800, 600);
    settle();
    EXPECT_EQ(navigator.height(), 600);
    EXPECT_GE(screen->listView()->height(), twoRows);
    EXPECT_GT(filters->verticalScrollBar()->maximum(), 0) << "the filter area scrolls";
    EXPECT_TRUE(showsWhole(screen->searchField()));
    QCheckBox* last = screen->filterBox(PhoneListFilterBox::unassigned);
    screen->sortButton(PhoneListSortField::name)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), last);
    EXPECT_TRUE(showsWhole(last)) << "scrolled into view";
}

// The delegate's badge on a row shows the whole name when the line has room for it: a
// short name whatever fraction of a pixel its letters end on, and a long one beside a
// short member name.
TEST_F(PhoneListKeyboard, TheBadgeShowsTheWholeNameWhereThereIsRoom)
{
    navigator.resize(800, 600);
    PhoneListScreen* screen = openScreen();
    ASSERT_TRUE(activate(&navigator));
    const QStringList names{QStringLiteral("<b>Bernd</b> F"), QStringLiteral("<b>Bernd</b> Fa"),
                            QStringLiteral("<b>Bernd</b> Fy"), QStringLiteral("<b>Bernd</b> Fischer"),
                            QStringLiteral("<b>Bernd</b> Fischer-Hohenstein, Bezirk Nordhessen-Waldeck")};
    for (const QString& name : names) {
        testService(delegateServiceProvider)->updateDelegate(anna, name, std::nullopt, std::nullopt);
        ASSERT_TRUE(waitFor([&] {
            const int row = rowOf(screen, QStringLiteral("1"));
            return screen->model()->delegateOf(row) && screen->model()->delegateOf(row)->name == name;
        }));
        const int adler = rowOf(screen, QStringLiteral("1"));
        const QRect row = screen->listView()->visualRect(screen->model()->index(adler));
        EXPECT_EQ(screen->rowDelegate()->badgeName(*screen->model(), adler, row, screen->listView()->font()), name);
    }
}
