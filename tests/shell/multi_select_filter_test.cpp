/*
 * Widget tests for MultiSelectFilterField and MultiSelectFilterDialog, run with a FakePlatform
 * whose queued dialog handlers receive each dialog the field opens and script it in place of a
 * user. The field sorts its options in German name order, sums up the choice as "Alle", one or two
 * values, or a count, and passes a new choice only through the owner's callback. The dialog keeps
 * the order it is given, filters rows by a search without touching the ticks, offers All and None,
 * and names the count on its apply button. It calls back at most once on apply; rejecting or
 * clicking outside calls nothing. A last test pins where the sheet sits in its window.
 */
#include "core/widgets/multi_select_filter_field.h"
#include "core/widgets/multi_select_filter_dialog.h"
#include "shell_test_support.h"
#include "support/fake_platform.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrel;
using tavrel::testing::s;
using tavrel::testing::FakePlatform;

namespace {

// The options in the German order of the program's name lists, whatever order the
// screen hands them in: small and capital letters together, umlauts and Turkish letters
// among their base letters, texts equal but for case by their bytes.
struct OrderCase {
    // Case name, the options as handed to the field, and the order the field must offer.
    const char* name;
    QStringList options;
    QStringList offered;
};

class OptionOrder : public ::testing::TestWithParam<OrderCase> {};

// The same order is checked twice: from sortedOptions and from the rows the opened dialog actually
// lists.
TEST_P(OptionOrder, OffersOptionsInGermanNameOrder)
{
    FakePlatform fakes;
    MultiSelectFilterField field(s("Delegierter"), GetParam().options, {}, {});
    EXPECT_EQ(field.sortedOptions(), GetParam().offered);
    QStringList listed;
    // The handler is queued before openDialog and receives that dialog. It copies the row texts,
    // then rejects so no choice is applied.
    fakes.messageBoxes.dialogHandlers.push_back([&listed](QDialog& dialog) {
        auto& sheet = dynamic_cast<MultiSelectFilterDialog&>(dialog);
        for (int row = 0; row < sheet.optionList()->count(); ++row)
            listed << sheet.optionList()->item(row)->text();
        dialog.reject();
        // The handler's return value stands in for the dialog's exec result.
        return dialog.result();
    });
    field.openDialog();
    EXPECT_EQ(listed, GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(
    MultiSelectFilterField, OptionOrder,
    ::testing::Values(
        OrderCase{"capitalsAndSmallLetters",
                  {s("Zoe Klein"), s("bernd"), s("Anna Berger"), s("Ömer Yıldız")},
                  {s("Anna Berger"), s("bernd"), s("Ömer Yıldız"), s("Zoe Klein")}},
        OrderCase{"umlauts", {s("b"), s("Ärztin"), s("A"), s("zz"), s("a"), s("Übel"), s("Ulm")},
                  {s("A"), s("a"), s("Ärztin"), s("b"), s("Übel"), s("Ulm"), s("zz")}},
        OrderCase{"turkishLetters", {s("Şahin"), s("Sahin"), s("İnce"), s("Ilgaz"), s("Yıldız"), s("Yilmaz")},
                  {s("Ilgaz"), s("İnce"), s("Sahin"), s("Şahin"), s("Yıldız"), s("Yilmaz")}},
        OrderCase{"equalButForCase", {s("team"), s("TEAM"), s("Team")}, {s("TEAM"), s("Team"), s("team")}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Given choice, expected summary text, and whether the clear button shows.
struct SummaryCase {
    const char* name;
    QStringList selected;
    QString summary;
    bool clearButton;
};

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, SummarisesTheChoice)
{
    // Options are A, b and c. The summary counts selected values even when they are not among the
    // options: x, y, z and A give "4 ausgewählt".
    MultiSelectFilterField field(s("Geschlecht"), {s("A"), s("b"), s("c")}, GetParam().selected, {});
    EXPECT_EQ(field.summary(), GetParam().summary);
    EXPECT_EQ(field.showsClearButton(), GetParam().clearButton);
}

INSTANTIATE_TEST_SUITE_P(
    MultiSelectFilterField, SummaryTest,
    ::testing::Values(SummaryCase{"nothingMeansAll", {}, s("Alle"), false},
                      SummaryCase{"oneValue", {s("b")}, s("b"), true},
                      SummaryCase{"twoValuesSorted", {s("b"), s("A")}, s("A, b"), true},
                      SummaryCase{"twoValuesInGermanOrder", {s("Zoe"), s("Ömer")}, s("Ömer, Zoe"), true},
                      SummaryCase{"threeValuesCounted", {s("b"), s("A"), s("c")}, s("3 ausgewählt"), true},
                      SummaryCase{"unknownValuesCount", {s("x"), s("y"), s("z"), s("A")}, s("4 ausgewählt"), true}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// A field whose owner keeps the choice, as a screen does.
class FieldTest : public ::testing::Test {
protected:
    // The callback records every choice and writes it back with setSelected, as an owning screen
    // would. The summary and clear-button checks after a change rely on this write-back.
    void SetUp() override
    {
        field = std::make_unique<MultiSelectFilterField>(
            s("Betrieb"), QStringList({s("Zahnarzt"), s("Arzt"), s("Bahn")}), QStringList({s("Bahn")}),
            [this](const QStringList& chosen) {
                changes.push_back(chosen);
                field->setSelected(chosen);
            });
        // Sized so the click at (40, 30) in the dialog-opening test lands inside the field.
        field->resize(240, 56);
        field->show();
    }

    FakePlatform fakes;
    std::unique_ptr<MultiSelectFilterField> field;
    std::vector<QStringList> changes;
};

// The clear button sends an empty choice straight to the owner. No dialog title is recorded, so
// nothing was opened.
TEST_F(FieldTest, ClearButtonPassesAnEmptyChoiceWithoutOpeningTheDialog)
{
    ASSERT_TRUE(field->showsClearButton());
    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].isEmpty());
    EXPECT_TRUE(fakes.messageBoxes.dialogTitles.isEmpty());
    EXPECT_EQ(field->summary(), s("Alle"));
    EXPECT_FALSE(field->showsClearButton());
}

// Before ticking, the handler records which options the sheet offers and what starts ticked. It
// then ticks Arzt and clicks apply.
TEST_F(FieldTest, ClickOpensTheDialogAndTheAppliedChoiceReachesTheOwner)
{
    std::optional<QStringList> offered;
    std::optional<QStringList> initial;
    fakes.messageBoxes.dialogHandlers.push_back([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<MultiSelectFilterDialog&>(dialog);
        offered = QStringList();
        for (int row = 0; row < sheet.optionList()->count(); ++row)
            *offered << sheet.optionList()->item(row)->text();
        initial = sheet.selection();
        sheet.setOptionTicked(s("Arzt"), true);
        sheet.applyButton()->click();
        return dialog.result();
    });
    // A plain click on the field body, away from the clear button, opens the dialog.
    QTest::mouseClick(field.get(), Qt::LeftButton, {}, QPoint(40, 30));

    EXPECT_EQ(fakes.messageBoxes.dialogTitles, QStringList({s("Betrieb")}));
    // The field hands its options sorted: Zahnarzt, Arzt, Bahn arrive as Arzt, Bahn, Zahnarzt.
    EXPECT_EQ(offered, QStringList({s("Arzt"), s("Bahn"), s("Zahnarzt")}));
    EXPECT_EQ(initial, QStringList({s("Bahn")}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], QStringList({s("Bahn"), s("Arzt")})); // in the order of ticking
    // The owner gets the choice in ticking order, but the summary sorts it.
    EXPECT_EQ(field->summary(), s("Arzt, Bahn"));
}

TEST_F(FieldTest, DismissingTheDialogKeepsTheChoice)
{
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        dynamic_cast<MultiSelectFilterDialog&>(dialog).selectNone();
        dialog.reject();
        return dialog.result();
    });
    // openDialog reports false when the dialog is rejected. The None click made inside it must not
    // reach the owner or the field's choice.
    EXPECT_FALSE(field->openDialog());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(field->selected(), QStringList({s("Bahn")}));
}

// A sheet as the communication lists open it directly.
class DialogTest : public ::testing::Test {
protected:
    // Builds a fresh sheet owned by the fixture, with four options in a fixed, unsorted order.
    // Every apply is recorded in `applied`.
    MultiSelectFilterDialog& open(const QStringList& initial)
    {
        sheet = std::make_unique<MultiSelectFilterDialog>(
            s("Tätigkeit"), QStringList({s("Arzt"), s("Bahn"), s("Zahnarzt"), s("arzthelfer")}), initial,
            [this](const QStringList& chosen) { applied.push_back(chosen); });
        return *sheet;
    }

    std::unique_ptr<MultiSelectFilterDialog> sheet;
    std::vector<QStringList> applied;
};

struct SearchCase {
    const char* name;
    QString search;
    QStringList listed;
};

// Combines the sheet fixture with a SearchCase parameter.
class DialogSearchTest : public DialogTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(DialogSearchTest, SearchListsMatchingOptionsOnly)
{
    auto& sh = open({s("Bahn")});
    sh.searchField()->setText(GetParam().search);
    EXPECT_EQ(sh.filteredOptions(), GetParam().listed);
    int shownRows = 0;
    for (int row = 0; row < sh.optionList()->count(); ++row)
        shownRows += sh.optionList()->isRowHidden(row) ? 0 : 1;
    // Besides filteredOptions, the rows left visible in the list must match the expected count.
    EXPECT_EQ(shownRows, GetParam().listed.size());
    EXPECT_EQ(sh.selection(), QStringList({s("Bahn")})); // searching never changes the choice
    // The clear action on the search field shows only while there is search text.
    EXPECT_EQ(sh.searchClearAction()->isVisible(), !GetParam().search.isEmpty());
}

// Matching ignores case and finds any part of a word: "AH" hits Bahn and Zahnarzt. The search text
// is not trimmed, so " ARZT" with its leading blank matches nothing.
INSTANTIATE_TEST_SUITE_P(
    MultiSelectFilterDialog, DialogSearchTest,
    ::testing::Values(SearchCase{"empty", QString(), {s("Arzt"), s("Bahn"), s("Zahnarzt"), s("arzthelfer")}},
                      SearchCase{"ignoresCase", s("ARZT"), {s("Arzt"), s("Zahnarzt"), s("arzthelfer")}},
                      SearchCase{"leadingBlankIsSearchedFor", s(" ARZT"), {}},
                      SearchCase{"partOfAWord", s("AH"), {s("Bahn"), s("Zahnarzt")}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// With "bahn" in the search, All still ticks all four options, hidden rows included. The apply
// button then changes from "Alle anzeigen" to "4 ausgewählt — Übernehmen".
TEST_F(DialogTest, AllSelectsHiddenOptionsTooAndApplyButtonCounts)
{
    auto& sh = open({});
    EXPECT_EQ(sh.applyButton()->text(), s("Alle anzeigen"));
    sh.searchField()->setText(s("bahn"));
    sh.allButton()->click();
    EXPECT_EQ(sh.selection(), QStringList({s("Arzt"), s("Bahn"), s("Zahnarzt"), s("arzthelfer")}));
    EXPECT_EQ(sh.applyButton()->text(), s("4 ausgewählt — Übernehmen"));

    // Triggering the clear action empties the search and lists all four options again.
    sh.searchClearAction()->trigger();
    EXPECT_EQ(sh.searchField()->text(), QString());
    EXPECT_EQ(sh.filteredOptions().size(), 4);
}

// "Ghost" is not an option yet counts in the selection (two chosen). Unticking Bahn leaves it
// behind, and only None removes it.
TEST_F(DialogTest, ValueOutsideTheOptionsStaysUntilAllOrNone)
{
    auto& sh = open({s("Ghost"), s("Bahn")});
    EXPECT_EQ(sh.applyButton()->text(), s("2 ausgewählt — Übernehmen"));
    sh.setOptionTicked(s("Bahn"), false);
    EXPECT_EQ(sh.selection(), QStringList({s("Ghost")}));
    sh.noneButton()->click();
    EXPECT_EQ(sh.applyButton()->text(), s("Alle anzeigen"));
    sh.applyButton()->click();
    // The second click must not call back again; the sheet is already accepted.
    sh.applyButton()->click(); // at most once
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied[0].isEmpty());
    EXPECT_EQ(sh.result(), QDialog::Accepted);
}

TEST_F(DialogTest, ClickOnARowTicksAndUnticksIt)
{
    auto& sh = open({});
    // The sheet must be shown and exposed so visualItemRect yields real row geometry for the
    // clicks.
    sh.resize(400, 400);
    sh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sh));
    QListWidget* list = sh.optionList();
    // Row 2 is Zahnarzt because the dialog lists options in the order given, unlike the field,
    // which sorts them.
    const QRect zahnarzt = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, zahnarzt.center());
    EXPECT_EQ(sh.selection(), QStringList({s("Zahnarzt")}));
    EXPECT_EQ(list->item(2)->data(Qt::CheckStateRole).toInt(), Qt::Checked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, zahnarzt.center());
    EXPECT_TRUE(sh.selection().isEmpty());
    EXPECT_EQ(sh.applyButton()->text(), s("Alle anzeigen"));
    // Rejecting after the ticks changed sends nothing to the callback.
    sh.reject();
    EXPECT_TRUE(applied.empty());
}

TEST_F(DialogTest, ClickBesideTheDialogDiscardsTheChoice)
{
    auto& sh = open({});
    sh.setOptionTicked(s("Arzt"), true);
    sh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sh));
    // (10, -50) lies above the sheet, outside it. A press there closes the sheet as rejected and
    // drops the ticked Arzt.
    QTest::mousePress(&sh, Qt::LeftButton, {}, QPoint(10, -50));
    EXPECT_FALSE(sh.isVisible());
    EXPECT_EQ(sh.result(), QDialog::Rejected);
    EXPECT_TRUE(applied.empty());
}

TEST(MultiSelectFilterDialog, SitsAtTheBottomOfTheWindowAndTakesAtMostSixTenths)
{
    FakePlatform fakes;
    // The window is 900 by 600, so six tenths of its height is 360.
    auto window = tavrel::testing::shownWindow(900, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QStringList many;
    for (int i = 0; i < 50; ++i)
        many << QStringLiteral("Betrieb %1").arg(i);
    QRect sheetArea;
    // The handler shows the dialog to get its geometry, then maps the global top-left into window
    // coordinates before rejecting.
    fakes.messageBoxes.dialogHandlers.push_back([&](QDialog& dialog) {
        dialog.show();
        sheetArea = QRect(window->mapFromGlobal(dialog.geometry().topLeft()), dialog.size());
        dialog.reject();
        return dialog.result();
    });
    EXPECT_FALSE(MultiSelectFilterDialog::open(window.get(), s("Betrieb"), many, {}, {}));
    // Bottom edge on the window's last row (y = 599). With 50 options the height stays between 200
    // and the cap of 360.
    EXPECT_EQ(sheetArea.bottom(), 599);
    EXPECT_LE(sheetArea.height(), 360);
    EXPECT_GT(sheetArea.height(), 200);
    EXPECT_EQ(sheetArea.width(), 640);
    // Fixed width of 640, centred: (900 − 640) / 2 = 130.
    EXPECT_EQ(sheetArea.left(), (900 - 640) / 2);
}

} // namespace
