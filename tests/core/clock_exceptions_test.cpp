#include "core/clock.h"
#include "core/exceptions.h"

#include <gtest/gtest.h>

using namespace tavrel;

TEST(Exceptions, TextFormIsTheMessageAlone)
{
    const ImportException e(QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(e.toString(), QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(failureText(e), QStringLiteral("CSV-Datei ist leer"));
    EXPECT_STREQ(e.what(), "CSV-Datei ist leer");
    const std::runtime_error other("kaputt");
    EXPECT_EQ(failureText(other), QStringLiteral("kaputt"));
}

TEST(Exceptions, PasswordSizeLimitHasItsFixedText)
{
    EXPECT_EQ(ExportException::tooLargeForPassword().message(),
              QStringLiteral("Die Excel-Datei ist zu groß für den Passwortschutz (max. ca. 6 MB). "
                             "Bitte ohne Passwort exportieren."));
}

TEST(Clock, OverrideFixesNowAndRestoresTheSystemClock)
{
    FixedClock fixed(QDateTime(QDate(2026, 12, 31), QTime(23, 0)));
    {
        ScopedClockOverride scope(fixed);
        EXPECT_EQ(defaultClock().today(), QDate(2026, 12, 31));
        fixed.advanceSecs(3600);
        EXPECT_EQ(defaultClock().today(), QDate(2027, 1, 1));
    }
    EXPECT_LE(qAbs(defaultClock().now().secsTo(QDateTime::currentDateTime())), 5);
}
