// The built-in manual in both variants: the titles that differ by mode, and that it
// tells what this program does on a Linux desktop, not what a phone would do.

#include "domain/settings/user_manual.h"

#include <gtest/gtest.h>
#include "support/german_text.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Joins each section's title and text with newlines, so one search covers the whole manual of a
// mode.
QString wholeText(DataMode mode)
{
    QString text;
    for (const ManualSection& section : userManualSections(mode))
        text += section.title + QLatin1Char('\n') + section.text + QLatin1Char('\n');
    return text;
}

// Returns the first section with the topic, or nullptr. The pointer points into the list passed
// in, so callers keep that list in a local while they use it.
const ManualSection* sectionOf(const QList<ManualSection>& sections, ManualTopic topic)
{
    for (const ManualSection& section : sections)
        if (section.topic == topic)
            return &section;
    return nullptr;
}

} // namespace

TEST(UserManual, EachModeHasItsVariant)
{
    struct ModeCase {
        DataMode mode;
        const char* title;
        const char* committees;
        const char* movements;
        const char* ownPhrase;    // only in this variant
        const char* otherPhrase;  // only in the other variant
    };
    // The two variants differ at sections 10 and 11. Each must contain its own phrase and not the
    // other's, so a section carried over from the other variant is caught.
    const ModeCase cases[] = {
        {DataMode::localGroup, "Benutzerhandbuch", "Vorstand & Funktionsträger", "Bewegungen (nur CSV-Modus)",
         "Das Dashboard zeigt auf einen Blick:", "Das WB Dashboard zeigt auf einen Blick:"},
        {DataMode::electionUnit, "WB Benutzerhandbuch", "Fraktionsmitglieder", "Austritte",
         "Das WB Dashboard zeigt auf einen Blick:", "Neueintritte:"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(userManualTitle(c.mode), s(c.title));
        const QList<ManualSection> sections = userManualSections(c.mode);
        // Both variants have exactly 23 sections, so index 22 is the last.
        ASSERT_EQ(sections.size(), 23);
        EXPECT_EQ(sections[0].title, s("Modi-Einstellungen"));
        EXPECT_EQ(sections[10].title, s(c.committees));
        EXPECT_EQ(sections[11].title, s(c.movements));
        EXPECT_EQ(sections[22].title, s("Tipps & Tricks"));
        for (const ManualSection& section : sections) {
            EXPECT_FALSE(section.text.isEmpty()) << section.title.toStdString();
            // Every section has text, with no leading or trailing whitespace.
            EXPECT_EQ(section.text, section.text.trimmed()) << section.title.toStdString();
        }
        const QString text = wholeText(c.mode);
        EXPECT_TRUE(text.contains(s(c.ownPhrase)));
        EXPECT_FALSE(text.contains(s(c.otherPhrase)));
    }
    // The version line does not depend on the mode.
    EXPECT_EQ(userManualVersionLine(), s("Version 2.5.0"));
}

TEST(UserManual, PromisesOnlyWhatTheProgramDoesOnThisDesktop)
{
    for (const DataMode mode : {DataMode::localGroup, DataMode::electionUnit}) {
        SCOPED_TRACE(mode.storedText().toStdString());
        const QList<ManualSection> sections = userManualSections(mode);
        const ManualSection* reminders = sectionOf(sections, ManualTopic::notifications);
        ASSERT_NE(reminders, nullptr);
        // Reminders must be described as arriving only while the app is open, through the
        // desktop's notification service.
        EXPECT_TRUE(reminders->text.contains(s("nur, solange die App geöffnet ist")));
        EXPECT_TRUE(reminders->text.contains(s("Benachrichtigungsdienst Ihres Desktops")));

        const ManualSection* more = sectionOf(sections, ManualTopic::moreSettings);
        ASSERT_NE(more, nullptr);
        EXPECT_TRUE(more->text.contains(s("das Ihr Desktop für E-Mail-Links eingestellt hat")));

        // What a phone or another system would do, and gestures a desktop has not.
        const QString text = wholeText(mode);
        // Phrases from phone systems or touch gestures must appear nowhere in either variant,
        // while F5 must be mentioned for refreshing.
        for (const char* foreign : {"iOS", "Android", "iCloud", "auch wenn die App geschlossen", "Pull-to-Refresh",
                                    "Mitteilungen →", "Tippen Sie auf eine Karte"}) {
            EXPECT_FALSE(text.contains(s(foreign))) << foreign;
        }
        EXPECT_TRUE(text.contains(s("F5")));
    }
}
