// Which built-in fields the member card shows: the stored choice, how showing and
// hiding a field changes it (and its order), and that it is stored as it is meant.

#include "data/database/tables/settings_table.h"
#include "domain/members/visible_fields.h"
#include "domain/settings/settings_service.h"
#include "support/temp_database.h"

#include <gtest/gtest.h>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;
using tavrel::testing::TempDatabase;

namespace {

QStringList allKeysBut(const QStringList& left)
{
    QStringList keys = memberCardFieldKeys();
    for (const QString& key : left)
        keys.removeAll(key);
    return keys;
}

} // namespace

TEST(VisibleFields, StoredTextsReadAsAChoice)
{
    struct ParseCase {
        std::optional<QString> stored;
        VisibleFields expected;
    };
    const ParseCase cases[] = {
        {std::nullopt, std::nullopt},
        {s(""), std::nullopt},
        {s("kein JSON"), std::nullopt},
        {s("{\"street\":true}"), std::nullopt},
        {s("[1,2]"), std::nullopt},
        {s("[\"street\",3]"), std::nullopt},
        {s("[]"), QStringList{}},
        {s("[\"state\",\"street\",\"state\"]"), QStringList{s("state"), s("street")}},
        {s("[\"street\",\"fax\"]"), QStringList{s("street"), s("fax")}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.stored.value_or(s("<NULL>")).toStdString());
        EXPECT_EQ(parseVisibleFields(c.stored), c.expected);
    }
    EXPECT_EQ(hiddenFieldCount(parseVisibleFields(s("[]"))), 22);
    EXPECT_EQ(hiddenFieldCount(parseVisibleFields(s("[\"street\",\"fax\"]"))), 21);
}

TEST(VisibleFields, ShowingAndHidingKeepsTheOrderAndForeignKeys)
{
    // From every field visible, hiding one lists the 21 others in card order.
    VisibleFields fields = withFieldVisible(std::nullopt, s("gender"), false);
    EXPECT_EQ(fields, allKeysBut({s("gender")}));
    // Showing it again makes "every field visible" again, not a list of all 22.
    EXPECT_EQ(withFieldVisible(fields, s("gender"), true), std::nullopt);

    // Shown again while another is hidden: it goes to the end.
    fields = withFieldVisible(withFieldVisible(std::nullopt, s("gender"), false), s("state"), false);
    fields = withFieldVisible(fields, s("gender"), true);
    QStringList expected = allKeysBut({s("gender"), s("state")});
    expected << s("gender");
    EXPECT_EQ(fields, expected);

    // A key the card does not know stays where it is until all 22 are visible.
    fields = withFieldVisible(parseVisibleFields(s("[\"street\",\"fax\"]")), s("state"), true);
    EXPECT_EQ(fields, (QStringList{s("street"), s("fax"), s("state")}));
    for (const QString& key : allKeysBut({s("street"), s("state")}))
        fields = withFieldVisible(fields, key, true);
    EXPECT_EQ(fields, std::nullopt);
}

TEST(VisibleFields, ChoicesAreStoredCompactlyInTheirOrderForBothViews)
{
    TempDatabase db;
    SettingsChanges other;
    other.ogName = s("OG Nord");
    db->updateSettings(other);
    const SettingsService service(db.database());

    VisibleFields og = withFieldVisible(withFieldVisible(std::nullopt, s("street"), false), s("gender"), false);
    og = withFieldVisible(og, s("street"), true);
    service.saveVisibleFields(og, std::nullopt);

    const SettingsData stored = db->getSettings();
    QStringList keys = allKeysBut({s("street"), s("gender")});
    keys << s("street");
    EXPECT_EQ(stored.memberCardFieldsOg, s("[\"") + keys.join(s("\",\"")) + s("\"]"));
    EXPECT_EQ(stored.memberCardFieldsLf, std::nullopt);
    EXPECT_EQ(parseVisibleFields(stored.memberCardFieldsOg), og);
    EXPECT_EQ(stored.ogName, s("OG Nord"));

    // An empty choice hides everything and stays an empty list.
    service.saveVisibleFields(std::nullopt, QStringList{});
    EXPECT_EQ(db->getSettings().memberCardFieldsOg, std::nullopt);
    EXPECT_EQ(db->getSettings().memberCardFieldsLf, s("[]"));
}
