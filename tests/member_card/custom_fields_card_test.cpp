// Custom fields on the member card: which definitions show in which mode, the value
// texts, and the edit dialog with its suggestions, its yes/no switch and its failures.

#include "card_test_support.h"
#include "core/window_thread.h"
#include "data/database/tables/custom_field_definitions_table.h"

#include "core/data_mode.h"
#include "domain/providers/active_view_provider.h"
#include "presentation/member/custom_fields_section.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// A stored value (or none), the field type, and the text the card must show for it.
struct FormatCase {
    std::optional<QString> value;
    const char* type;
    const char* shown;
};

// A plain parameterised test; formatting needs no window or database.
class CustomValueText : public ::testing::TestWithParam<FormatCase> {};

} // namespace

TEST_P(CustomValueText, FollowsTheFieldType)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatCustomValue(c.value, s(c.type)), s(c.shown));
}

// No value or an empty one shows "—". A boolean is "Ja" for "true" in any case, for "1" and for
// "Ja"; anything else, even " true" or "yes", shows "Nein". A valid date, with or without a time,
// shows as dd.MM.yyyy, while an invalid or non-date text shows as stored. Numbers, text and
// unknown types show their text as stored.
INSTANTIATE_TEST_SUITE_P(
    MemberCard, CustomValueText,
    ::testing::Values(FormatCase{std::nullopt, "text", "—"}, FormatCase{QString(""), "boolean", "—"},
                      FormatCase{QStringLiteral("true"), "boolean", "Ja"},
                      FormatCase{QStringLiteral("TRUE"), "boolean", "Ja"},
                      FormatCase{QStringLiteral("1"), "boolean", "Ja"},
                      FormatCase{QStringLiteral("Ja"), "boolean", "Ja"},
                      FormatCase{QStringLiteral(" true"), "boolean", "Nein"},
                      FormatCase{QStringLiteral("false"), "boolean", "Nein"},
                      FormatCase{QStringLiteral("yes"), "boolean", "Nein"},
                      FormatCase{QStringLiteral("2024-03-05"), "date", "05.03.2024"},
                      FormatCase{QStringLiteral("2024-03-05T10:15:00"), "date", "05.03.2024"},
                      FormatCase{QStringLiteral("2024-03-05 10:15"), "date", "05.03.2024"},
                      FormatCase{QStringLiteral("05.03.2024"), "date", "05.03.2024"},
                      FormatCase{QStringLiteral("2024-02-30"), "date", "2024-02-30"},
                      FormatCase{QStringLiteral("morgen"), "date", "morgen"},
                      FormatCase{QStringLiteral("12,5"), "number", "12,5"},
                      FormatCase{QStringLiteral("true"), "text", "true"},
                      FormatCase{QStringLiteral("2024-03-05"), "farbe", "2024-03-05"}));

// The stored value is left out, and the input filters by substring ignoring case, umlauts
// included. "Früh" keeps "Frühschicht" and "spätfrüh", and "SPÄT" keeps "spätfrüh" and "Spät".
// With no stored value nothing is left out.
TEST(CustomFieldRules, SuggestionChipsLeaveOutTheStoredValueAndFollowTheInput)
{
    const QStringList suggestions = {"Früh", "Frühschicht", "Nacht", "spätfrüh", "Spät"};
    EXPECT_EQ(suggestionChips(suggestions, QStringLiteral("Früh"), QStringLiteral("Früh")),
              (QStringList{"Frühschicht", "spätfrüh"}));
    EXPECT_EQ(suggestionChips(suggestions, QStringLiteral("Früh"), QString()),
              (QStringList{"Frühschicht", "Nacht", "spätfrüh", "Spät"}));
    EXPECT_EQ(suggestionChips(suggestions, std::nullopt, QStringLiteral("SPÄT")),
              (QStringList{"spätfrüh", "Spät"}));

    QStringList many;
    // W00 to W14. With W00 stored, the result is W01 to W10: the first ten in the given order, the
    // rest cut.
    for (int i = 0; i < 15; ++i)
        many << QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(suggestionChips(many, QStringLiteral("W00"), QString()), many.mid(1, 10));
}

namespace {

class CustomFieldsOnCard : public MemberCardTest {
protected:
    // Inserts a definition directly, numbering sort orders in call order, so the card lists
    // definitions in the order they were defined.
    qint64 define(const QString& name, const QString& type, const QString& mode, bool visible = true)
    {
        CustomFieldDefinitionChanges row = CustomFieldDefinitionChanges::insert(name);
        row.fieldType = type;
        row.mode = mode;
        row.isVisible = visible;
        row.sortOrder = ++m_order;
        return db->insert(db->customFieldDefinitions, row);
    }

    // Writes a value through the service the container provides, so the card, built with the same
    // container, reads what was written.
    void store(const QString& memberId, DataMode mode, qint64 field, const std::optional<QString>& value)
    {
        const window_thread::TestCodeScope testCode;
        container.read(customFieldServiceProvider)->setFieldValue(memberId, mode, field, value);
    }

    // Member 1001's stored value for the field in that mode. It is empty both when there is no row
    // and when the row holds null.
    std::optional<QString> stored(DataMode mode, qint64 field)
    {
        const window_thread::TestCodeScope testCode;
        return container.read(customFieldServiceProvider)->getValuesForMember(s("1001"), mode).value(field);
    }

    // Finds the section by its object name; null when the card shows no custom fields.
    static CardSection* customSection(const MemberCardScreen* card)
    {
        return card->findChild<CardSection*>(QStringLiteral("customFieldsSection"));
    }

    // An empty list when the section is absent, so a test can compare rows without checking for
    // the section first.
    static QStringList customRows(const MemberCardScreen* card)
    {
        const CardSection* section = customSection(card);
        return section ? rowTexts(section) : QStringList();
    }

    // Clicks the pencil of a custom field row; the dialog goes to `handler`.
    void edit(MemberCardScreen* card, const QString& label, std::function<int(CustomFieldEditDialog&)> handler)
    {
        fakes.messageBoxes.dialogHandlers.push_back(
            [handler](QDialog& dialog) { return handler(dynamic_cast<CustomFieldEditDialog&>(dialog)); });
        // Clicks the pencil of every row whose label matches; the tests give each field a unique
        // label.
        for (CardDataRow* candidate : customSection(card)->rows())
            if (candidate->label() == label)
                candidate->findChild<QToolButton*>(QStringLiteral("editCustomField"))->click();
        // A text field's dialog opens once the values of other members have been read.
        waitFor([this] { return fakes.messageBoxes.dialogHandlers.empty() || !notices().isEmpty(); });
    }

    // Clicks save and returns the result the dialog then holds.
    static int saveAsIs(CustomFieldEditDialog& dialog)
    {
        dialog.saveButton()->click();
        return dialog.result();
    }

private:
    // Starts at 0, so the first definition gets sort order 1.
    int m_order = 0;
};

} // namespace

// The card opens in "og" view: fields for both modes and "og" fields show, the hidden one never
// does. After switching the active view to the election unit and settling, the "og" field gives
// way to the "lf" one.
TEST_F(CustomFieldsOnCard, DefinitionsShowByModeAndVisibility)
{
    define(s("Beide"), s("text"), s("both"));
    define(s("Nur OG"), s("text"), s("og"));
    define(s("Nur WB"), s("text"), s("lf"));
    define(s("Versteckt"), s("text"), s("both"), false);
    MemberCardScreen* card = open(plainMember());

    EXPECT_EQ(customSection(card)->title(), s("Eigene Felder"));
    EXPECT_EQ(customRows(card), (QStringList{s("Beide: —"), s("Nur OG: —")}));

    container.set(activeViewProvider, DataMode::electionUnit);
    settle();
    EXPECT_EQ(customRows(card), (QStringList{s("Beide: —"), s("Nur WB: —")}));
}

// In "og" view, neither definition qualifies, so the card has no custom fields section at all.
TEST_F(CustomFieldsOnCard, NoQualifyingDefinitionNoHeading)
{
    define(s("Nur WB"), s("text"), s("lf"));
    define(s("Versteckt"), s("text"), s("og"), false);
    EXPECT_EQ(customSection(open(plainMember())), nullptr);
}

// The value was stored for "og" only, so in the election unit view the row shows "—".
TEST_F(CustomFieldsOnCard, ValuesBelongToTheActiveMode)
{
    const qint64 shift = define(s("Schicht"), s("text"), s("both"));
    store(s("1001"), DataMode::localGroup, shift, s("Früh"));
    MemberCardScreen* card = open(plainMember());
    EXPECT_EQ(customRows(card), QStringList{s("Schicht: Früh")});

    container.set(activeViewProvider, DataMode::electionUnit);
    settle();
    EXPECT_EQ(customRows(card), QStringList{s("Schicht: —")});
}

// The first save trims the surrounding blanks and the row updates without reopening the card. The
// second dialog starts with the stored text, and saving only blanks stores no value, shown as "—".
TEST_F(CustomFieldsOnCard, SavingShowsTheNewValueAtOnce)
{
    const qint64 shift = define(s("Schicht"), s("text"), s("both"));
    MemberCardScreen* card = open(plainMember());
    edit(card, s("Schicht"), [](CustomFieldEditDialog& dialog) {
        EXPECT_EQ(dialog.input()->placeholderText(), s("Wert eingeben"));
        dialog.input()->setText(s("  Spätschicht  "));
        return saveAsIs(dialog);
    });
    EXPECT_EQ(stored(DataMode::localGroup, shift), s("Spätschicht"));
    EXPECT_EQ(customRows(card), QStringList{s("Schicht: Spätschicht")});

    edit(card, s("Schicht"), [](CustomFieldEditDialog& dialog) {
        EXPECT_EQ(dialog.input()->text(), s("Spätschicht"));
        dialog.input()->setText(s("   "));
        return saveAsIs(dialog);
    });
    EXPECT_EQ(stored(DataMode::localGroup, shift), std::nullopt);
    EXPECT_EQ(customRows(card), QStringList{s("Schicht: —")});
}

// Typing then cancelling leaves no value stored.
TEST_F(CustomFieldsOnCard, CancelStoresNothing)
{
    const qint64 shift = define(s("Schicht"), s("text"), s("both"));
    edit(open(plainMember()), s("Schicht"), [](CustomFieldEditDialog& dialog) {
        dialog.input()->setText(s("Neu"));
        dialog.cancelButton()->click();
        return dialog.result();
    });
    EXPECT_EQ(stored(DataMode::localGroup, shift), std::nullopt);
}

namespace {

// One stored yes/no value: name for the test, stored text, what the card shows, and the switch
// state the editor must start in.
struct SwitchCase {
    const char* name;
    const char* stored;
    const char* shown;
    bool switchOn;
};

class YesNoField : public CustomFieldsOnCard, public ::testing::WithParamInterface<SwitchCase> {};

} // namespace

// The card and the editor read a stored yes/no value the same way, so saving without
// touching the switch keeps what the card showed.
TEST_P(YesNoField, EditorStartsAsTheCardShowsIt)
{
    // card holds the field's id here, and screen holds the card.
    const SwitchCase& c = GetParam();
    const qint64 card = define(s("Ausweis"), s("boolean"), s("og"));
    store(s("1001"), DataMode::localGroup, card, s(c.stored));
    MemberCardScreen* screen = open(plainMember());
    EXPECT_EQ(customRows(screen), QStringList{s("Ausweis: ") + s(c.shown)});

    // Starts opposite to the expectation, so the check fails if the handler never ran.
    bool switchOn = !c.switchOn;
    edit(screen, s("Ausweis"), [&](CustomFieldEditDialog& dialog) {
        // A yes/no field's dialog has no text input, only the switch.
        EXPECT_TRUE(dialog.isBoolean());
        EXPECT_EQ(dialog.input(), nullptr);
        switchOn = dialog.valueSwitch()->isChecked();
        return saveAsIs(dialog);
    });
    EXPECT_EQ(switchOn, c.switchOn);
    // Saving writes "true" or "false" whatever text was stored before, so " true" becomes "false"
    // and "TRUE" becomes "true". The card keeps showing the same answer.
    EXPECT_EQ(stored(DataMode::localGroup, card), c.switchOn ? s("true") : s("false"));
    EXPECT_EQ(customRows(screen), QStringList{s("Ausweis: ") + s(c.shown)});
}

INSTANTIATE_TEST_SUITE_P(MemberCard, YesNoField,
                         ::testing::Values(SwitchCase{"Capitals", "TRUE", "Ja", true},
                                           SwitchCase{"One", "1", "Ja", true}, SwitchCase{"Ja", "JA", "Ja", true},
                                           SwitchCase{"LeadingBlank", " true", "Nein", false},
                                           SwitchCase{"False", "false", "Nein", false}),
                         CaseName());

// With no stored value, the switch starts off; one click turns it on, and saving stores "true".
TEST_F(CustomFieldsOnCard, TogglingTheSwitchStoresTheOtherValue)
{
    const qint64 field = define(s("Ausweis"), s("boolean"), s("both"));
    edit(open(plainMember()), s("Ausweis"), [](CustomFieldEditDialog& dialog) {
        EXPECT_FALSE(dialog.valueSwitch()->isChecked()) << "no value: off";
        dialog.valueSwitch()->click();
        return saveAsIs(dialog);
    });
    EXPECT_EQ(stored(DataMode::localGroup, field), s("true"));
}

// The dialog opens with "Früh" in the input. The chips then hold the other values containing it,
// leaving out the member's own value. After clearing, all other values show, sorted, the "lf"
// value included. Choosing "Nacht" puts it in the input with the cursor at its end, position 5.
TEST_F(CustomFieldsOnCard, TextFieldsOfferTheValuesOfOtherMembers)
{
    const qint64 shift = define(s("Schicht"), s("text"), s("both"));
    store(s("1001"), DataMode::localGroup, shift, s("Früh"));
    store(s("2001"), DataMode::localGroup, shift, s("Frühschicht"));
    store(s("2002"), DataMode::electionUnit, shift, s("Nacht"));
    store(s("2003"), DataMode::localGroup, shift, s("Spät früh"));
    store(s("2004"), DataMode::localGroup, shift, s("Spät"));

    QStringList onOpening;
    QStringList afterClearing;
    QString chosen;
    edit(open(plainMember()), s("Schicht"), [&](CustomFieldEditDialog& dialog) {
        EXPECT_EQ(dialog.suggestionsCaption()->text(), s("Vorhandene Werte:"));
        onOpening = dialog.shownChips();
        dialog.input()->clear();
        afterClearing = dialog.shownChips();
        dialog.chooseChip(s("Nacht"));
        chosen = dialog.input()->text();
        EXPECT_EQ(dialog.input()->cursorPosition(), 5);
        return saveAsIs(dialog);
    });
    EXPECT_EQ(onOpening, (QStringList{s("Frühschicht"), s("Spät früh")}));
    EXPECT_EQ(afterClearing, (QStringList{s("Frühschicht"), s("Nacht"), s("Spät"), s("Spät früh")}));
    EXPECT_EQ(chosen, s("Nacht"));
    EXPECT_EQ(stored(DataMode::localGroup, shift), s("Nacht"));
}

// Number and date fields get placeholders but no suggestions. Member 2001's values never appear on
// 1001's card; only 1001's date shows, formatted.
TEST_F(CustomFieldsOnCard, NumberAndDateFieldsOfferNoSuggestions)
{
    const qint64 number = define(s("Nummer"), s("number"), s("both"));
    const qint64 date = define(s("Datum"), s("date"), s("both"));
    store(s("2001"), DataMode::localGroup, number, s("7"));
    store(s("2001"), DataMode::localGroup, date, s("2024-01-01"));
    store(s("1001"), DataMode::localGroup, date, s("2024-03-05"));
    MemberCardScreen* card = open(plainMember());
    EXPECT_EQ(customRows(card), (QStringList{s("Nummer: —"), s("Datum: 05.03.2024")}));

    QStringList hints;
    // Edits the number field, then the date field, typing the same text into both.
    for (const char* label : {"Nummer", "Datum"})
        edit(card, s(label), [&](CustomFieldEditDialog& dialog) {
            EXPECT_EQ(dialog.suggestionsCaption(), nullptr);
            hints << dialog.input()->placeholderText();
            dialog.input()->setText(s("05.03.2024"));
            return saveAsIs(dialog);
        });
    EXPECT_EQ(hints, (QStringList{s("Zahl eingeben"), s("TT.MM.JJJJ")}));
    EXPECT_EQ(stored(DataMode::localGroup, date), s("05.03.2024")) << "stored as typed";
    EXPECT_EQ(customRows(card), (QStringList{s("Nummer: 05.03.2024"), s("Datum: 05.03.2024")}));
}

// A date typed with or without separators is kept as the hint shows it; text that is
// no date is kept as typed, and a number field takes digits as they are.
TEST_F(CustomFieldsOnCard, ATypedDateIsKeptInTheFormOfTheHint)
{
    // A date typed with or without separators is stored as dd.MM.yyyy. "1.12.24" gets the year
    // 2024, and " 1-12-2024 " is trimmed and its dashes replaced. "31.02.2024" and "Anfang Mai"
    // are stored as typed, and the number field keeps "01122024" as digits.
    const qint64 date = define(s("Datum"), s("date"), s("both"));
    const qint64 number = define(s("Nummer"), s("number"), s("both"));
    MemberCardScreen* card = open(plainMember());
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"01122024", "01.12.2024"}, {"1.12.24", "01.12.2024"}, {" 1-12-2024 ", "01.12.2024"},
                 {"31.02.2024", "31.02.2024"}, {"Anfang Mai", "Anfang Mai"}};
    // Each case edits the same field again, so every round overwrites the previous value.
    for (const auto& c : cases) {
        edit(card, s("Datum"), [&](CustomFieldEditDialog& dialog) {
            dialog.input()->setText(s(c.typed));
            return saveAsIs(dialog);
        });
        EXPECT_EQ(stored(DataMode::localGroup, date), s(c.kept)) << c.typed;
    }
    edit(card, s("Nummer"), [](CustomFieldEditDialog& dialog) {
        dialog.input()->setText(s("01122024"));
        return saveAsIs(dialog);
    });
    EXPECT_EQ(stored(DataMode::localGroup, number), s("01122024"));
}

TEST_F(CustomFieldsOnCard, AFailedSaveIsReportedAndKeepsTheDialogOpen)
{
    const qint64 shift = define(s("Schicht"), s("text"), s("both"));
    store(s("1001"), DataMode::localGroup, shift, s("Früh"));
    MemberCardScreen* card = open(plainMember());
    // A value already exists, so saving is an update, which this trigger aborts with "Speicher
    // voll".
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON custom_field_values "
                                        "BEGIN SELECT RAISE(ABORT, 'Speicher voll'); END"));
    // -1 is not a dialog result, so a handler that never ran would show.
    int result = -1;
    bool stillOpen = false;
    edit(card, s("Schicht"), [&](CustomFieldEditDialog& dialog) {
        // Shown explicitly, so isVisible tells whether the failed save closed the dialog.
        dialog.show();
        dialog.input()->setText(s("Spät"));
        result = saveAsIs(dialog);
        stillOpen = dialog.isVisible();
        dialog.reject();
        return dialog.result();
    });
    // The failed save leaves the dialog open and not accepted. It reports one notice naming the
    // database's message, and both the stored value and the row stay "Früh".
    EXPECT_EQ(result, int(QDialog::Rejected)) << "not accepted";
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().first().startsWith(s("Fehler beim Speichern: "))) << notices().first().toStdString();
    EXPECT_TRUE(notices().first().contains(s("Speicher voll"))) << notices().first().toStdString();
    EXPECT_EQ(stored(DataMode::localGroup, shift), s("Früh"));
    EXPECT_EQ(customRows(card), QStringList{s("Schicht: Früh")});
}

TEST_F(CustomFieldsOnCard, FailedSuggestionsAreReportedAndOpenNoDialog)
{
    define(s("Schicht"), s("text"), s("both"));
    MemberCardScreen* card = open(plainMember());
    // Renaming the values table makes reading the other members' values fail before any dialog
    // opens.
    db->customStatement(QStringLiteral("ALTER TABLE custom_field_values RENAME TO moved_values"));
    edit(card, s("Schicht"), saveAsIs);
    // No dialog was shown. edit's wait ended on the notice, and the queued handler was never used.
    EXPECT_TRUE(fakes.messageBoxes.dialogTitles.isEmpty());
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().first().startsWith(s("Fehler beim Laden der Werte: "))) << notices().first().toStdString();
}

TEST_F(CustomFieldsOnCard, SavingFromARunningDialogRebuildsOnlyAfterItsClick)
{
    const qint64 shift = define(s("Schicht"), s("text"), s("both"));
    MemberCardScreen* card = open(plainMember());
    // Becomes null if the section is deleted, which shows whether a rebuild destroyed it while the
    // dialog was still open.
    QPointer<CardSection> before = customSection(card);
    bool rowsKeptWhileOpen = false;
    edit(card, s("Schicht"), [&](CustomFieldEditDialog& dialog) {
        // A real modal run: the save and its provider change happen inside its loop.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.input()->setText(s("Nacht"));
            dialog.saveButton()->click();
            settle(); // the page's rebuilds get their chance meanwhile
            rowsKeptWhileOpen = !before.isNull();
        });
        return dialog.exec();
    });
    EXPECT_TRUE(rowsKeptWhileOpen) << "the pencil that opened the dialog must outlive it";
    EXPECT_EQ(stored(DataMode::localGroup, shift), s("Nacht"));
    // The page rebuilds once the dialog has closed.
    EXPECT_TRUE(waitFor([&] { return customRows(card) == QStringList{s("Schicht: Nacht")}; }));
    EXPECT_EQ(customRows(card), QStringList{s("Schicht: Nacht")});
}
