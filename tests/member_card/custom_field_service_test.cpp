// The custom field service: definitions (create, change, reorder, delete) and values
// (one row per member number, data mode and definition), the distinct values of a
// field and filling a field from a member column.

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/exceptions.h"
#include "data/database/tables/custom_field_definitions_table.h"
#include "data/database/tables/custom_field_values_table.h"
#include "data/database/tables/members_table.h"
#include "domain/members/custom_field_rules.h"
#include "domain/members/custom_field_service.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace tavrel;
using tavrel::testing::TempDatabase;

namespace {

// Time of the fixed clock the service stamps each write with. Expected createdAt and updatedAt
// values are built from it, or from it plus the seconds the clock is advanced.
const QDateTime fixedNow = QDateTime(QDate(2025, 3, 14), QTime(9, 30, 0));
// Time that ageAllRows writes into every row. A later write then shows as a change from this value
// to the clock's time.
const QDateTime longAgo = QDateTime(QDate(2020, 1, 2), QTime(8, 0, 0));

// Turns a UTF-8 literal into a QString, so names and values with umlauts such as "Spät" compare
// exactly.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Every test gets a fresh temporary database. Members are initialised in declaration order, so db
// and clock exist before the service is built from them.
class CustomFields : public ::testing::Test {
protected:
    TempDatabase db;
    FixedClock clock{fixedNow};
    CustomFieldService service{db.database(), clock};

    // Inserts a definition directly into the table, not through the service. Tests can then
    // arrange sort orders or states the service would not produce. Returns the new id; the sort
    // order defaults to 0.
    qint64 definition(const QString& name, qint64 sortOrder = 0)
    {
        CustomFieldDefinitionChanges row = CustomFieldDefinitionChanges::insert(name);
        row.sortOrder = sortOrder;
        return db->insert(db->customFieldDefinitions, row);
    }

    // Reads the stored row by id straight from the table. This lets a test compare what the
    // service returned or wrote against the database itself.
    CustomFieldDefinitionData definitionRow(qint64 id)
    {
        return db->select(db->customFieldDefinitions).where(db->customFieldDefinitions.id.equals(id)).getSingle();
    }

    // Moves the stored times of every row into the past, so that writes show.
    void ageAllRows()
    {
        // The time is bound as whole seconds since the epoch. Reading it back therefore gives
        // exactly longAgo, which the createdAt checks below rely on.
        const qint64 past = longAgo.toSecsSinceEpoch();
        // The statements carry no WHERE clause, so every definition row and every value row is
        // aged.
        db->customStatement(QStringLiteral("UPDATE custom_field_definitions SET created_at = ?, updated_at = ?"),
                            {past, past});
        db->customStatement(QStringLiteral("UPDATE custom_field_values SET created_at = ?, updated_at = ?"),
                            {past, past});
    }

    // Ordered by id, which is insert order. Tests can then index the rows by position: rows[0] is
    // the first value ever written.
    QList<CustomFieldValueData> valueRows()
    {
        return db->select(db->customFieldValues).orderBy({db->customFieldValues.id.asc()}).get();
    }

    // Inserts an active or inactive member of the given number and data mode, with fixed
    // placeholder names. The optional fill sets further columns before the insert.
    void addMember(const QString& number, const QString& mode, bool active,
                   const std::function<void(MemberChanges&)>& fill = {})
    {
        MemberChanges row = MemberChanges::insert(number, s("Nachname"), s("Vorname"), fixedNow);
        row.dataMode = mode;
        row.isActive = active;
        // An empty std::function would throw when called, so fill is only invoked when one was
        // given.
        if (fill)
            fill(row);
        db->insert(db->members, row);
    }
};

} // namespace

// The first definition gets sort order 0, is visible and has no import column. After a direct
// insert at sort order 5, the next one gets 6: the highest order plus one, not the number of
// definitions.
TEST_F(CustomFields, NewDefinitionsGoLast)
{
    const CustomFieldDefinitionData first =
        service.createFieldDefinition(s("Schicht"), s("text"), std::nullopt, s("og"));
    EXPECT_EQ(first.sortOrder, 0);
    EXPECT_EQ(first.fieldName, s("Schicht"));
    EXPECT_EQ(first.fieldType, s("text"));
    EXPECT_EQ(first.mode, s("og"));
    EXPECT_TRUE(first.isVisible);
    EXPECT_FALSE(first.importColumnName);

    definition(s("Gap"), 5);
    const CustomFieldDefinitionData next =
        service.createFieldDefinition(s("Ausweis"), s("boolean"), s("Spalte X"), s("both"));
    EXPECT_EQ(next.sortOrder, 6) << "after the sort orders 0 and 5";
    EXPECT_EQ(next.importColumnName, s("Spalte X"));
    // The whole returned struct must equal the row read back, so the service returns what it
    // stored rather than what it was given.
    EXPECT_EQ(next, definitionRow(next.id)) << "the stored row is returned";
    EXPECT_EQ(service.getFieldDefinitions().size(), 3);
}

// A name the field dialog would not store is refused by the service too, on creating and
// on changing, and nothing is written.
TEST_F(CustomFields, NamesNoDialogWouldStoreAreRefused)
{
    // An existing definition that the refused updates below must leave untouched.
    const qint64 kept = definition(s("Schicht"));
    const CustomFieldDefinitionData before = definitionRow(kept);
    // Each case pairs a name and an optional import column with the message expected from the
    // refusal. The last case has a valid name, so its refusal can only come from the CR LF in the
    // import column.
    const struct {
        QString name;
        std::optional<QString> importColumn;
        QString message;
    } cases[] = {
        {s("Erste\nHilfe"), std::nullopt, s("Der Feldname darf keinen Zeilenumbruch enthalten.")},
        {s("F") + QChar(u'\0') + s("eld"), std::nullopt, s("Der Feldname darf kein Nullzeichen (NUL) enthalten.")},
        {s(" "), std::nullopt, s("Bitte einen Feldnamen eingeben.")},
        {s("Ausweis"), s("Spalte\r\nX"), s("Der Import-Spaltenname darf keinen Zeilenumbruch enthalten.")},
    };
    // For each case, creating must throw an AppException carrying exactly that message;
    // ADD_FAILURE records a case that did not throw. Then the same name and column given as an
    // update must throw too.
    for (const auto& c : cases) {
        try {
            service.createFieldDefinition(c.name, s("text"), c.importColumn, s("og"));
            ADD_FAILURE() << c.message.toStdString() << ": created";
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        CustomFieldService::FieldDefinitionUpdate update;
        update.fieldName = c.name;
        update.importColumnName = c.importColumn;
        EXPECT_THROW(service.updateFieldDefinition(kept, update), AppException) << c.message.toStdString();
    }
    // After all cases the list holds only the one definition, unchanged. So no refused create
    // inserted a row and no refused update wrote anything.
    EXPECT_EQ(service.getFieldDefinitions(), QList<CustomFieldDefinitionData>{before});
}

// No more definitions exist at once than a configuration backup carries; once one is
// deleted, the next is created again, after the highest number.
TEST_F(CustomFields, NoMoreDefinitionsThanABackupCarries)
{
    // Fills the table up to the limit with sort orders 0 to kMaxCustomFields − 1. All the inserts
    // are made inside one transaction.
    db->transaction([&] {
        for (int i = 0; i < kMaxCustomFields; ++i)
            definition(s("Feld ") + QString::number(i), i);
    });
    // One definition over the limit must be refused with the German message, and the count must
    // stay at the limit.
    try {
        service.createFieldDefinition(s("Eins zu viel"), s("text"), std::nullopt, s("both"));
        ADD_FAILURE() << "created";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), s("Es gibt bereits 1.000 eigene Felder, mehr können nicht angelegt werden. Bitte zuerst "
                                 "ein Feld löschen."));
    }
    EXPECT_EQ(service.getFieldDefinitions().size(), kMaxCustomFields);

    // Deletes the first listed definition, the one with sort order 0. The highest order left is
    // kMaxCustomFields − 1, so the new one gets kMaxCustomFields: the freed 0 is not reused.
    service.deleteFieldDefinition(service.getFieldDefinitions().first().id);
    EXPECT_EQ(service.createFieldDefinition(s("Wieder da"), s("text"), std::nullopt, s("both")).sortOrder,
              kMaxCustomFields);
}

// Rows are inserted in the order 9, 1, 0, and the middle one is hidden and in "lf" mode. Listing
// still gives early, hidden, late, purely by sort order.
TEST_F(CustomFields, DefinitionsAreListedBySortOrderWhateverTheirModeOrVisibility)
{
    const qint64 late = definition(s("Spät"), 9);
    CustomFieldDefinitionChanges hidden = CustomFieldDefinitionChanges::insert(s("Versteckt"));
    hidden.sortOrder = 1;
    hidden.isVisible = false;
    hidden.mode = s("lf");
    const qint64 hiddenId = db->insert(db->customFieldDefinitions, hidden);
    const qint64 early = definition(s("Früh"), 0);

    QList<qint64> ids;
    for (const CustomFieldDefinitionData& row : service.getFieldDefinitions())
        ids << row.id;
    EXPECT_EQ(ids, (QList<qint64>{early, hiddenId, late}));
}

namespace {

// One update case: name becomes the test's name, update holds the fields given to the service, and
// expected applies the same change to the row read before.
struct UpdateCase {
    const char* name;
    CustomFieldService::FieldDefinitionUpdate update;
    // Applies the expected change to the row as it was.
    std::function<void(CustomFieldDefinitionData&)> expected;
};

// The fixture for the update cases reuses CustomFields, so each case runs on its own fresh
// database.
class DefinitionUpdates : public CustomFields, public ::testing::WithParamInterface<UpdateCase> {};

} // namespace

// Each case starts from a row with an import column and sort order 3. The expected row is read
// after ageing, the case's change is applied to it, and updatedAt must then be the clock's time.
// That holds even for "NothingGiven", so every update stamps its change time.
TEST_P(DefinitionUpdates, WriteTheGivenColumnsAndTheChangeTime)
{
    CustomFieldDefinitionChanges row = CustomFieldDefinitionChanges::insert(s("Schicht"));
    row.importColumnName = s("Schichtgruppe");
    row.sortOrder = 3;
    const qint64 id = db->insert(db->customFieldDefinitions, row);
    // Sets updatedAt to longAgo, so an updatedAt equal to fixedNow afterwards can only have come
    // from the update.
    ageAllRows();
    CustomFieldDefinitionData expected = definitionRow(id);

    service.updateFieldDefinition(id, GetParam().update);

    GetParam().expected(expected);
    expected.updatedAt = fixedNow;
    // On a mismatch, the row's text form is printed to show which columns differ.
    EXPECT_EQ(definitionRow(id), expected) << definitionRow(id).toString().toStdString();
}

// The cases cover: visibility alone, nothing given, several columns at once, a new import column,
// and the clear flag given together with a new column. In that last case the column ends up null.
INSTANTIATE_TEST_SUITE_P(
    CustomFieldService, DefinitionUpdates,
    ::testing::Values(
        UpdateCase{"OnlyVisibility", {.isVisible = false}, [](auto& r) { r.isVisible = false; }},
        UpdateCase{"NothingGiven", {}, [](auto&) {}},
        UpdateCase{"NameTypeModeAndOrder",
                   {.fieldName = QStringLiteral("Team"), .fieldType = QStringLiteral("number"),
                    .mode = QStringLiteral("lf"), .sortOrder = 7},
                   [](auto& r) {
                       r.fieldName = QStringLiteral("Team");
                       r.fieldType = QStringLiteral("number");
                       r.mode = QStringLiteral("lf");
                       r.sortOrder = 7;
                   }},
        UpdateCase{"NewImportColumn", {.importColumnName = QStringLiteral("Neu")},
                   [](auto& r) { r.importColumnName = QStringLiteral("Neu"); }},
        UpdateCase{"ClearingWinsOverANewImportColumn",
                   {.importColumnName = QStringLiteral("Neu"), .clearImportColumnName = true},
                   [](auto& r) { r.importColumnName.reset(); }}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

// An id 100 past the only row matches no definition. The update neither throws nor touches the
// existing row.
TEST_F(CustomFields, UpdatingAMissingDefinitionChangesNothing)
{
    const qint64 id = definition(s("Schicht"));
    const CustomFieldDefinitionData before = definitionRow(id);
    EXPECT_NO_THROW(service.updateFieldDefinition(id + 100, {.fieldName = s("Anders")}));
    EXPECT_EQ(definitionRow(id), before);
}

// The listed ids get sort orders 0, 1 and 2 by their position in the list. D, which is not listed,
// keeps 40. The reordered rows get the clock's time as updatedAt.
TEST_F(CustomFields, ReorderNumbersTheListedIdsAndKeepsTheOthers)
{
    const qint64 a = definition(s("A"), 0);
    const qint64 b = definition(s("B"), 1);
    const qint64 c = definition(s("C"), 2);
    const qint64 untouched = definition(s("D"), 40);
    service.reorderFields({c, a, b});
    EXPECT_EQ(definitionRow(c).sortOrder, 0);
    EXPECT_EQ(definitionRow(a).sortOrder, 1);
    EXPECT_EQ(definitionRow(b).sortOrder, 2);
    EXPECT_EQ(definitionRow(untouched).sortOrder, 40);
    EXPECT_EQ(definitionRow(c).updatedAt, fixedNow);
}

// In the order {c, a, b}, b is the third write and the only one setting sort_order to 2. The
// trigger aborts it, and c and a must also keep their old orders, so the earlier writes are undone
// with it.
TEST_F(CustomFields, AReorderThatFailsMidwayKeepsTheOldOrder)
{
    const qint64 a = definition(s("A"), 0);
    const qint64 b = definition(s("B"), 1);
    const qint64 c = definition(s("C"), 2);
    // The third write of the new order is refused.
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF sort_order ON custom_field_definitions "
                                       "WHEN NEW.sort_order = 2 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    EXPECT_ANY_THROW(service.reorderFields({c, a, b}));
    EXPECT_EQ(definitionRow(a).sortOrder, 0);
    EXPECT_EQ(definitionRow(b).sortOrder, 1);
    EXPECT_EQ(definitionRow(c).sortOrder, 2);
}

// Four members, two in "og" and two in "lf"; the second "og" member's location is empty. Each
// round creates a new definition named after its mode and fills it from location1. "both" writes 3
// values, "og" writes 1 and "lf" writes 2, because the empty location gets no value.
TEST_F(CustomFields, AFilledFieldIsCreatedForTheModesItAppliesTo)
{
    for (const auto& [number, mode, place] :
         {std::tuple{"1", "og", "Werk Nord"}, std::tuple{"2", "og", ""}, std::tuple{"3", "lf", "Halle 4"},
          std::tuple{"4", "lf", "Halle 5"}}) {
        const QString location = s(place);
        addMember(s(number), s(mode), true, [location](MemberChanges& m) { m.location1 = location; });
    }
    struct FillCase {
        const char* mode;
        int written;
        QStringList members;
    };
    for (const FillCase& c : {FillCase{"both", 3, {s("1/og"), s("3/lf"), s("4/lf")}},
                              FillCase{"og", 1, {s("1/og")}}, FillCase{"lf", 2, {s("3/lf"), s("4/lf")}}}) {
        // Labels any failure inside the loop with the mode of its round.
        SCOPED_TRACE(c.mode);
        const CustomFieldService::CreatedField created = service.createFilledFieldDefinition(
            s("Standort ") + s(c.mode), s("text"), s("Standort"), s(c.mode), s("location1"));
        EXPECT_EQ(created.valuesWritten, c.written);
        EXPECT_EQ(created.definition.mode, s(c.mode));
        EXPECT_EQ(created.definition.importColumnName, s("Standort"));
        // Collects only the values of this round's definition, since values from earlier rounds
        // stay in the table. Each is written as number/mode, in the order the rows were written.
        QStringList members;
        for (const CustomFieldValueData& row : valueRows())
            if (row.fieldDefinitionId == created.definition.id)
                members << row.memberId + QLatin1Char('/') + row.dataMode;
        EXPECT_EQ(members, c.members);
    }
    // Without a column nothing is filled.
    EXPECT_EQ(service.createFilledFieldDefinition(s("Leer"), s("text"), std::nullopt, s("both"), std::nullopt)
                  .valuesWritten,
              0);
}

// Member 1 ("og") gets a good location and member 2 ("lf") gets the value the trigger refuses. The
// failure must leave no definition and no value, so the definition and its values are written all
// or nothing.
TEST_F(CustomFields, AFilledFieldThatFailsLeavesNeitherDefinitionNorValues)
{
    addMember(s("1"), s("og"), true, [](MemberChanges& m) { m.location1 = QStringLiteral("Werk Nord"); });
    addMember(s("2"), s("lf"), true, [](MemberChanges& m) { m.location1 = QStringLiteral("kaputt"); });
    // The election unit's values come second and fail.
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON custom_field_values "
                                       "WHEN NEW.value = 'kaputt' BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    EXPECT_ANY_THROW(
        service.createFilledFieldDefinition(s("Standort"), s("text"), std::nullopt, s("both"), s("location1")));
    EXPECT_TRUE(service.getFieldDefinitions().isEmpty());
    EXPECT_TRUE(valueRows().isEmpty());
}

// Writes "Früh", ages the row and moves the clock 60 seconds on. Writing "Spät" for the same
// member, mode and field then updates that row, while the "lf" value adds a second row.
TEST_F(CustomFields, OneValueRowPerMemberModeAndDefinition)
{
    const qint64 field = definition(s("Schicht"));
    service.setFieldValue(s("1001"), DataMode::localGroup, field, s("Früh"));
    ageAllRows();
    // Makes the update's time differ both from the insert's time (longAgo) and from fixedNow, so
    // each timestamp check can only pass one way.
    clock.advanceSecs(60);
    service.setFieldValue(s("1001"), DataMode::localGroup, field, s("Spät"));
    service.setFieldValue(s("1001"), DataMode::electionUnit, field, s("Nacht"));

    const QList<CustomFieldValueData> rows = valueRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value, s("Spät"));
    EXPECT_EQ(rows[0].createdAt, longAgo) << "the first insert's time stays";
    EXPECT_EQ(rows[0].updatedAt, fixedNow.addSecs(60));
    EXPECT_EQ(rows[1].dataMode, s("lf"));
    // The values are read per mode as a map keyed by definition id, so each mode sees only its own
    // value.
    EXPECT_EQ(service.getValuesForMember(s("1001"), DataMode::localGroup).value(field), s("Spät"));
    EXPECT_EQ(service.getValuesForMember(s("1001"), DataMode::electionUnit).value(field), s("Nacht"));
}

// Setting no value keeps the member's row and stores null in it. The map still has the field's
// key, but with an empty value, and a null is never offered as a distinct value.
TEST_F(CustomFields, ANoneValueKeepsTheRowWithNull)
{
    const qint64 field = definition(s("Schicht"));
    service.setFieldValue(s("1001"), DataMode::localGroup, field, s("Früh"));
    service.setFieldValue(s("1001"), DataMode::localGroup, field, std::nullopt);

    const QList<CustomFieldValueData> rows = valueRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0].value);
    const auto values = service.getValuesForMember(s("1001"), DataMode::localGroup);
    ASSERT_TRUE(values.contains(field));
    EXPECT_FALSE(values.value(field));
    EXPECT_TRUE(service.getDistinctValuesForField(field).isEmpty());
}

// Two rows for the same member and definition, inserted directly because the table itself allows
// this. setFieldValue must throw rather than pick one of them, and both rows keep their values.
TEST_F(CustomFields, TwoStoredRowsForOneValueFailWithoutWriting)
{
    const qint64 field = definition(s("Schicht"));
    for (const char* text : {"Eins", "Zwei"}) {
        CustomFieldValueChanges row = CustomFieldValueChanges::insert(s("1001"), field);
        row.value = s(text);
        db->insert(db->customFieldValues, row);
    }
    EXPECT_ANY_THROW(service.setFieldValue(s("1001"), DataMode::localGroup, field, s("Drei")));
    const QList<CustomFieldValueData> rows = valueRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value, s("Eins"));
    EXPECT_EQ(rows[1].value, s("Zwei"));
}

// The deleted definition had values for two members in different modes, and both go. The other
// definition's value for member 1001 stays.
TEST_F(CustomFields, DeletingADefinitionRemovesItsValuesOfEveryMemberInBothModes)
{
    const qint64 gone = definition(s("Weg"));
    const qint64 kept = definition(s("Bleibt"));
    service.setFieldValue(s("1001"), DataMode::localGroup, gone, s("a"));
    service.setFieldValue(s("1002"), DataMode::electionUnit, gone, s("b"));
    service.setFieldValue(s("1001"), DataMode::localGroup, kept, s("c"));

    service.deleteFieldDefinition(gone);

    ASSERT_EQ(service.getFieldDefinitions().size(), 1);
    const QList<CustomFieldValueData> rows = valueRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].fieldDefinitionId, kept);
}

// The trigger makes deleting the definition fail, and its value must still be there afterwards.
TEST_F(CustomFields, AFailedDefinitionDeleteKeepsItsValues)
{
    const qint64 field = definition(s("Schicht"));
    service.setFieldValue(s("1001"), DataMode::localGroup, field, s("Früh"));
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON custom_field_definitions "
                                       "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));

    EXPECT_ANY_THROW(service.deleteFieldDefinition(field));
    EXPECT_EQ(service.getFieldDefinitions().size(), 1);
    EXPECT_EQ(service.getValuesForMember(s("1001"), DataMode::localGroup).value(field), s("Früh"))
        << "the values go only together with their definition";
}

// Values are spread over members 1001 to 1010 and over both modes, with a duplicate "a", an empty
// text, a null and one value of another field. The result drops the duplicate, the empty text, the
// null and the other field, keeps the "lf" value, and sorts by character code: space < "B" < "a" <
// "b" < "l" < "z" < "Ä".
TEST_F(CustomFields, DistinctValuesAreSortedByCharacterCodes)
{
    const qint64 field = definition(s("Schicht"));
    const qint64 other = definition(s("Andere"));
    int number = 1000;
    // ++number gives each text its own member, 1001 to 1008, so that no write overwrites another.
    for (const char* text : {"a", "B", "b", "Äpfel", "zebra", "a", "", " a"})
        service.setFieldValue(QString::number(++number), DataMode::localGroup, field, s(text));
    service.setFieldValue(QString::number(++number), DataMode::electionUnit, field, s("lf-Wert"));
    service.setFieldValue(QString::number(++number), DataMode::localGroup, field, std::nullopt);
    service.setFieldValue(s("1001"), DataMode::localGroup, other, s("fremd"));

    EXPECT_EQ(service.getDistinctValuesForField(field),
              (QStringList{s(" a"), s("B"), s("a"), s("b"), s("lf-Wert"), s("zebra"), s("Äpfel")}));
}

// Only active members of the asked mode with a non-empty value are copied. Member 2's blanks count
// as text. Member 3 (empty) and member 4 (no value) are skipped, as are member 5 (inactive) and
// member 6 ("lf"). Member 7, in the exit process, is copied. That gives 3, and member 1's old
// "alt" is replaced.
TEST_F(CustomFields, PopulateCopiesActiveMembersOfTheModeWithText)
{
    const qint64 field = definition(s("Tätigkeit"));
    addMember(s("1"), s("og"), true, [](MemberChanges& m) { m.activity = QStringLiteral("Schlosser"); });
    addMember(s("2"), s("og"), true, [](MemberChanges& m) { m.activity = QStringLiteral("   "); });
    addMember(s("3"), s("og"), true, [](MemberChanges& m) { m.activity = QString(""); });
    addMember(s("4"), s("og"), true);
    addMember(s("5"), s("og"), false, [](MemberChanges& m) { m.activity = QStringLiteral("Inaktiv"); });
    addMember(s("6"), s("lf"), true, [](MemberChanges& m) { m.activity = QStringLiteral("Anderer Modus"); });
    addMember(s("7"), s("og"), true, [](MemberChanges& m) {
        m.activity = QStringLiteral("Im Austritt");
        m.isInExitProcess = true;
    });
    service.setFieldValue(s("1"), DataMode::localGroup, field, s("alt"));

    // The return value is the number of values written.
    EXPECT_EQ(service.populateFromMemberColumn(DataMode::localGroup, field, s("activity")), 3);

    // Keyed by member and mode. Exactly three rows must exist, so overwriting member 1 reused its
    // row instead of adding one.
    QMap<QString, std::optional<QString>> byMember;
    for (const CustomFieldValueData& row : valueRows())
        byMember.insert(row.memberId + QLatin1Char('/') + row.dataMode, row.value);
    EXPECT_EQ(byMember, (QMap<QString, std::optional<QString>>{{s("1/og"), s("Schlosser")},
                                                               {s("2/og"), s("   ")},
                                                               {s("7/og"), s("Im Austritt")}}));
}

// Member 1 has a stored value for this field in both modes and one for another field. Populating
// "og" may change only member 1's "og" row and add a row for member 2, so 2 values are written.
TEST_F(CustomFields, PopulateOverwritesStoredValuesInTheirOwnRowsOnly)
{
    const qint64 field = definition(s("Tätigkeit"));
    const qint64 other = definition(s("Andere"));
    addMember(s("1"), s("og"), true, [](MemberChanges& m) { m.activity = QStringLiteral("Schlosser"); });
    addMember(s("2"), s("og"), true, [](MemberChanges& m) { m.activity = QStringLiteral("Fahrerin"); });
    addMember(s("1"), s("lf"), true, [](MemberChanges& m) { m.activity = QStringLiteral("Wahlbetrieb"); });
    service.setFieldValue(s("1"), DataMode::localGroup, field, s("alt"));
    service.setFieldValue(s("1"), DataMode::electionUnit, field, s("lf-alt"));
    service.setFieldValue(s("1"), DataMode::localGroup, other, s("fremd"));
    ageAllRows();
    clock.advanceSecs(60);

    EXPECT_EQ(service.populateFromMemberColumn(DataMode::localGroup, field, s("activity")), 2);

    // Renders each row as member/mode/field: value, created, updated, with ∅ standing for null.
    QStringList rows;
    for (const CustomFieldValueData& row : valueRows())
        rows << QStringLiteral("%1/%2/%3: %4, %5, %6")
                    .arg(row.memberId, row.dataMode, row.fieldDefinitionId == field ? s("Tätigkeit") : s("Andere"),
                         row.value.value_or(s("∅")), row.createdAt.toString(Qt::ISODate), row.updatedAt.toString(Qt::ISODate));
    const QString before = longAgo.toString(Qt::ISODate);
    const QString now = fixedNow.addSecs(60).toString(Qt::ISODate);
    ASSERT_EQ(rows.size(), 4) << rows.join(u'\n').toStdString();
    // The kept row shows createdAt still at longAgo and updatedAt at the moved clock, so it was
    // updated in place.
    EXPECT_EQ(rows[0], s("1/og/Tätigkeit: Schlosser, ") + before + s(", ") + now) << "the row is kept and changed";
    EXPECT_EQ(rows[1], s("1/lf/Tätigkeit: lf-alt, ") + before + s(", ") + before);
    EXPECT_EQ(rows[2], s("1/og/Andere: fremd, ") + before + s(", ") + before);
    // Only the prefix of the new row is checked, not its timestamps.
    EXPECT_TRUE(rows[3].startsWith(s("2/og/Tätigkeit: Fahrerin, "))) << rows[3].toStdString();
}

// Member 1 already has two rows for this field. Populating must throw, and member 2's value must
// not be written either, so nothing is written once the duplicate is met.
TEST_F(CustomFields, APopulateOverTwoStoredRowsOfOneValueFailsWithoutWriting)
{
    const qint64 field = definition(s("Tätigkeit"));
    addMember(s("1"), s("og"), true, [](MemberChanges& m) { m.activity = QStringLiteral("neu"); });
    addMember(s("2"), s("og"), true, [](MemberChanges& m) { m.activity = QStringLiteral("auch neu"); });
    for (const char* text : {"Eins", "Zwei"}) {
        CustomFieldValueChanges row = CustomFieldValueChanges::insert(s("1"), field);
        row.value = s(text);
        db->insert(db->customFieldValues, row);
    }
    EXPECT_ANY_THROW(service.populateFromMemberColumn(DataMode::localGroup, field, s("activity")));
    const QList<CustomFieldValueData> rows = valueRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value, s("Eins"));
    EXPECT_EQ(rows[1].value, s("Zwei"));
}

// "lastName" is not one of the keys in the table below, so no value is written and the result is
// 0.
TEST_F(CustomFields, PopulateWithAnUnknownColumnWritesNothing)
{
    const qint64 field = definition(s("Name"));
    addMember(s("1"), s("og"), true);
    EXPECT_EQ(service.populateFromMemberColumn(DataMode::localGroup, field, s("lastName")), 0);
    EXPECT_TRUE(valueRows().isEmpty());
}

// Member 2's value is refused by the trigger, and member 1's value, written before it, must not
// remain either.
TEST_F(CustomFields, AFailedPopulateLeavesNoValueWritten)
{
    const qint64 field = definition(s("Tätigkeit"));
    addMember(s("1"), s("og"), true, [](MemberChanges& m) { m.activity = QStringLiteral("gut"); });
    addMember(s("2"), s("og"), true, [](MemberChanges& m) { m.activity = QStringLiteral("kaputt"); });
    db->customStatement(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON custom_field_values "
                                       "WHEN NEW.value = 'kaputt' BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    EXPECT_ANY_THROW(service.populateFromMemberColumn(DataMode::localGroup, field, s("activity")));
    EXPECT_TRUE(valueRows().isEmpty());
}

namespace {

struct ColumnCase {
    const char* key;    // the key the configuration screen passes
    const char* column; // the members column it stands for
};

// Each key the service accepts, with the members column it must read. Some keys are camelCase,
// while their columns are snake_case.
const ColumnCase memberColumns[] = {
    {"activity", "activity"},
    {"company1", "company1"},
    {"location1", "location1"},
    {"preferredLocation", "preferred_location"},
    {"workLocation", "work_location"},
    {"contributionGroup", "contribution_group"},
    {"salutation", "salutation"},
    {"ogName", "og_name"},
    {"state", "state"},
};

// Each key runs as its own test on a fresh database.
class MemberColumns : public CustomFields, public ::testing::WithParamInterface<ColumnCase> {};

} // namespace

// Every listed column holds "falsch" except the one under test, which holds "richtig <key>". The
// single "lf" member must then get exactly that text; a key mapped to another column would copy
// "falsch".
TEST_P(MemberColumns, EachKeyReadsItsOwnColumn)
{
    const QString key = QString::fromLatin1(GetParam().key);
    const qint64 field = definition(s("Feld"));
    addMember(s("1"), s("lf"), true);
    // Every other known column holds a decoy, so a wrong mapping shows.
    for (const ColumnCase& other : memberColumns)
        db->customStatement(QStringLiteral("UPDATE members SET %1 = 'falsch'").arg(QLatin1String(other.column)));
    // The column name comes from the fixed table and is placed in the SQL text, while the value is
    // bound as a parameter.
    db->customStatement(QStringLiteral("UPDATE members SET %1 = ?").arg(QLatin1String(GetParam().column)),
                        {QStringLiteral("richtig ") + key});

    EXPECT_EQ(service.populateFromMemberColumn(DataMode::electionUnit, field, key), 1);
    EXPECT_EQ(service.getValuesForMember(s("1"), DataMode::electionUnit).value(field), QStringLiteral("richtig ") + key);
}

// Each test is named after its key.
INSTANTIATE_TEST_SUITE_P(CustomFieldService, MemberColumns, ::testing::ValuesIn(memberColumns),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) { return info.param.key; });
