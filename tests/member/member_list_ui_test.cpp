// The member list and SBV list driven as a user would, on a small database.

#include "core/data_mode.h"
#include "core/navigation/navigator.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/icons.h"
#include "core/widgets/multi_select_filter_dialog.h"
#include "core/widgets/multi_select_filter_field.h"
#include "core/widgets/notice_host.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/import/column_mapping_service.h"
#include "domain/import/csv_import_service.h"
#include "domain/members/member_providers.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/member/add_sbv_dialog.h"
#include "presentation/member/member_card_screen.h"
#include "presentation/member/member_list_screen.h"
#include "presentation/member/member_list_view.h"
#include "support/fake_platform.h"
#include "support/keyboard.h"
#include "support/member_fixture.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace tavrel;
using tavrel::testing::memberRow;

namespace {

// Fixture with four members, each set up for a particular test. Tests show that the default view
// lists only Adler, Berg and Müller, and that the election-unit view lists only Wolf.
class MemberListUi : public tavrel::testing::ScreenTest {
protected:
    void SetUp() override
    {
        // Anna is set up for these tests: Bahn for the "bahn" search, "weiblich" for the
        // Frauenvertretung chip, a mobile number for the message button, a private address for the
        // SBV mail, and sbv "1" so that she starts in the SBV list.
        auto anna = memberRow(QStringLiteral("100"), QStringLiteral("Müller"), QStringLiteral("Anna"));
        anna.company1 = QStringLiteral("Bahn");
        anna.gender = QStringLiteral("weiblich");
        anna.mobilePrivate = QStringLiteral("0170 1234567");
        anna.emailPrivate = QStringLiteral("anna@privat.de");
        anna.sbv = QStringLiteral("1");
        db->insert(db->members, anna);
        // Bert has company Post for the search and company filter, and group Rentner for the
        // Senioren chip. With only a landline and an office address, his row gets exactly two
        // buttons.
        auto bert = memberRow(QStringLiteral("200"), QStringLiteral("Berg"), QStringLiteral("Bert"));
        bert.company1 = QStringLiteral("Post");
        bert.gender = QStringLiteral("männlich");
        bert.contributionGroup = QStringLiteral("Rentner");
        bert.phonePrivate = QStringLiteral("030 999");
        bert.emailAih = QStringLiteral("bert@aih.de");
        db->insert(db->members, bert);
        // Carl has no extra fields; "Adler" sorts him first, and member number 300 is what the SBV
        // sheet search finds.
        auto carl = memberRow(QStringLiteral("300"), QStringLiteral("Adler"), QStringLiteral("Carl"));
        db->insert(db->members, carl);
        // The fourth argument puts Wera in the "lf" data, so she appears only once the active view
        // is the election unit.
        db->insert(db->members, memberRow(QStringLiteral("400"), QStringLiteral("Wolf"), QStringLiteral("Wera"), QStringLiteral("lf")));
        // Most tests use this size; the small-window test shrinks it to 800 x 600.
        navigator.resize(800, 700);
    }

    // Opens the list and lets it load.
    MemberListScreen* open(MemberListOptions options = {})
    {
        // The screen is handed to the navigator, which shows it. Settling before returning lets
        // the first load fill the model, so callers can read rows at once.
        auto* screen = new MemberListScreen(container, options);
        navigator.push(screen);
        settle();
        return screen;
    }

    // Reads last names in model row order, so comparisons check the order as well as which members
    // are shown.
    static QStringList shown(MemberListScreen* screen)
    {
        QStringList names;
        for (int row = 0; row < screen->model()->rowCount(); ++row)
            names << screen->model()->member(row).lastName;
        return names;
    }

};

} // namespace

TEST_F(MemberListUi, SearchSortAndCount)
{
    MemberListScreen* screen = open();
    EXPECT_EQ(screen->title(), QStringLiteral("Mitglieder"));
    // The default order is by last name, ascending.
    EXPECT_EQ(shown(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Berg"), QStringLiteral("Müller")}));

    // "post" matches only Berg's company, so the search looks beyond the name fields.
    QTest::keyClicks(screen->searchField(), QStringLiteral("post"));
    settle();
    EXPECT_EQ(shown(screen), QStringList{QStringLiteral("Berg")});
    // keyClicks appends, so the field now holds "postx", which matches no one and replaces the
    // list with the empty state.
    QTest::keyClicks(screen->searchField(), QStringLiteral("x"));
    settle();
    auto* empty = qobject_cast<EmptyState*>(screen->bodyWidget());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), QStringLiteral("Keine Ergebnisse"));
    // A search that finds nothing shows the struck-through magnifier.
    const QColor grey(0xFFBDBDBD);
    // Both symbols are drawn in the same grey at 64 pixels, so the image comparison can only
    // differ in the symbol itself.
    EXPECT_EQ(empty->symbolImage(), EmptyState::symbolPixmap(icons::icon(IconKind::searchOff, grey, 64)).toImage());
    EXPECT_NE(empty->symbolImage(), EmptyState::symbolPixmap(icons::icon(IconKind::search, grey, 64)).toImage());
    // The search is emptied so that the sort step works on all three members.
    screen->searchField()->clear();
    settle();

    auto* nameChip = screen->sortBar()->findChild<QPushButton*>(QStringLiteral("sortName"));
    ASSERT_NE(nameChip, nullptr);
    nameChip->click();
    settle();
    // After the chip click Müller leads, which is the reverse of the ascending default.
    EXPECT_EQ(shown(screen).first(), QStringLiteral("Müller"));
    // The local-group view offers no sort by OG; the election-unit test checks the opposite.
    EXPECT_EQ(screen->sortBar()->findChild<QPushButton*>(QStringLiteral("sortOg")), nullptr);

    screen->countAction()->trigger();
    NoticeHost* host = NoticeHost::existingFor(screen);
    ASSERT_NE(host, nullptr);
    // The notice counts the three rows shown, not Wolf, and stays up for 2000 ms.
    EXPECT_EQ(host->currentMessage(), QStringLiteral("3 Mitglieder"));
    EXPECT_EQ(host->currentDisplayTimeMs(), 2000);
}

TEST_F(MemberListUi, SearchFieldLeadsWithASearchSymbol)
{
    MemberListScreen* screen = open();
    const auto* symbol = screen->searchField()->findChild<QAction*>(QStringLiteral("searchSymbol"));
    ASSERT_NE(symbol, nullptr);
    // The const_cast is needed only because actions() holds non-const pointers.
    EXPECT_TRUE(screen->searchField()->actions().contains(const_cast<QAction*>(symbol)));
    // It stands before the text: the text starts to its right.
    const QToolButton* button = nullptr;
    // The line edit shows each of its actions as a tool button child; the symbol's button is the
    // one whose default action is the symbol.
    for (const QToolButton* candidate : screen->searchField()->findChildren<QToolButton*>())
        if (candidate->defaultAction() == symbol)
            button = candidate;
    ASSERT_NE(button, nullptr);
    // A right edge within the left half of the field means the symbol sits at the leading end.
    EXPECT_LT(button->geometry().right(), screen->searchField()->width() / 2);
}

// At 800 x 600 the open filter area (chips, four field filters, reset) leaves room for
// several rows of the list; what does not fit into its share scrolls within it.
TEST_F(MemberListUi, OpenFiltersKeepTheListUsableInASmallWindow)
{
    // Twelve more members, numbered 90 to 911. Their activity cycles through three values, so
    // "Beruf 1" matches i = 1, 4, 7 and 10, which gives four rows. The shared company, gender and
    // group give every field filter options to list.
    for (int i = 0; i < 12; ++i) {
        auto m = memberRow(QStringLiteral("9%1").arg(i), QStringLiteral("Zeh%1").arg(i), QStringLiteral("Z"));
        m.activity = QStringLiteral("Beruf %1").arg(i % 3);
        m.company1 = QStringLiteral("Firma");
        m.gender = QStringLiteral("divers");
        m.contributionGroup = QStringLiteral("Voll");
        db->insert(db->members, m);
    }
    // This is smaller than the fixture's 700, so the filter area must fit into less room.
    navigator.resize(800, 600);
    MemberListScreen* screen = open();
    screen->filterAction()->trigger();
    settle();
    ASSERT_EQ(screen->fieldFilters().size(), 4);
    // The handler is queued before the dialog opens; the fake runs it on the filter sheet and
    // ticks one activity value.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto& sheet = dynamic_cast<MultiSelectFilterDialog&>(dialog);
        sheet.setOptionTicked(QStringLiteral("Beruf 1"), true);
        sheet.apply();
        return int(QDialog::Accepted);
    });
    screen->fieldFilters().first()->openDialog();
    settle();
    // Exactly the four "Beruf 1" members remain; the fixture members have no activity, so none of
    // them match.
    ASSERT_EQ(shown(screen).size(), 4);
    ASSERT_EQ(screen->fieldFilters().size(), 4);
    // The reset button only exists while a filter is active, which makes the filter area taller.
    ASSERT_NE(screen->resetFilterButton(), nullptr);
    ASSERT_TRUE(screen->filterArea()->isVisible());

    // The area shows as much of the filters as its share allows, and no more.
    auto* scroll = qobject_cast<QScrollArea*>(screen->filterArea());
    ASSERT_NE(scroll, nullptr);
    // The filter area may take up to two fifths of the screen height; for example, a screen 550
    // pixels high allows 220.
    const int share = screen->height() * 2 / 5;
    EXPECT_LE(screen->filterArea()->height(), share);
    // The area is at least as tall as the smaller of its content and its share, allowing 2 pixels
    // of slack.
    EXPECT_GE(screen->filterArea()->height(), std::min(scroll->widget()->sizeHint().height(), share) - 2);
    // A positive row height is required, or the three-row check below would pass trivially.
    const int rowHeight = screen->listView()->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(screen->listView()->viewport()->height(), 3 * rowHeight)
        << "list " << screen->listView()->viewport()->height() << " row " << rowHeight;
    // Every filter stays reachable: it lies inside the area's scrolling content.
    for (QWidget* filter : screen->fieldFilters())
        EXPECT_TRUE(scroll->widget()->isAncestorOf(filter));
    // The reset button also lies in the scrolling content, so it can be reached by scrolling.
    EXPECT_TRUE(scroll->widget()->isAncestorOf(screen->resetFilterButton()));
}

TEST_F(MemberListUi, TypingWhileTheListLoadsLosesNothingAndTheNewestTextWins)
{
    MemberListScreen* screen = open();
    {
        // A change of the members table makes the list load again; while the database
        // is busy (as during an import), the load waits on its worker.
        auto databaseBusy = db->connection().lock();
        db->updateMemberSbv(QStringLiteral("200"), DataMode::localGroup, QStringLiteral("1"));
        // Processing events lets the table change start a reload, which then waits on the lock.
        QCoreApplication::processEvents();
        QTest::keyClicks(screen->searchField(), QStringLiteral("bah"));
        QCoreApplication::processEvents();
        // This confirms that the typing below really happens while a load is pending.
        EXPECT_TRUE(container.hasWorkInFlight());
        // Typing "x", Backspace and "n" turns "bah" into "bahn". The final text must survive the
        // pending load.
        QTest::keyClicks(screen->searchField(), QStringLiteral("x"));
        QTest::keyClick(screen->searchField(), Qt::Key_Backspace);
        QTest::keyClicks(screen->searchField(), QStringLiteral("n"));
        EXPECT_EQ(screen->searchField()->text(), QStringLiteral("bahn"));
    }
    settle();
    EXPECT_EQ(screen->searchField()->text(), QStringLiteral("bahn"));
    // Only Müller's company matches "bahn", so the result belongs to the newest text, not to an
    // earlier keystroke.
    EXPECT_EQ(shown(screen), QStringList{QStringLiteral("Müller")});
}

// An import replaces the members in one transaction while the list reads them again
// and again on its worker: each list shown holds the members before the import or
// those after it, never some of each.
TEST_F(MemberListUi, ALoadDuringAnImportShowsTheMembersBeforeOrAfterIt)
{
    MemberListScreen* screen = open();
    const QStringList before = shown(screen);
    // The file has a header row and 3000 members, n0 to n2999, all named "Neu…".
    QStringList lines{QStringLiteral("Nr;Name;Vorname")};
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("n%1;Neu%1;Vera").arg(i);
    const QByteArray file = lines.join(QLatin1Char('\n')).toUtf8();
    // Each key names a member field and each value the file column it is read from.
    const ColumnMapping mapping{{QStringLiteral("memberId"), QStringLiteral("Nr")},
                                {QStringLiteral("lastName"), QStringLiteral("Name")},
                                {QStringLiteral("firstName"), QStringLiteral("Vorname")}};

    QList<QStringList> lists;
    // Every list shown after a model reset is recorded; empty resets are skipped, so an empty list
    // is not compared.
    QObject::connect(screen->model(), &QAbstractItemModel::modelReset, screen, [&] {
        if (screen->model()->rowCount() > 0)
            lists << shown(screen);
    });
    // The flag is atomic because the import thread sets it while the GUI thread polls it.
    std::atomic<bool> done = false;
    ImportResult result;
    // The import runs on its own thread against the same database, while the GUI thread keeps
    // reloading the list.
    std::thread importing([&] {
        result = CsvImportService(db.database())
                     .importStammdatenWithMapping(file, QStringLiteral("neu.csv"), mapping,
                                                  QDateTime::currentDateTime(), QStringLiteral("Neustadt"));
        done = true;
    });
    // The list is refreshed in a loop with 1 ms waits, so that many loads overlap the import
    // transaction.
    while (!done) {
        screen->refresh();
        QTest::qWait(1);
    }
    importing.join();
    // If the import fails, its error message is printed with the failure.
    ASSERT_TRUE(result.success) << result.errorMessage.value_or(QString()).toStdString();
    settle();
    // After the import the view holds exactly the 3000 new members.
    ASSERT_EQ(shown(screen).size(), 3000);
    for (const QStringList& list : std::as_const(lists)) {
        // Any list that differs from the one before the import must be the complete new set. A mix
        // of old and new members, or a partial set, fails here.
        if (list != before) {
            EXPECT_EQ(list.size(), 3000);
            EXPECT_TRUE(std::all_of(list.cbegin(), list.cend(), [](const QString& name) {
                return name.startsWith(QStringLiteral("Neu"));
            }));
        }
    }
}

TEST_F(MemberListUi, CategoryChipsFieldFiltersAndReset)
{
    MemberListScreen* screen = open();
    screen->filterAction()->trigger();
    settle();
    ASSERT_TRUE(screen->filterArea()->isVisible());
    // No reset button appears until a filter is active.
    EXPECT_EQ(screen->resetFilterButton(), nullptr);
    ASSERT_NE(screen->categoryChip(MemberListCategory::senioren), nullptr);

    // Senioren selects Berg by his group "Rentner".
    screen->categoryChip(MemberListCategory::senioren)->click();
    settle();
    EXPECT_EQ(shown(screen), QStringList{QStringLiteral("Berg")});
    ASSERT_NE(screen->resetFilterButton(), nullptr);

    // Frauenvertretung replaces the Senioren choice rather than adding to it, leaving only Müller;
    // it also brings up the divers chip.
    screen->categoryChip(MemberListCategory::frauenvertretung)->click();
    settle();
    ASSERT_NE(screen->diversChip(), nullptr);
    EXPECT_EQ(shown(screen), QStringList{QStringLiteral("Müller")});

    // Field filters offer the present values; choosing one narrows the list.
    MultiSelectFilterField* company = nullptr;
    for (MultiSelectFilterField* f : screen->fieldFilters())
        if (f->label() == QLatin1String("Unternehmen"))
            company = f;
    ASSERT_NE(company, nullptr);
    // The options list both companies even though the chip narrows the list to Müller.
    EXPECT_EQ(company->sortedOptions(), (QStringList{QStringLiteral("Bahn"), QStringLiteral("Post")}));
    screen->categoryChip(MemberListCategory::alle)->click();
    settle();
    // The company field is looked up again after the category switch, so the test does not rely on
    // the earlier widget surviving it.
    for (MultiSelectFilterField* f : screen->fieldFilters())
        if (f->label() == QLatin1String("Unternehmen"))
            company = f;
    // Any other dialog is rejected, so only the filter sheet gets ticked.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto* sheet = dynamic_cast<MultiSelectFilterDialog*>(&dialog);
        if (!sheet)
            return int(QDialog::Rejected);
        sheet->setOptionTicked(QStringLiteral("Post"), true);
        sheet->apply();
        return int(QDialog::Accepted);
    });
    company->openDialog();
    settle();
    EXPECT_EQ(shown(screen), QStringList{QStringLiteral("Berg")});

    screen->resetFilterButton()->click();
    settle();
    // Reset brings back all three members and clears every filter, chips included.
    EXPECT_EQ(shown(screen).size(), 3);
    EXPECT_FALSE(screen->filter().isActive());
}

TEST_F(MemberListUi, ModeLfChangesTitleChipsAndSortBar)
{
    // Switching to the election unit changes the title, the members shown, the chips and the sort
    // options.
    ActiveViewNotifier(container).setActiveView(DataMode::electionUnit);
    MemberListScreen* screen = open();
    EXPECT_EQ(screen->title(), QStringLiteral("WB Mitglieder"));
    EXPECT_EQ(shown(screen), QStringList{QStringLiteral("Wolf")});
    screen->filterAction()->trigger();
    settle();
    EXPECT_EQ(screen->categoryChip(MemberListCategory::senioren), nullptr);
    EXPECT_NE(screen->sortBar()->findChild<QPushButton*>(QStringLiteral("sortOg")), nullptr);
}

TEST_F(MemberListUi, RowButtonsLaunchTheContactLinks)
{
    MemberListScreen* screen = open();
    // With the default name order, row 1 is Berg.
    ASSERT_EQ(shown(screen).value(1), QStringLiteral("Berg"));
    const MemberListRow& berg = screen->model()->member(1);
    // Berg has only a landline and an office address: call and e-mail, no message.
    const auto buttons = memberRowButtons(berg, false, QColor(Qt::green));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0].tooltip, QStringLiteral("Anrufen"));
    EXPECT_EQ(buttons[1].tooltip, QStringLiteral("E-Mail"));

    // A real click on the e-mail button of the second row.
    const QRect rowRect = screen->listView()->visualRect(screen->model()->index(1));
    // buttonRects pairs each button with its rectangle; index 1 is the e-mail button. The test
    // clicks its centre on the viewport.
    const auto rects = screen->rowDelegate()->buttonRects(berg, rowRect);
    QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, rects[1].second.center());
    // The phone number "030 999" is launched without its space.
    screen->runRowAction(1, MemberRowAction::call);
    screen->runRowAction(2, MemberRowAction::message); // once the settings are read
    settle();
    // Launches are recorded in order: the click, the call, then Müller's message built from her
    // mobile number with the space removed.
    EXPECT_EQ(fakes.urlLauncher.launched,
              (QStringList{QStringLiteral("mailto:bert@aih.de"), QStringLiteral("tel:030999"),
                           QStringLiteral("whatsapp://send?phone=01701234567")}));
}

TEST_F(MemberListUi, SbvListAddsRemovesAndMailsEveryone)
{
    // The SBV list shows only members with sbv "1", which starts as Müller alone.
    MemberListScreen* screen = open({.sbvOnly = true});
    EXPECT_EQ(screen->title(), QStringLiteral("SBV"));
    EXPECT_EQ(shown(screen), QStringList{QStringLiteral("Müller")});

    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto& sheet = dynamic_cast<AddSbvDialog&>(dialog);
        // The sheet's candidates are the two members of the view who are not SBV, Berg and Adler.
        EXPECT_EQ(sheet.listedCandidates().size(), 2);
        // " 30" still matches member 300 despite the leading space, leaving one candidate.
        sheet.searchField()->setText(QStringLiteral(" 30"));
        EXPECT_EQ(sheet.listedCandidates().size(), 1);
        // Marking Carl takes him off the candidate list; the mark holds even though the sheet is
        // then rejected.
        sheet.markListed(0);
        EXPECT_TRUE(sheet.listedCandidates().isEmpty());
        return int(QDialog::Rejected);
    });
    screen->addSbvButton()->click();
    settle();
    EXPECT_EQ(shown(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Müller")}));
    // The mark is written to the database as sbv "1".
    EXPECT_EQ(db->select(db->members).where(db->members.memberId.equals(QStringLiteral("300"))).getSingle().sbv,
              std::optional<QString>(QStringLiteral("1")));

    screen->emailAction()->trigger();
    // Only Anna has an address to mail here. The mailto puts it in bcc, with "@" encoded as %40.
    EXPECT_EQ(fakes.urlLauncher.launched.last(), QStringLiteral("mailto:?subject=SBV&bcc=anna%40privat.de"));

    // Row 0 is Adler; after removing him, Müller is left as row 0 and is removed next.
    screen->runRowAction(0, MemberRowAction::removeSbv);
    settle();
    EXPECT_EQ(shown(screen), QStringList{QStringLiteral("Müller")});
    screen->runRowAction(0, MemberRowAction::removeSbv);
    settle();
    auto* empty = qobject_cast<EmptyState*>(screen->bodyWidget());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), QStringLiteral("Keine SBV-Mitglieder"));
    EXPECT_EQ(empty->message(), QStringLiteral("Über \u201EMitglied hinzufügen\" Personen als SBV markieren."));
    // Removing an SBV sets the field to "0" instead of clearing it.
    EXPECT_EQ(db->select(db->members).where(db->members.memberId.equals(QStringLiteral("100"))).getSingle().sbv,
              std::optional<QString>(QStringLiteral("0")));
}

// The sheet closes like a sheet: by its "Fertig" button or by a click beside it; the
// marks made before stay either way.
TEST_F(MemberListUi, AddSbvDialogClosesByDoneAndByAClickBesideIt)
{
    MemberListScreen* screen = open({.sbvOnly = true});
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto& sheet = dynamic_cast<AddSbvDialog&>(dialog);
        // The handler shows the sheet itself and waits until it is exposed, so the button click
        // and the outside click act on a real window.
        sheet.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        EXPECT_EQ(sheet.doneButton()->text(), QStringLiteral("Fertig"));
        sheet.doneButton()->click();
        EXPECT_FALSE(sheet.isVisible());
        // Closing by "Fertig" counts as accepting.
        EXPECT_EQ(sheet.result(), int(QDialog::Accepted));
        return sheet.result();
    });
    screen->addSbvButton()->click();
    settle();

    Navigator* window = &navigator;
    fakes.messageBoxes.dialogHandlers.push_back([window](QDialog& dialog) {
        auto& sheet = dynamic_cast<AddSbvDialog&>(dialog);
        sheet.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        sheet.markListed(0);
        // The point lies 20 pixels above the sheet's top-left corner, in window coordinates; the
        // next check confirms that it falls outside the sheet.
        const QPoint beside = window->mapFromGlobal(sheet.geometry().topLeft()) - QPoint(0, 20);
        EXPECT_FALSE(sheet.geometry().contains(window->mapToGlobal(beside)));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, beside);
        EXPECT_TRUE(QTest::qWaitFor([&sheet] { return !sheet.isVisible(); }, 5000));
        return sheet.result();
    });
    screen->addSbvButton()->click();
    settle();
    // Carl, marked in the second sheet before the outside click closed it, is now listed.
    EXPECT_EQ(shown(screen), (QStringList{QStringLiteral("Adler"), QStringLiteral("Müller")}));
}

TEST_F(MemberListUi, ClickingARowOpensItsMemberCard)
{
    MemberListScreen* screen = open();
    const QRect rowRect = screen->listView()->visualRect(screen->model()->index(0));
    // The click lands 30 pixels to the right of and 20 pixels below the top-left corner of row 0
    // (Adler).
    QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, rowRect.topLeft() + QPoint(30, 20));
    settle();
    auto* card = qobject_cast<MemberCardScreen*>(navigator.current());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->member().lastName, QStringLiteral("Adler"));
    EXPECT_EQ(card->title(), QStringLiteral("Mitgliederkarte"));
}

// Ordered by local group, each row of the WB list names its group, so that the order
// can be seen; ordered by name, and in the OG list, it does not.
TEST_F(MemberListUi, OrderedByOgEachWbRowNamesItsOg)
{
    // Two more election-unit members with groups; Wolf has none.
    auto zeller = memberRow(QStringLiteral("500"), QStringLiteral("Zeller"), QStringLiteral("Zoe"), QStringLiteral("lf"));
    zeller.ogName = QStringLiteral("Köln");
    db->insert(db->members, zeller);
    auto ahrens = memberRow(QStringLiteral("600"), QStringLiteral("Ahrens"), QStringLiteral("Alf"), QStringLiteral("lf"));
    ahrens.ogName = QStringLiteral("Aachen");
    db->insert(db->members, ahrens);
    ActiveViewNotifier(container).setActiveView(DataMode::electionUnit);
    MemberListScreen* screen = open();
    // The row height with the name only, used as the baseline for the OG line below.
    const int nameOnlyHeight = screen->listView()->visualRect(screen->model()->index(0)).height();
    EXPECT_FALSE(screen->rowDelegate()->showsOg());

    screen->sortBar()->findChild<QPushButton*>(QStringLiteral("sortOg"))->click();
    settle();
    // Sorted by OG, the member without a group comes first, then Aachen before Köln.
    EXPECT_EQ(shown(screen), (QStringList{QStringLiteral("Wolf"), QStringLiteral("Ahrens"), QStringLiteral("Zeller")}));
    ASSERT_TRUE(screen->rowDelegate()->showsOg());
    QStringList lines;
    for (int row = 0; row < screen->model()->rowCount(); ++row)
        lines << memberRowTexts(screen->model()->member(row), true).og;
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Ohne OG"), QStringLiteral("OG Aachen"), QStringLiteral("OG Köln")}));
    // Showing the group line makes each row taller than the name-only baseline.
    EXPECT_GT(screen->listView()->visualRect(screen->model()->index(0)).height(), nameOnlyHeight)
        << "the row has room for the line";

    screen->sortBar()->findChild<QPushButton*>(QStringLiteral("sortName"))->click();
    settle();
    EXPECT_FALSE(screen->rowDelegate()->showsOg());
    // Sorting by name again hides the line and brings back the original row height.
    EXPECT_EQ(screen->listView()->visualRect(screen->model()->index(0)).height(), nameOnlyHeight);
}

// Down and Up go through the rows, Right and Left onto a row's buttons and back, Enter
// runs the button or opens the member.
TEST_F(MemberListUi, RowsWorkFromTheKeyboard)
{
    MemberListScreen* screen = open();
    // The window must be active so that the key presses reach the list.
    ASSERT_TRUE(tavrel::testing::activate(&navigator));
    screen->listView()->setFocus(Qt::TabFocusReason);
    screen->listView()->setCurrentIndex(screen->model()->index(0));
    tavrel::testing::press(Qt::Key_Down);
    ASSERT_EQ(screen->listView()->currentIndex().row(), 1);
    ASSERT_EQ(screen->model()->member(1).lastName, QStringLiteral("Berg"));
    // Right moves onto Berg's first button (call) and Return runs it; the next Right reaches the
    // e-mail button, and Space runs it.
    tavrel::testing::press(Qt::Key_Right);
    tavrel::testing::press(Qt::Key_Return);
    tavrel::testing::press(Qt::Key_Right);
    tavrel::testing::press(Qt::Key_Right); // no third button: stays on the e-mail
    tavrel::testing::press(Qt::Key_Space);
    EXPECT_EQ(fakes.urlLauncher.launched, (QStringList{QStringLiteral("tel:030999"), QStringLiteral("mailto:bert@aih.de")}));
    tavrel::testing::press(Qt::Key_Left);
    tavrel::testing::press(Qt::Key_Left);
    // Two presses of Left go from the e-mail button back through the call button to the row
    // itself, where keyboardButton reports -1.
    EXPECT_EQ(screen->rowDelegate()->keyboardButton(), -1);
    tavrel::testing::press(Qt::Key_Return);
    settle();
    auto* card = qobject_cast<MemberCardScreen*>(navigator.current());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->member().lastName, QStringLiteral("Berg"));
}

TEST_F(MemberListUi, FailingSbvWriteShowsAnErrorNotice)
{
    MemberListScreen* screen = open({.sbvOnly = true});
    // With the database closed, the write behind the row action fails.
    db->close();
    screen->runRowAction(0, MemberRowAction::removeSbv);
    settle();
    NoticeHost* host = NoticeHost::existingFor(screen);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->currentMessage().startsWith(QStringLiteral("Fehler beim Speichern: ")));
}

// A member without a first name (or last name) is listed by the name there is, without
// the comma between the two.
TEST_F(MemberListUi, RowNameLeavesOutTheCommaOfAMissingFirstName)
{
    // Meyer has no first name and Otto no last name; both are inserted next to the fixture
    // members.
    db->insert(db->members, memberRow(QStringLiteral("500"), QStringLiteral("Meyer"), QString()));
    db->insert(db->members, memberRow(QStringLiteral("600"), QString(), QStringLiteral("Otto")));
    MemberListScreen* screen = open();
    QStringList names;
    for (int row = 0; row < screen->model()->rowCount(); ++row)
        names << screen->model()->data(screen->model()->index(row), Qt::DisplayRole).toString();
    EXPECT_TRUE(names.contains(QStringLiteral("Meyer"))) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Otto"))) << names.join(QLatin1Char('|')).toStdString();
    // A member with both names is shown as "last, first".
    EXPECT_TRUE(names.contains(QStringLiteral("Adler, Carl")));
}
