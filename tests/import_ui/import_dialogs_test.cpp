// The column resolution dialog's rules and the SBV conflict resolver's questions and
// writes.

#include "data/database/tables/members_table.h"
#include "import_ui_support.h"

#include "core/data_mode.h"
#include "core/widgets/labeled_checkbox.h"
#include "domain/members/member_providers.h"
#include "presentation/import/column_resolution_dialog.h"
#include "presentation/import/sbv_conflict_resolver.h"
#include "support/member_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace tavrel;

namespace {

// Builds each QString from UTF-8, so the German labels and headers with "ß" and "ü" compare
// correctly against the dialog's texts.
QString s(const char* text) { return QString::fromUtf8(text); }

// Arguments follow the result's field order: fields already matched, fields still missing with the
// header they expected, then the file's headers in file order.
ColumnMatchResult match(ColumnMapping matched, ColumnMapping missing, QStringList headers)
{
    return ColumnMatchResult{std::move(matched), std::move(missing), std::move(headers)};
}

// Collects every entry in index order, including "Ignorieren", which optional rows show as their
// first item.
QStringList comboItems(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

TEST(ColumnResolutionDialogTest, RowsRequiredFirstWithLabels)
{
    // "city" is matched already, so only the four missing fields get rows.
    const ColumnMatchResult result = match({{s("city"), s("Ort")}},
                                           {{s("street"), s("Straße")},
                                            {s("lastName"), s("Nachname")},
                                            {s("custom"), QString()},
                                            {s("memberId"), s("iD")}},
                                           {s("Ort"), s("Name"), s("Nr")});
    ColumnResolutionDialog dialog(result, ColumnMappingService::stammdatenFieldLabels());
    // Required rows (lastName, memberId) come first and optional ones (street, custom) after, each
    // group keeping its order in the missing list.
    EXPECT_EQ(dialog.rowOrder(), (QStringList{s("lastName"), s("memberId"), s("street"), s("custom")}));
    // A required field's label gets " *". The label comes from the label table, not from the
    // expected header "iD".
    EXPECT_EQ(dialog.labelText(s("memberId")), s("Mitglieds-ID *"));
    EXPECT_EQ(dialog.labelText(s("street")), s("Strasse"));
    // A field that is not in the label table shows its own key.
    EXPECT_EQ(dialog.labelText(s("custom")), s("custom"));
    auto* row = dialog.findChild<QWidget*>(s("fieldRow_custom"));
    ASSERT_NE(row, nullptr);
    // The custom field expected an empty header, so the hint shows empty quotes.
    EXPECT_EQ(row->findChild<QLabel*>(s("expectedLabel"))->text(), s("Erwartet: \"\""));
    EXPECT_TRUE(row->findChild<QLabel*>(s("fieldLabel"))->font().bold() == false);
    EXPECT_TRUE(dialog.findChild<QWidget*>(s("fieldRow_memberId"))->findChild<QLabel*>(s("fieldLabel"))->font().bold());

    // A required row starts without a choice; an optional one on "Ignorieren".
    EXPECT_EQ(dialog.comboFor(s("memberId"))->currentIndex(), -1);
    // The placeholder stands in for a choice while the index is -1.
    EXPECT_EQ(dialog.comboFor(s("memberId"))->placeholderText(), s("Spalte zuordnen (Pflicht)"));
    EXPECT_EQ(dialog.comboFor(s("street"))->currentText(), s("Ignorieren"));
    // Import stays off while any required row has no column.
    EXPECT_FALSE(dialog.importButton()->isEnabled());
}

TEST(ColumnResolutionDialogTest, OffersFollowTheChoicesOfOtherRows)
{
    // The matched header and empty cells are never offered.
    const ColumnMatchResult result = match({{s("memberId"), s("iD")}},
                                           {{s("lastName"), s("Nachname")}, {s("firstName"), s("Vorname")},
                                            {s("city"), s("Ort")}},
                                           {s("iD"), s("Name"), QString(), s("Vorname2"), s("Stadt")});
    ColumnResolutionDialog dialog(result, ColumnMappingService::stammdatenFieldLabels());
    // "iD" is matched and the third header is empty, so neither is offered. The other headers keep
    // the file's order.
    EXPECT_EQ(dialog.availableColumns(s("lastName")), (QStringList{s("Name"), s("Vorname2"), s("Stadt")}));

    dialog.select(s("lastName"), s("Name"));
    EXPECT_EQ(dialog.availableColumns(s("firstName")), (QStringList{s("Vorname2"), s("Stadt")}));
    // "Name" belongs to lastName now, so it is dropped from every other row's list.
    EXPECT_EQ(comboItems(dialog.comboFor(s("city"))), (QStringList{s("Ignorieren"), s("Vorname2"), s("Stadt")}));
    // The row's own choice stays in its list.
    EXPECT_EQ(comboItems(dialog.comboFor(s("lastName"))), (QStringList{s("Name"), s("Vorname2"), s("Stadt")}));
    // firstName, a required row, still has no column.
    EXPECT_FALSE(dialog.importButton()->isEnabled());

    // Choosing through the drop-down works the same way.
    QComboBox* first = dialog.comboFor(s("firstName"));
    // A choice made in the drop-down must reach the dialog's selection just as select() does.
    first->setCurrentIndex(first->findText(s("Vorname2")));
    EXPECT_EQ(dialog.selection(s("firstName")), s("Vorname2"));
    // Both required rows now have a column, so import is allowed.
    EXPECT_TRUE(dialog.importButton()->isEnabled());

    // Another choice for the last name frees "Name" for the others.
    dialog.select(s("lastName"), s("Stadt"));
    // Moving lastName to "Stadt" gives "Name" back to the others and takes "Stadt" away from them.
    EXPECT_TRUE(dialog.availableColumns(s("city")).contains(s("Name")));
    EXPECT_FALSE(dialog.availableColumns(s("city")).contains(s("Stadt")));

    // Optional rows left on "Ignorieren" are not in the result.
    EXPECT_EQ(dialog.buildResolvedMapping(),
              (ColumnMapping{{s("memberId"), s("iD")}, {s("lastName"), s("Stadt")}, {s("firstName"), s("Vorname2")}}));
}

TEST(ColumnResolutionDialogTest, OnlyOptionalMissingReturnsMatchedAtOnce)
{
    // The fake platform answers each dialog that is shown with the next queued handler.
    tavrel::testing::FakePlatform fakes;
    const ColumnMatchResult result = match({{s("memberId"), s("iD")}, {s("lastName"), s("Nachname")}},
                                           {{s("city"), s("Ort")}}, {s("iD"), s("Nachname"), s("X")});
    bool enabled = false;
    // Reads the button while the dialog is open, then accepts it as a user would.
    fakes.messageBoxes.dialogHandlers.push_back([&enabled](QDialog& dialog) {
        enabled = static_cast<ColumnResolutionDialog&>(dialog).importButton()->isEnabled();
        return int(QDialog::Accepted);
    });
    const std::optional<ColumnMapping> resolved =
        ColumnResolutionDialog::resolve(nullptr, result, ColumnMappingService::stammdatenFieldLabels());
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(resolved.has_value());
    // city was left on "Ignorieren", so the resolved mapping holds only the matched pairs.
    EXPECT_EQ(*resolved, result.matched);
}

TEST(ColumnResolutionDialogTest, RequiredFieldWithNothingLeftCannotBeAssigned)
{
    // "Ort" is matched and the third header is empty, so lastName has nothing to choose from.
    tavrel::testing::FakePlatform fakes;
    // The only other header is matched already; "Importieren" stays off, a forced
    // accept still gives nothing.
    const ColumnMatchResult result = match({{s("memberId"), s("iD")}, {s("city"), s("Ort")}},
                                           {{s("lastName"), s("Nachname")}}, {s("iD"), s("Ort"), QString()});
    fakes.messageBoxes.dialogHandlers.push_back([](QDialog& dialog) {
        auto& resolution = static_cast<ColumnResolutionDialog&>(dialog);
        EXPECT_TRUE(resolution.availableColumns(s("lastName")).isEmpty());
        EXPECT_FALSE(resolution.importButton()->isEnabled());
        return int(QDialog::Accepted);
    });
    // Even an accepted dialog yields no mapping when a required field is still unassigned.
    EXPECT_FALSE(ColumnResolutionDialog::resolve(nullptr, result, ColumnMappingService::bewegungenFieldLabels()));
}

// --- SBV conflicts ---

namespace {

class SbvResolverTest : public tavrel::testing::ImportUiTest {
protected:
    void SetUp() override
    {
        ImportUiTest::SetUp();
        // Each member is stored with SBV "0", the same value as the last field of every conflict.
        // Only an answer that writes the other value, "1", changes a row.
        for (const char* id : {"1", "2", "3"}) {
            auto row = tavrel::testing::memberRow(s(id), s("Name") + s(id), s("Vor"));
            row.sbv = s("0");
            db->insert(db->members, row);
        }
        // Each conflict holds the member id, the display name and two SBV values. "Keep" writes
        // the first value ("1") and "take import" writes the second ("0"), as the expected marks
        // below show.
        conflicts = {{s("1"), s("Vor Name1"), s("1"), s("0")},
                     {s("2"), s("Vor Name2"), s("1"), s("0")},
                     {s("3"), s("Vor Name3"), s("1"), s("0")}};
        // Loaded values, so that only a later change is heard.
        valueOf(allMembersProvider);
        // Subscribes only after the value is loaded, so refreshCount counts later changes and not
        // the first load.
        refreshes = container.listen(allMembersProvider, [this] { ++refreshCount; });
    }

    // Answers the next dialog: keep or take, with or without "apply to all"; a
    // dismissal when `dismiss`.
    void answer(bool keepExisting, bool applyAll, bool dismiss = false)
    {
        fakes.messageBoxes.dialogHandlers.push_back([=](QDialog& dialog) {
            auto& question = static_cast<SbvConflictDialog&>(dialog);
            // A dismissed dialog is rejected before any button is touched.
            if (dismiss)
                return int(QDialog::Rejected);
            // The "apply to all" box must be ticked before the answer button, because the button
            // click closes the dialog.
            if (applyAll)
                question.applyAllBox()->box()->click();
            (keepExisting ? question.keepButton() : question.takeImportButton())->click();
            // Returns the result that the clicked button set on the dialog.
            return dialog.result();
        });
    }

    QStringList marks()
    {
        QStringList values;
        for (const char* id : {"1", "2", "3"})
            values << db->select(db->members).where(db->members.memberId.equals(s(id))).getSingle().sbv.value_or(QString());
        return values;
    }

    QList<SbvConflict> conflicts;
    state::Subscription refreshes;
    int refreshCount = 0;
};

} // namespace

TEST_F(SbvResolverTest, ApplyAllAsksOnceAndWritesEveryConflict)
{
    answer(false, true);
    resolveSbvConflicts(home, container, conflicts, DataMode::localGroup);
    EXPECT_EQ(fakes.messageBoxes.dialogTitles, QStringList{s("SBV bereits gesetzt")});
    // Lets pending events run before the database and the refresh count are read.
    settle();
    EXPECT_EQ(marks(), (QStringList{s("0"), s("0"), s("0")}));
    // At least one refresh is expected, not exactly one, since the three writes may arrive as a
    // single change.
    EXPECT_GE(refreshCount, 1);
}

TEST_F(SbvResolverTest, EachConflictAskedWithoutApplyAll)
{
    answer(true, false);
    answer(false, false);
    answer(true, false);
    resolveSbvConflicts(home, container, conflicts, DataMode::localGroup);
    EXPECT_EQ(fakes.messageBoxes.dialogTitles.size(), 3);
    settle();
    // keep → "1", take → "0", keep → "1", in conflict order.
    EXPECT_EQ(marks(), (QStringList{s("1"), s("0"), s("1")}));
}

TEST_F(SbvResolverTest, DismissalKeepsWhatWasWrittenAndWritesNothingMore)
{
    answer(true, false);
    answer(false, false, true);
    resolveSbvConflicts(home, container, conflicts, DataMode::localGroup);
    // The dismissal on the second question ends the run, so the third conflict is never asked.
    EXPECT_EQ(fakes.messageBoxes.dialogTitles.size(), 2);
    settle();
    EXPECT_EQ(marks(), (QStringList{s("1"), s("0"), s("0")}));
    // Only the first answer wrote a value that differs from the stored "0", so exactly one refresh
    // shows.
    EXPECT_EQ(refreshCount, 1) << "the one mark written shows";

    valueOf(allMembersProvider);
    refreshCount = 0;
    // An empty conflict list shows no dialog and writes nothing, so no refresh follows.
    resolveSbvConflicts(home, container, {}, DataMode::localGroup);
    settle();
    EXPECT_EQ(fakes.messageBoxes.dialogTitles.size(), 2);
    EXPECT_EQ(refreshCount, 0);
}

TEST(SbvConflictDialogTest, ShowsNameAndBothValues)
{
    SbvConflictDialog dialog({s("7"), s("Eva Frei"), s("1"), s("0")});
    EXPECT_EQ(dialog.windowTitle(), s("SBV bereits gesetzt"));
    EXPECT_EQ(dialog.findChild<QLabel*>(s("memberName"))->text(), s("Eva Frei"));
    QStringList values;
    for (QLabel* label : dialog.findChildren<QLabel*>(s("value")))
        values << label->text();
    // The value labels follow the conflict's order: "1" shows as Ja and "0" as Nein.
    EXPECT_EQ(values, (QStringList{s("Ja"), s("Nein")}));
    // An unknown value such as "x" also shows as Nein.
    EXPECT_EQ(SbvConflictDialog::displayValue(s("x")), s("Nein"));
    EXPECT_EQ(dialog.keepButton()->text(), s("Bestehenden behalten"));
    EXPECT_EQ(dialog.takeImportButton()->text(), s("Import übernehmen"));
}
