// The data mode against the text the database and the settings keep for it.

#include "core/data_mode.h"

#include <gtest/gtest.h>

using tavrel::DataMode;

namespace {

TEST(DataMode, StoredTextIsTheTextTheDatabaseKeeps)
{
    EXPECT_EQ(DataMode::localGroup.storedText(), QStringLiteral("og"));
    EXPECT_EQ(DataMode::electionUnit.storedText(), QStringLiteral("lf"));
    for (const DataMode mode : {DataMode::localGroup, DataMode::electionUnit})
        EXPECT_EQ(DataMode::fromStored(mode.storedText()), mode) << mode.storedText().toStdString();
}

TEST(DataMode, OnlyTheElectionUnitsTextNamesTheElectionUnit)
{
    // Every data_mode column and the settings start as "og": any text but "lf" is read
    // as the local group, as the screens always showed it.
    for (const char* text : {"og", "", "LF", "lf ", "wb"})
        EXPECT_EQ(DataMode::fromStored(QString::fromLatin1(text)), DataMode::localGroup) << text;
    EXPECT_TRUE(DataMode::electionUnit.isElectionUnit());
    EXPECT_FALSE(DataMode().isElectionUnit());
}

} // namespace
