// The communication lists driven as an officer would: filter, pick out, mail and call,
// with the fake launcher, clipboard and dialogs; and the dashboard that opens them and
// counts their members.

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/navigation/navigator.h"
#include "core/utils/bulk_email_utils.h"
#include "core/widgets/multi_select_filter_field.h"
#include "core/widgets/multi_select_filter_dialog.h"
#include "core/widgets/notice_host.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/communication/communication_actions.h"
#include "presentation/communication/data_check_screen.h"
#include "presentation/communication/group_email_screen.h"
#include "presentation/communication/jugend_screen.h"
#include "presentation/communication/member_category_screen.h"
#include "presentation/communication/providers/communication_providers.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "presentation/dashboard/dashboard_tiles.h"
#include "presentation/dashboard/providers/dashboard_providers.h"
#include "presentation/export/member_export_screen.h"
#include "presentation/import/providers/import_providers.h"
#include "presentation/member/member_card_screen.h"
#include "support/fake_platform.h"
#include "support/keyboard.h"
#include "support/member_fixture.h"
#include "support/notices.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrel;
using tavrel::testing::localDate;
using tavrel::testing::memberRow;

namespace {

// Converts a UTF-8 literal into a QString. Many literals here hold umlauts or typographic quotes,
// and fromUtf8 decodes them the same way whatever the compiler's execution character set is.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Collects each member's lastName in list order, so a comparison checks the order of the rows as
// well as who is in them. It works for any element type with a lastName field; the tests use it
// for both shown rows and filtered members.
template <typename Member>
QStringList lastNames(const QList<Member>& members)
{
    QStringList names;
    for (const Member& m : members)
        names << m.lastName;
    return names;
}

// Drives the communication screens through the widgets. The navigator, container, database and
// fakes are used here without being declared in this class. The fixed clock below makes every age
// and staleness result repeatable.
class CommunicationUi : public tavrel::testing::ScreenTest {
protected:
    // A fixed window size gives the list rows and title bar buttons a known layout, so clicks at
    // computed row rectangles and the left-to-right geometry checks do not depend on the default
    // size.
    void SetUp() override { navigator.resize(1000, 800); }

    // Pops screens until only the home page is left, so the next test starts from a known stack.
    // If home was never set, current() never equals the null pointer, so the loop empties the
    // navigator entirely.
    void TearDown() override
    {
        while (navigator.depth() > 0 && navigator.current() != home)
            navigator.pop();
    }

    // Builds a member row with memberRow and lets the optional callback fill in more fields before
    // inserting it. The mode defaults to "og"; members added with "lf" only show up once the
    // election unit view is active, as the mode tests below rely on.
    void add(const QString& id, const QString& lastName, const QString& firstName,
             const std::function<void(MemberChanges&)>& more = {}, const QString& mode = s("og"))
    {
        MemberChanges row = memberRow(id, lastName, firstName, mode);
        if (more)
            more(row);
        db->insert(db->members, row);
    }

    // On the first call, pushes a plain Page as home. This gives Escape and pop a place to return
    // to and gives TearDown a stopping point. Next, builds the screen on the container with the
    // forwarded arguments, pushes it and settles, so the screen's asynchronous loading has
    // finished before the test reads it.
    template <typename Screen, typename... Args>
    Screen* open(Args&&... args)
    {
        if (!home) {
            home = new Page;
            navigator.push(home);
        }
        auto* screen = new Screen(container, std::forward<Args>(args)...);
        navigator.push(screen);
        settle();
        return screen;
    }

    // Clicks the button of a shown row, as the mouse does.
    static void clickRowButton(CommunicationListScreen* screen, int row, const QString& tooltip)
    {
        // scrollTo must come before visualRect. A row outside the viewport would otherwise get a
        // rectangle the mouse click cannot reach.
        QListView* list = screen->listView();
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        const QRect rect = list->visualRect(index);
        // Relies on the model row and shownMembers() sharing one order, since the delegate lays
        // out the buttons for this member inside that row's rectangle.
        const MemberListRow member = screen->shownMembers().at(row);
        // Matches buttons by tooltip and clicks the centre of the first match. If no button
        // matches, ADD_FAILURE records a non-fatal failure and the test goes on.
        for (const auto& [button, place] : screen->rowDelegate()->buttonRects(member, rect)) {
            if (button.tooltip == tooltip) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
                return;
            }
        }
        ADD_FAILURE() << "no button " << tooltip.toStdString();
    }

    // Reads the tooltips straight from the delegate's content for the row, in its order, without
    // layout or clicks. This suits checks of which buttons a row offers.
    static QStringList buttonTooltips(CommunicationListScreen* screen, int row)
    {
        QStringList tooltips;
        for (const RowButton& button : screen->rowDelegate()->contentOf(screen->shownMembers().at(row)).buttons)
            tooltips << button.tooltip;
        return tooltips;
    }

    // Answers the next multi-choice sheet by ticking `values` and applying.
    void chooseInDialog(const QStringList& values)
    {
        fakes.messageBoxes.dialogHandlers.push_back([values](QDialog& dialog) {
            auto& sheet = dynamic_cast<MultiSelectFilterDialog&>(dialog);
            for (const QString& value : values)
                sheet.setOptionTicked(value, true);
            sheet.apply();
            return int(QDialog::Accepted);
        });
    }

    // Whether the panel offers the control (also while the list is in view): neither it
    // nor the box that holds it is hidden.
    static bool offered(QWidget* control)
    {
        // Uses isHidden rather than isVisible. isHidden only reports the widget's own hidden flag,
        // so a control stays "offered" while the list covers the filter panel. Only the direct
        // parent box is looked at.
        return control && !control->isHidden() && !control->parentWidget()->isHidden();
    }

    // All tests run at 15 June 2026, 10:00. The override is declared after the clock, and members
    // are initialised in declaration order, so the clock exists before the override refers to it.
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
    ScopedClockOverride clockOverride{clock};
    Page* home = nullptr;
};

// --- Group e-mail ------------------------------------------------------------------------

TEST_F(CommunicationUi, GroupEmailFilterPickOutAndMail)
{
    // Four members in the local group and one ("Wolf", mode "lf") in the election unit. This is
    // why the screen starts at 4 recipients and not 5.
    add(s("1"), s("Adler"), s("Anna"), [](MemberChanges& m) {
        m.activity = s("Lokführer");
        m.company1 = s("DB Cargo");
        m.emailAih = s("anna@aih.de");
        m.emailPrivate = s("anna@web.de");
    });
    add(s("2"), s("Berg"), s("Bert"), [](MemberChanges& m) {
        m.activity = s("Zugbegleiter");
        m.emailPrivate = s("bert@web.de");
    });
    add(s("3"), s("Clausen"), s("Carl"), [](MemberChanges& m) { m.activity = s("Lokführer"); });
    add(s("4"), s("Dorn"), s("Dora"), [](MemberChanges& m) {
        m.activity = s("Lokführer");
        m.emailPrivate = s("dora@web.de");
    });
    add(s("5"), s("Wolf"), s("Wera"), {}, s("lf"));

    auto* screen = open<GroupEmailScreen>();
    EXPECT_EQ(screen->title(), s("Gruppen-Email"));
    EXPECT_FALSE(screen->isListInView());
    // The count is of members, not of addresses: Clausen has no address and is still among the 4.
    EXPECT_EQ(screen->countLabel()->text(), s("4 Empfänger"));

    // Filter: Berufsgruppe "Lokführer".
    MultiSelectFilterField* activity = screen->choicesField(FilterField::activity);
    ASSERT_TRUE(offered(activity));
    EXPECT_EQ(activity->summary(), s("Alle Berufsgruppen"));
    // The handler ticks "Lokführer" when the click below opens the sheet. Adler, Clausen and Dorn
    // carry that activity, which gives 3 recipients.
    chooseInDialog({s("Lokführer")});
    QTest::mouseClick(activity, Qt::LeftButton);
    EXPECT_EQ(activity->summary(), s("Lokführer"));
    EXPECT_EQ(screen->countLabel()->text(), s("3 Empfänger"));
    EXPECT_TRUE(offered(screen->resetButton()));

    // Select: look at the recipients and take one out.
    QTest::mouseClick(screen->listToggle(), Qt::LeftButton);
    ASSERT_TRUE(screen->isListInView());
    EXPECT_EQ(lastNames(screen->shownMembers()), (QStringList{s("Adler"), s("Clausen"), s("Dorn")}));
    EXPECT_EQ(buttonTooltips(screen, 2), QStringList{s("Ausschließen")});
    EXPECT_EQ(screen->rowDelegate()->contentOf(screen->shownMembers().at(0)).lines.last().text, s("anna@aih.de"));
    EXPECT_EQ(screen->rowDelegate()->contentOf(screen->shownMembers().at(1)).lines.last().text, s("Keine Email"));
    // Row 2 is Dorn, so excluding him leaves Adler and Clausen, and the count drops from 3 to 2.
    clickRowButton(screen, 2, s("Ausschließen"));
    EXPECT_EQ(lastNames(screen->shownMembers()), (QStringList{s("Adler"), s("Clausen")}));
    EXPECT_EQ(screen->countLabel()->text(), s("2 Empfänger"));
    // Hiding the list again brings back the panel, where the banner reports the exclusion.
    QTest::mouseClick(screen->listToggle(), Qt::LeftButton);
    EXPECT_TRUE(offered(screen->exclusionBanner()));
    EXPECT_EQ(screen->exclusionText()->text(), s("1 Mitglied ausgeschlossen"));

    // Mail: the draft opens with the addresses in blind copy (Carl has none).
    QTest::mouseClick(screen->emailButton(), Qt::LeftButton);
    // Only Anna's address is in bcc: Clausen has none and Dorn is excluded. The launcher gets the
    // URL-encoded form ("@" as %40, spaces as %20).
    EXPECT_EQ(fakes.urlLauncher.launched,
              QStringList{s("mailto:?subject=Nachricht%20an%20Mitglieder&bcc=anna%40aih.de")});

    // "Filter zurücksetzen" brings everyone back, the excluded member too.
    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    EXPECT_EQ(screen->countLabel()->text(), s("4 Empfänger"));
    EXPECT_FALSE(offered(screen->exclusionBanner()));
    EXPECT_EQ(activity->summary(), s("Alle Berufsgruppen"));
}

TEST_F(CommunicationUi, GroupEmailOfALongListGoesThroughTheClipboard)
{
    QStringList expected;
    // Sixty long addresses push the mailto past the length limit. The two-digit, zero-padded names
    // (Name00 to Name59) keep sorting by name in the same order as i, so the clipboard text can be
    // compared with expected joined in loop order.
    for (int i = 0; i < 60; ++i) {
        const QString address = QStringLiteral("mitglied.nummer.%1@beispiel-ortsgruppe.de").arg(i);
        add(QString::number(100 + i), QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')), s("Vor"),
            [address](MemberChanges& m) { m.emailPrivate = address; });
        expected << address;
    }
    auto* screen = open<GroupEmailScreen>();
    // Guards the premise: if the addresses fit into a mailto, the clipboard path below would not
    // be taken.
    ASSERT_TRUE(mailtoExceedsLimit(expected, s("Nachricht an Mitglieder")));

    // The queued true answers the one question asked before the addresses are copied. The launched
    // draft then carries only the subject, with no bcc.
    fakes.messageBoxes.confirmAnswers.push_back(true);
    QTest::mouseClick(screen->emailButton(), Qt::LeftButton);
    EXPECT_EQ(fakes.clipboard.current, expected.join(s(", ")));
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 1);
    EXPECT_EQ(fakes.messageBoxes.questions[0].title, s("60 Empfänger"));
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList{s("mailto:?subject=Nachricht%20an%20Mitglieder")});
    EXPECT_EQ(notices(), QStringList{s("Adressen kopiert – ins BCC-Feld einfügen")});

    // A mail program that opens nothing: no notice claims a draft to paste into.
    fakes.urlLauncher.launchResult = false;
    fakes.messageBoxes.confirmAnswers.push_back(true);
    QTest::mouseClick(screen->emailButton(), Qt::LeftButton);
    EXPECT_EQ(notices().last(), noMailProgramText());

    // No mail program at all: nothing is handed over and nothing asked; the addresses
    // go to the clipboard, and the warning says so.
    fakes.clipboard.current.clear();
    // With no handler for mailto, nothing is asked. The question count stays at 2, one from each
    // earlier click.
    fakes.urlLauncher.canHandle.insert(s("mailto"), false);
    QTest::mouseClick(screen->emailButton(), Qt::LeftButton);
    EXPECT_EQ(notices().last(), s("Kein E-Mail-Programm eingerichtet – die Adressen wurden in die Zwischenablage kopiert."));
    EXPECT_EQ(fakes.clipboard.current, expected.join(s(", ")));
    EXPECT_EQ(fakes.messageBoxes.questions.size(), 2);
}

TEST_F(CommunicationUi, GroupEmailControlsByModeAndListSearch)
{
    // Every filterable field gets a value, so each control would have something to offer. Which
    // controls show then depends only on the mode.
    const auto fill = [](MemberChanges& m) {
        m.ogName = s("OG Nord");
        m.activity = s("Lokführer");
        m.company1 = s("DB");
        m.location1 = s("Werk");
        m.preferredLocation = s("WB 1");
        m.contributionGroup = s("Vollzahler");
    };
    add(s("1"), s("Adler"), s("Anna"), fill);
    add(s("2"), s("Berg"), s("Bert"), fill, s("lf"));
    auto* screen = open<GroupEmailScreen>();

    // Names the offered controls in a fixed order, so one list comparison shows which controls
    // each mode offers.
    const auto shownControls = [&] {
        QStringList shown;
        for (const auto& [field, name] :
             {std::pair{FilterField::ogName, "Ortsgruppe"}, std::pair{FilterField::contributionGroup, "Beitragsgruppe"},
              std::pair{FilterField::company, "Unternehmen"}, std::pair{FilterField::location, "Betrieb"},
              std::pair{FilterField::preferredLocation, "Wahlbetrieb"}})
            if (offered(screen->choiceBox(field)))
                shown << s(name);
        if (offered(screen->choicesField(FilterField::activity)))
            shown << s("Berufsgruppe");
        if (offered(screen->switchBox(s("Nur veraltete Daten (>365 Tage)"))))
            shown << s("veraltet");
        return shown;
    };
    // The local group offers no Ortsgruppe choice; the election unit offers only Ortsgruppe and
    // Berufsgruppe.
    EXPECT_EQ(shownControls(),
              (QStringList{s("Beitragsgruppe"), s("Unternehmen"), s("Betrieb"), s("Wahlbetrieb"), s("Berufsgruppe"),
                           s("veraltet")}));
    ActiveViewNotifier(container).setActiveView(DataMode::electionUnit);
    settle();
    EXPECT_EQ(screen->title(), s("WB Gruppen-Email"));
    EXPECT_EQ(shownControls(), (QStringList{s("Ortsgruppe"), s("Berufsgruppe")}));
    EXPECT_EQ(lastNames(screen->filteredMembers()), QStringList{s("Berg")});

    // A choice stays in force while the list reloads; the drop-down still shows it.
    QComboBox* og = screen->choiceBox(FilterField::ogName);
    // Index 1 is the first entry after index 0, and the expectation shows it selects "OG Nord".
    og->setCurrentIndex(1);
    EXPECT_EQ(screen->filter().ogName, s("OG Nord"));

    // The in-list search narrows the rows, not the count, and names what it compared.
    screen->setListInView(true);
    // The text is trimmed and lower-cased before comparing, as the placeholder shows "zzz". The
    // count still reports the 1 filtered member, although no row matches.
    screen->listSearchField()->setText(s("  ZZZ "));
    EXPECT_TRUE(screen->shownMembers().isEmpty());
    EXPECT_EQ(screen->placeholderText(), s("Keine Treffer für \"zzz\""));
    EXPECT_EQ(screen->countLabel()->text(), s("1 Empfänger"));
    // Hiding the recipients empties it.
    QTest::mouseClick(screen->listToggle(), Qt::LeftButton);
    EXPECT_TRUE(screen->listSearchField()->text().isEmpty());
}

// Escape with a drop-down's list open closes the list only: the screen stays, with the
// filters just set (the contribution group of the local group, the OG of the election
// unit); the next Escape leaves it.
TEST_F(CommunicationUi, EscapeInADropDownsListKeepsTheScreenAndItsFilters)
{
    const auto fill = [](MemberChanges& m) {
        m.ogName = s("OG Nord");
        m.contributionGroup = s("Vollzahler");
    };
    add(s("1"), s("Adler"), s("Anna"), fill);
    add(s("2"), s("Berg"), s("Bert"));
    add(s("3"), s("Clausen"), s("Carl"), fill, s("lf"));
    add(s("4"), s("Dorn"), s("Dora"), {}, s("lf"));
    auto* screen = open<GroupEmailScreen>();
    // Makes the navigator the active window so the synthetic key presses reach the focused combo
    // box.
    ASSERT_TRUE(tavrel::testing::activate(&navigator));
    struct Case {
        DataMode mode;
        FilterField field;
        const char* value;
        const char* kept;
    };
    // In the local group, "Vollzahler" keeps Adler (Berg has no group). In the election unit, "OG
    // Nord" keeps Clausen (Dorn has none).
    for (const Case& c : {Case{DataMode::localGroup, FilterField::contributionGroup, "Vollzahler", "Adler"},
                          Case{DataMode::electionUnit, FilterField::ogName, "OG Nord", "Clausen"}}) {
        ActiveViewNotifier(container).setActiveView(c.mode);
        settle();
        // Held in a QPointer so a box destroyed during the key handling turns into null instead of
        // a dangling pointer.
        QPointer<QComboBox> box = screen->choiceBox(c.field);
        ASSERT_TRUE(offered(box)) << c.value;
        box->setFocus();
        box->setCurrentIndex(box->findData(s(c.value)));
        ASSERT_EQ(lastNames(screen->filteredMembers()), QStringList{s(c.kept)});
        // F4 opens the combo box's popup list. The wait makes sure the popup is showing before
        // Escape is sent to it.
        tavrel::testing::press(Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); }));
        // This Escape must be taken by the popup: the screen stays current, and the selection and
        // filtered members are unchanged.
        tavrel::testing::press(Qt::Key_Escape);
        ASSERT_EQ(navigator.current(), screen) << c.value;
        EXPECT_TRUE(QTest::qWaitFor([box] { return !box->view()->isVisible(); })) << c.value;
        EXPECT_EQ(box->currentText(), s(c.value));
        EXPECT_EQ(lastNames(screen->filteredMembers()), QStringList{s(c.kept)});
    }
    // The popup can take window activation. The wait ensures the second Escape goes to the
    // navigator, which then pops back to home.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &navigator; }));
    tavrel::testing::press(Qt::Key_Escape);
    EXPECT_EQ(navigator.current(), home);
}

TEST_F(CommunicationUi, GroupEmailWithoutMembers)
{
    // With no members, the activity field has no options and is not offered, while the search
    // field and the stale-data switch still are. The mail button is disabled at 0 recipients.
    auto* screen = open<GroupEmailScreen>();
    EXPECT_EQ(screen->countLabel()->text(), s("0 Empfänger"));
    EXPECT_FALSE(screen->emailButton()->isEnabled());
    EXPECT_TRUE(offered(screen->searchField()));
    EXPECT_FALSE(offered(screen->choicesField(FilterField::activity)));
    EXPECT_TRUE(offered(screen->switchBox(s("Nur veraltete Daten (>365 Tage)"))));
    screen->setListInView(true);
    EXPECT_EQ(screen->placeholderText(), s("Keine Mitglieder mit diesen Filtern gefunden"));
}

// --- Out-of-date data and family legal protection ---------------------------------------

class DataCheckUi : public CommunicationUi {
protected:
    void SetUp() override
    {
        CommunicationUi::SetUp();
        SettingsChanges settings;
        // The signature placeholder itself holds {{myName}}, which is filled from ogPersonName.
        // The expected mails therefore end in "Gruß, Petra".
        settings.outdatedDataEmailTemplate = s("Hallo {{firstName}}, MTE {{mteSince}}. {{signature}}");
        settings.familienrechtsschutzTemplate = s("FamRS: {{famRs}}");
        settings.emailSignature = s("Gruß, {{myName}}");
        settings.ogPersonName = s("Petra");
        db->updateSettings(settings);
        // Returns a setter for a member with a membership date from 5 March 2020, more than 365
        // days before the fixed clock. A null group or phone leaves that field unset.
        const auto old = [](const char* group, const char* phone) {
            return [group, phone](MemberChanges& m) {
                m.mteSince = localDate(2020, 3, 5);
                if (group)
                    m.contributionGroup = s(group);
                if (phone)
                    m.mobilePrivate = s(phone);
                m.emailAih = s("x@aih.de");
                m.famRs = s("nein");
            };
        };
        // Adler has a usable phone, Rente is in the Rentner group, Strich's number has no digits,
        // and Frisch's date from 1 January 2026 is recent, so Frisch is never out of date.
        add(s("1"), s("Adler"), s("Anna"), old("Vollzahler", "0170 / 12 34"));
        add(s("2"), s("Rente"), s("Rolf"), old("Rentner", nullptr));
        add(s("3"), s("Strich"), s("Stefan"), old(nullptr, "- / -"));
        add(s("4"), s("Frisch"), s("Fritz"), [](MemberChanges& m) { m.mteSince = localDate(2026, 1, 1); });
    }
};

TEST_F(DataCheckUi, OutdatedListLeavesGroupsOutUntilLetIn)
{
    auto* screen = open<OutdatedDataScreen>();
    EXPECT_EQ(screen->title(), s("Veraltete Daten"));
    // Rente is out of date but left out for the Rentner group, and Frisch is current, so only
    // Adler and Strich remain.
    EXPECT_EQ(lastNames(screen->filteredMembers()), (QStringList{s("Adler"), s("Strich")}));
    EXPECT_EQ(screen->countLabel()->text(), s("2 Mitglieder"));

    QCheckBox* seniors = screen->switchBox(s("Senioren / Pensionäre"));
    ASSERT_TRUE(offered(seniors));
    // The seniors switch lets Rente in; the reset unchecks it and the count returns to 2.
    seniors->click();
    EXPECT_EQ(lastNames(screen->filteredMembers()), (QStringList{s("Adler"), s("Rente"), s("Strich")}));
    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    EXPECT_FALSE(seniors->isChecked());
    EXPECT_EQ(screen->countLabel()->text(), s("2 Mitglieder"));

    screen->setListInView(true);
    EXPECT_EQ(screen->rowDelegate()->contentOf(screen->shownMembers().at(0)).lines.last().text,
              s("MTE seit: 05.03.2020 | Vollzahler"));
    EXPECT_EQ(buttonTooltips(screen, 0), (QStringList{s("Anrufen"), s("Email"), s("Nachricht"), s("Ausschließen")}));

    // "Email an alle": the template for everyone, member placeholders removed.
    screen->emailAllAction()->trigger();
    ASSERT_EQ(fakes.urlLauncher.launched.size(), 1);
    EXPECT_EQ(fakes.urlLauncher.launched[0],
              s("mailto:?subject=Datenabgleich%20erforderlich&body=Hallo%20%2C%20MTE%20%7B%7BmteSince%7D%7D.%20"
                "Gru%C3%9F%2C%20Petra&bcc=x%40aih.de%2Cx%40aih.de"));

    // One member: the template filled for him.
    clickRowButton(screen, 0, s("Email"));
    settle(); // the whole record is read first
    EXPECT_EQ(fakes.urlLauncher.launched.last(),
              s("mailto:x@aih.de?subject=Datenabgleich%20erforderlich&body=Hallo%20Anna%2C%20MTE%2005.03.2020.%20"
                "Gru%C3%9F%2C%20Petra"));
    // The number "0170 / 12 34" is reduced to its digits, 01701234, both for the messenger link
    // and for the tel: URL.
    clickRowButton(screen, 0, s("Nachricht"));
    EXPECT_EQ(fakes.urlLauncher.launched.last(),
              s("whatsapp://send?phone=01701234&text=Hallo%20Anna%2C%20bitte%20aktualisiere%20deine%20Mitgliederdaten."));
    clickRowButton(screen, 0, s("Anrufen"));
    EXPECT_EQ(fakes.urlLauncher.launched.last(), s("tel:01701234"));
}

TEST_F(DataCheckUi, ANumberWithoutDigitsIsNotDialled)
{
    auto* screen = open<OutdatedDataScreen>();
    screen->setListInView(true);
    // Rows follow the filtered order Adler, Strich, so row 1 is the member whose number has no
    // digits.
    ASSERT_EQ(screen->shownMembers().at(1).lastName, s("Strich"));
    // Remembers how many URLs were launched, to show that neither button launches anything for
    // this number.
    const int launched = static_cast<int>(fakes.urlLauncher.launched.size());
    clickRowButton(screen, 1, s("Anrufen"));
    EXPECT_EQ(notices(), QStringList{unusableNumberText(s("- / -"))});
    // The same notice again would show once: it is closed to see it come back.
    NoticeHost::existingFor(screen)->dismissCurrent();
    clickRowButton(screen, 1, s("Nachricht"));
    EXPECT_EQ(fakes.urlLauncher.launched.size(), launched);
    EXPECT_EQ(notices(), QStringList{unusableNumberText(s("- / -"))});
    EXPECT_EQ(unusableNumberText(s("- / -")), s("Die Telefonnummer „- / -“ enthält keine Ziffern"));
    // A blank number gets its own text instead of quoting the number.
    EXPECT_EQ(unusableNumberText(s(" ")), s("Keine Telefonnummer eingetragen"));
}

TEST_F(DataCheckUi, ExcludingEveryoneStillLetsEmailAnAlleWarn)
{
    auto* screen = open<OutdatedDataScreen>();
    screen->setListInView(true);
    // Each exclusion removes row 0, so the loop ends once every filtered member is excluded.
    while (!screen->shownMembers().isEmpty())
        clickRowButton(screen, 0, s("Ausschließen"));
    EXPECT_EQ(screen->countLabel()->text(), s("0 Mitglieder"));
    EXPECT_FALSE(screen->emailButton()->isEnabled());
    // The button is disabled at 0 members, yet the action can still be triggered, and it warns
    // instead of launching.
    screen->emailAllAction()->trigger();
    EXPECT_EQ(notices(), QStringList{s("Keine Email-Adressen gefunden")});
    EXPECT_TRUE(fakes.urlLauncher.launched.isEmpty());
}

TEST_F(DataCheckUi, ElectionUnitKeepsTheGroupsOutWithoutSwitches)
{
    // Both new members belong to the election unit and are out of date. Eltern's Elternzeit group
    // keeps her out with no switch to let her in.
    add(s("9"), s("Eltern"), s("Eva"), [](MemberChanges& m) {
        m.mteSince = localDate(2019, 1, 1);
        m.contributionGroup = s("Elternzeit");
        m.company1 = s("Werk Süd");
    }, s("lf"));
    add(s("10"), s("Wahl"), s("Willi"), [](MemberChanges& m) {
        m.mteSince = localDate(2019, 1, 1);
        m.company1 = s("Werk Nord");
    }, s("lf"));
    ActiveViewNotifier(container).setActiveView(DataMode::electionUnit);

    auto* outdated = open<OutdatedDataScreen>();
    EXPECT_EQ(outdated->title(), s("WB Veraltete Daten"));
    EXPECT_FALSE(offered(outdated->switchBox(s("Elternzeit"))));
    EXPECT_EQ(lastNames(outdated->filteredMembers()), QStringList{s("Wahl")});
    EXPECT_FALSE(offered(outdated->choiceBox(FilterField::company)));

    // The family legal protection list offers a company choice in the election unit, unlike the
    // out-of-date list, but no location choice.
    auto* famRs = open<FamilienrechtsschutzScreen>();
    EXPECT_EQ(famRs->title(), s("Familienrechtsschutz"));
    EXPECT_TRUE(offered(famRs->choiceBox(FilterField::company)));
    EXPECT_FALSE(offered(famRs->choiceBox(FilterField::location)));
    EXPECT_EQ(lastNames(famRs->filteredMembers()), QStringList{s("Wahl")});
}

TEST_F(DataCheckUi, FamRsListAndItsMessages)
{
    // Gerd, marked "ja", is left out. Frisch has no mark at all and still counts as unprotected.
    add(s("5"), s("Geschützt"), s("Gerd"), [](MemberChanges& m) { m.famRs = s("ja"); });
    SettingsChanges signal;
    // The default messenger decides the link for "Nachricht": here it carries only the digits and
    // no text.
    signal.defaultMessenger = s("signal");
    db->updateSettings(signal);

    auto* screen = open<FamilienrechtsschutzScreen>();
    // Fritz has no mark at all; Gerd is protected.
    EXPECT_EQ(lastNames(screen->filteredMembers()), (QStringList{s("Adler"), s("Strich"), s("Frisch")}));
    screen->setListInView(true);
    EXPECT_EQ(screen->rowDelegate()->contentOf(screen->shownMembers().at(0)).lines.last().text,
              s("Kein Familienrechtsschutz | Vollzahler"));
    clickRowButton(screen, 0, s("Nachricht"));
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList{s("sgnl://signal.me/#p/01701234")});
    clickRowButton(screen, 0, s("Email"));
    settle(); // the whole record is read first
    // The stored "nein" is written as "Nein" in the filled template.
    EXPECT_EQ(fakes.urlLauncher.launched.last(), s("mailto:x@aih.de?subject=Familienrechtsschutz&body=FamRS%3A%20Nein"));
}

// --- Youth ---------------------------------------------------------------------------------

class YouthUi : public CommunicationUi {
protected:
    void SetUp() override
    {
        CommunicationUi::SetUp();
        // Returns a setter that gives a birth date, a gender (female unless stated), a phone, an
        // address and the activity "Azubi".
        const auto born = [](int y, int m, int d, const char* gender = "weiblich") {
            return [=](MemberChanges& row) {
                row.birthDate = localDate(y, m, d);
                row.gender = s(gender);
                row.mobilePrivate = s("0171 5");
                row.emailPrivate = s("jung@web.de");
                row.activity = s("Azubi");
            };
        };
        add(s("1"), s("Heute"), s("Hanna"), born(1999, 6, 15));   // turns 27 today
        add(s("2"), s("Morgen"), s("Max"), born(1999, 6, 16));    // turns 27 tomorrow
        // Born on 29 February, so the birthday in non-leap years decides the age; see the
        // reference date checks below.
        add(s("3"), s("Schalt"), s("Sina"), born(2000, 2, 29, "männlich"));
        add(s("4"), s("Zukunft"), s("Zoe"), born(2030, 1, 1));    // a data error
        // Ohne has no birth date and never appears in the youth lists below.
        add(s("5"), s("Ohne"), s("Olaf"));
    }
};

TEST_F(YouthUi, AgeLimitOnTheReferenceDate)
{
    auto* screen = open<JugendScreen>();
    EXPECT_EQ(screen->title(), s("Jugend"));
    EXPECT_TRUE(screen->isListInView());
    EXPECT_EQ(screen->ageField()->text(), s("27"));
    EXPECT_EQ(screen->stichtagField()->text(), s("15.06.2026"));
    // Under 27 on 15 June 2026: Heute turns 27 that day and is out, Morgen is 26 and Schalt is 26.
    // Zukunft, born after the reference date, is not listed either.
    EXPECT_EQ(lastNames(screen->shownMembers()), (QStringList{s("Morgen"), s("Schalt")}));
    EXPECT_EQ(screen->rowDelegate()->contentOf(screen->shownMembers().at(0)).lines.first().text,
              s("16.06.1999 · 26 Jahre"));

    // An earlier reference date; the one born after it is still not young.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), s("Stichtag wählen"));
        dialog.findChild<QCalendarWidget*>()->setSelectedDate(QDate(2026, 6, 14));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(screen->stichtagField(), Qt::LeftButton);
    EXPECT_EQ(screen->stichtagField()->text(), s("14.06.2026"));
    EXPECT_EQ(lastNames(screen->shownMembers()), (QStringList{s("Heute"), s("Morgen"), s("Schalt")}));

    // 29 February: one year older from 1 March in other years.
    screen->setStichtag(QDateTime(QDate(2027, 2, 28), QTime(12, 0)));
    EXPECT_TRUE(lastNames(screen->shownMembers()).contains(s("Schalt")));
    screen->setStichtag(QDateTime(QDate(2027, 3, 1), QTime(12, 0)));
    EXPECT_FALSE(lastNames(screen->shownMembers()).contains(s("Schalt")));

    // The limit: digits only, at most three, an empty field keeps the last one.
    screen->setStichtag(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    // The typed "x" is rejected, so "3x0" becomes 30. Heute (27), Morgen and Schalt (26) are all
    // under 30.
    screen->ageField()->clear();
    QTest::keyClicks(screen->ageField(), s("3x0"));
    EXPECT_EQ(screen->ageField()->text(), s("30"));
    EXPECT_EQ(screen->ageLimit(), 30);
    EXPECT_EQ(lastNames(screen->shownMembers()), (QStringList{s("Heute"), s("Morgen"), s("Schalt")}));
    // Clearing the field keeps the last valid limit of 30 and does not set it to zero.
    screen->ageField()->clear();
    EXPECT_EQ(screen->ageLimit(), 30);
    // A limit of 0 lets nobody in, not even Zukunft, whose computed age is below every limit.
    QTest::keyClicks(screen->ageField(), s("0"));
    EXPECT_EQ(screen->ageLimit(), 0);
    EXPECT_TRUE(screen->shownMembers().isEmpty()); // not even the one born in 2030
    EXPECT_EQ(screen->placeholderText(), s("Keine Mitglieder gefunden"));
}

TEST_F(YouthUi, FiltersCountDescriptionExportAndMail)
{
    SettingsChanges settings;
    // {{salutation}} is not filled for the group mail and stays literally in the body, while
    // {{firstName}} is removed.
    settings.jugendEmailTemplate = s("Hallo Jugend {{firstName}}{{salutation}}");
    db->updateSettings(settings);
    auto* screen = open<JugendScreen>();

    // None of the youth members has a family legal protection mark, so this switch removes nobody.
    // The female choice then leaves Morgen, the only woman under 27.
    screen->switchBox(s("Nur FamRS nicht aktiv"))->click();
    MultiSelectFilterField* gender = screen->choicesField(FilterField::gender);
    ASSERT_TRUE(offered(gender));
    EXPECT_EQ(gender->sortedOptions(), (QStringList{s("männlich"), s("weiblich")}));
    chooseInDialog({s("weiblich")});
    QTest::mouseClick(gender, Qt::LeftButton);
    EXPECT_EQ(lastNames(screen->filteredMembers()), QStringList{s("Morgen")});

    // The in-list search narrows only the rows.
    screen->listSearchField()->setText(s("nix"));
    EXPECT_TRUE(screen->shownMembers().isEmpty());
    screen->countAction()->trigger();
    EXPECT_EQ(notices(), QStringList{s("1 Jugendmitglieder")});

    // Checks the exact lines of the description. The handler is consumed when the dialog opens,
    // which the empty-queue check after the trigger confirms.
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        QStringList lines;
        for (QLabel* label : dialog.findChildren<QLabel*>(s("descriptionLine")))
            lines << label->text();
        EXPECT_EQ(dialog.windowTitle(), s("Jugend – Auswahl"));
        EXPECT_EQ(lines, (QStringList{s("Mitglieder unter 27 Jahre am Stichtag 15.06.2026."), s("Aktive Zusatzfilter:"),
                                      s("• nur FamRS nicht aktiv"),
                                      s("Gruppen-Email: Empfänger werden als BCC versendet (füreinander nicht sichtbar).")}));
        return int(QDialog::Accepted);
    });
    screen->describeAction()->trigger();
    EXPECT_TRUE(fakes.messageBoxes.dialogHandlers.empty());

    // The export takes the members the list shows and names the file after its limit.
    screen->exportAction()->trigger();
    settle(); // the whole record is read first
    auto* exporting = qobject_cast<MemberExportScreen*>(navigator.current());
    ASSERT_NE(exporting, nullptr);
    EXPECT_EQ(exporting->title(), s("Jugend Export"));
    ASSERT_TRUE(exporting->sourceMembers().has_value());
    EXPECT_EQ(lastNames(*exporting->sourceMembers()), QStringList{s("Morgen")});
    EXPECT_TRUE(exporting->proposedFileName().startsWith(s("jugend_og_unter27_")));
    navigator.pop();

    screen->emailAllAction()->trigger();
    EXPECT_EQ(fakes.urlLauncher.launched.last(),
              s("mailto:?subject=Information%20f%C3%BCr%20die%20Jugend&body=Hallo%20Jugend%20%7B%7Bsalutation%7D%7D"
                "&bcc=jung%40web.de"));

    // "Filter zurücksetzen" leaves the reference date and the limit alone.
    screen->setListInView(false);
    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->switchBox(s("Nur FamRS nicht aktiv"))->isChecked());
    EXPECT_EQ(screen->ageLimit(), 27);
    EXPECT_EQ(lastNames(screen->filteredMembers()), (QStringList{s("Morgen"), s("Schalt")}));
}

TEST_F(YouthUi, ElectionUnitStartsAt25AndCardOpensTheMember)
{
    // Wanda, born 1 January 2002, is 24 on the reference date. She is under the election unit's
    // starting limit of 25, while the local group's members are not in this view.
    add(s("7"), s("Wahl"), s("Wanda"), [](MemberChanges& m) { m.birthDate = localDate(2002, 1, 1); }, s("lf"));
    ActiveViewNotifier(container).setActiveView(DataMode::electionUnit);
    auto* screen = open<JugendScreen>();
    EXPECT_EQ(screen->title(), s("WB Jugend"));
    EXPECT_EQ(screen->ageField()->text(), s("25"));
    ASSERT_EQ(lastNames(screen->shownMembers()), QStringList{s("Wahl")});
    screen->openShownRow(0);
    settle(); // the card shows the whole record, read first
    EXPECT_NE(qobject_cast<MemberCardScreen*>(navigator.current()), nullptr);
}

// --- Member categories ---------------------------------------------------------------------

TEST_F(CommunicationUi, WomensRepresentationWithAndWithoutDivers)
{
    add(s("1"), s("Frau"), s("Fiona"), [](MemberChanges& m) {
        // " W ", with spaces and in upper case, still counts as female for this category. The row
        // shows the value exactly as stored.
        m.gender = s(" W ");
        m.activity = s("Lokführerin");
    });
    add(s("2"), s("Divers"), s("Dani"), [](MemberChanges& m) { m.gender = s("divers"); });
    add(s("3"), s("Mann"), s("Moritz"), [](MemberChanges& m) { m.gender = s("männlich"); });
    auto* screen = open<MemberCategoryScreen>(MemberCategory::frauenvertretung);
    EXPECT_EQ(screen->title(), s("Frauenvertretung"));
    EXPECT_EQ(lastNames(screen->filteredMembers()), QStringList{s("Frau")});
    EXPECT_EQ(screen->rowDelegate()->contentOf(screen->shownMembers().at(0)).lines.first().text, s(" W "));

    screen->setListInView(false);
    // The divers switch adds Divers and makes the gender choice available. The stale-contribution
    // switch then empties the list, as none of the members has data for it.
    screen->diversSwitch()->click();
    EXPECT_EQ(lastNames(screen->filteredMembers()), (QStringList{s("Divers"), s("Frau")}));
    EXPECT_TRUE(offered(screen->choicesField(FilterField::gender)));
    screen->switchBox(s("Nur veraltete Beiträge"))->click();
    EXPECT_TRUE(screen->filteredMembers().isEmpty());
    // The reset leaves the divers switch on, so 2 members remain and the count reports 2.
    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->includesDivers());
    EXPECT_EQ(screen->filteredMembers().size(), 2);

    screen->countAction()->trigger();
    EXPECT_EQ(notices(), QStringList{s("2 Frauenvertretung")});

    // The export names the file after the category and the members let in.
    screen->exportAction()->trigger();
    settle(); // the whole record is read first
    auto* exporting = qobject_cast<MemberExportScreen*>(navigator.current());
    ASSERT_NE(exporting, nullptr);
    EXPECT_EQ(exporting->title(), s("Frauenvertretung Export"));
    EXPECT_EQ(exporting->sourceMembers().value_or(QList<MemberData>()).size(), 2);
    // The file name names the category and, because divers are included, "divers".
    EXPECT_TRUE(exporting->proposedFileName().startsWith(s("frauenvertretung_og_divers_")));
    navigator.pop();
}

// The count and the description tell about the list: they stand left of the title,
// after the back button, and the filter, the export and the mail on its right; Tab goes
// along them as they read.
TEST_F(CommunicationUi, CountAndDescriptionStandLeftOfTheTitle)
{
    add(s("1"), s("Frau"), s("Fiona"), [](MemberChanges& m) { m.gender = s("weiblich"); });
    // Finds the visible title bar button that carries the action. The title bar may hold several
    // buttons, and only the shown one counts.
    const auto buttonOf = [this](QAction* action) -> QWidget* {
        for (QToolButton* button : navigator.titleBar()->findChildren<QToolButton*>())
            if (button->defaultAction() == action && button->isVisible())
                return button;
        return nullptr;
    };
    const std::function<TargetGroupScreen*()> opens[] = {
        [this] { return open<JugendScreen>(); },
        [this] { return open<MemberCategoryScreen>(MemberCategory::frauenvertretung); }};
    for (const auto& opening : opens) {
        TargetGroupScreen* screen = opening();
        SCOPED_TRACE(screen->title().toStdString());
        QAction* filter = nullptr;
        for (QAction* action : screen->titleBarActions())
            if (action->objectName() == QLatin1String("filterAction"))
                filter = action;
        // The expected reading order is back, count, description, title, filter, export and mail.
        // Each must end at or before the next one's left edge.
        QList<QWidget*> inOrder{navigator.titleBar()->findChild<QWidget*>(s("backButton"))};
        for (QAction* action : {screen->countAction(), screen->describeAction()})
            inOrder << buttonOf(action);
        inOrder << navigator.titleBar()->findChild<QWidget*>(s("titleLabel"));
        for (QAction* action : {filter, screen->exportAction(), screen->emailAllAction()})
            inOrder << buttonOf(action);
        ASSERT_FALSE(inOrder.contains(nullptr)) << inOrder.indexOf(nullptr);
        for (int i = 1; i < inOrder.size(); ++i) {
            EXPECT_LE(inOrder[i - 1]->geometry().right(), inOrder[i]->geometry().left()) << i;
            // The title is no stop of its own.
            if (i != 3 && i != 4) {
                EXPECT_EQ(inOrder[i - 1]->nextInFocusChain(), inOrder[i]) << i;
            }
        }
        EXPECT_EQ(inOrder[2]->nextInFocusChain(), inOrder[4]);
        navigator.pop();
    }
}

TEST_F(CommunicationUi, SeniorsOfferNeitherOccupationNorCompany)
{
    add(s("1"), s("Alt"), s("Albert"), [](MemberChanges& m) {
        // A group starting with "Rentner" counts as senior, and "BEAMTE" in capitals counts for
        // the civil servants' category.
        m.contributionGroup = s("Rentner Mindestbeitrag");
        m.activity = s("Lokführer");
        m.company1 = s("DB");
        m.location1 = s("Werk");
        m.preferredLocation = s("WB 1");
    });
    add(s("2"), s("Beamter"), s("Bodo"), [](MemberChanges& m) { m.contributionGroup = s("BEAMTE"); });
    auto* seniors = open<MemberCategoryScreen>(MemberCategory::senioren);
    EXPECT_EQ(lastNames(seniors->filteredMembers()), QStringList{s("Alt")});
    // For seniors, only the election location choice is offered; occupation, company, location and
    // gender are not.
    EXPECT_FALSE(offered(seniors->choicesField(FilterField::activity)));
    EXPECT_FALSE(offered(seniors->choiceBox(FilterField::company)));
    EXPECT_FALSE(offered(seniors->choiceBox(FilterField::location)));
    EXPECT_TRUE(offered(seniors->choiceBox(FilterField::preferredLocation)));
    EXPECT_FALSE(offered(seniors->choicesField(FilterField::gender)));
    EXPECT_EQ(seniors->rowDelegate()->contentOf(seniors->shownMembers().at(0)).lines.first().text,
              s("Rentner Mindestbeitrag"));

    auto* civilServants = open<MemberCategoryScreen>(MemberCategory::beamte);
    EXPECT_EQ(lastNames(civilServants->filteredMembers()), QStringList{s("Beamter")});
    SettingsChanges settings;
    settings.beamteEmailTemplate = s("Liebe Beamte");
    // The template is saved while the screen is open, and settle lets the screen take the new
    // settings. Bodo has no address, so the mail action only warns.
    db->updateSettings(settings);
    settle(); // the settings follow the commit
    civilServants->emailAllAction()->trigger();
    EXPECT_EQ(notices(), QStringList{s("Keine Email-Adressen gefunden")});
}

// --- The dashboard opens the lists and counts their members ----------------------------------

TEST_F(CommunicationUi, DashboardTilesOpenTheListsAndCountsFollowTheMembers)
{
    add(s("1"), s("Adler"), s("Anna"), [](MemberChanges& m) {
        m.famRs = s("nein");
        m.mteSince = localDate(2019, 1, 1);
    });
    add(s("2"), s("Berg"), s("Bert"), [](MemberChanges& m) { m.famRs = s("ja"); });
    // The dashboard itself is home, so open() pushes no extra Page and TearDown stops at the
    // dashboard.
    auto* dashboard = new DashboardScreen(container);
    navigator.push(dashboard);
    home = dashboard;
    settle();

    // Only Anna is both unprotected and out of date; Berg is protected and has no membership date.
    EXPECT_EQ(dashboard->tile(s("familienrs"))->badgeText(), s("1"));
    EXPECT_EQ(dashboard->tile(s("outdated_data"))->badgeText(), s("1"));

    // Each tile must open a screen with the given object name. Both categories use the same screen
    // class and so share a name.
    const std::pair<const char*, const char*> tiles[] = {
        {"youth", "jugendScreen"},           {"frauenvertretung", "memberCategoryScreen"},
        {"group_email", "groupEmailScreen"}, {"familienrs", "familienrechtsschutzScreen"},
        {"outdated_data", "outdatedDataScreen"}, {"senioren", "memberCategoryScreen"},
    };
    for (const auto& [tile, screenName] : tiles) {
        QTest::mouseClick(dashboard->tile(s(tile)), Qt::LeftButton);
        EXPECT_EQ(navigator.current()->objectName(), s(screenName)) << tile;
        navigator.pop();
    }

    // The list and the tile agree, and both follow an import while the list is open.
    QTest::mouseClick(dashboard->tile(s("familienrs")), Qt::LeftButton);
    auto* famRs = qobject_cast<CommunicationListScreen*>(navigator.current());
    ASSERT_NE(famRs, nullptr);
    settle();
    EXPECT_EQ(famRs->filteredMembers().size(), 1);
    // Nora is out of date and has no mark. The open list picks her up after settle without being
    // reopened, and once back on the dashboard both badges show 2.
    add(s("3"), s("Neu"), s("Nora"), [](MemberChanges& m) { m.mteSince = localDate(2019, 1, 1); });
    settle();
    EXPECT_EQ(famRs->filteredMembers().size(), 2);
    navigator.pop();
    settle();
    EXPECT_EQ(dashboard->tile(s("familienrs"))->badgeText(), s("2"));
    EXPECT_EQ(dashboard->tile(s("outdated_data"))->badgeText(), s("2"));

    // Deleting the mode's data empties them.
    deleteModeData(container, DataMode::localGroup);
    settle();
    ActiveViewNotifier(container).setActiveView(DataMode::electionUnit);
    settle();
    add(s("9"), s("Wolf"), s("Wera"), {}, s("lf"));
    settle();
    EXPECT_EQ(dashboard->tile(s("familienrs"))->badgeText(), s("1"));
    ActiveViewNotifier(container).setActiveView(DataMode::localGroup);
    settle();
    // Back in the local group view, nothing is left to count, so the provider reports 0.
    EXPECT_EQ(valueOf(membersWithoutFamRsCountProvider), 0);
}

} // namespace
