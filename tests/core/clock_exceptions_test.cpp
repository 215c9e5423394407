/*
 * Checks that failure helpers turn exceptions, file errors and SQLite codes into German text for
 * users, and that a clock override sets what defaultClock reports. The override holds only while
 * its scope lives, and afterwards defaultClock follows the system time again.
 */
#include "core/clock.h"
#include "core/exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

using namespace tavrel;

TEST(Exceptions, TextFormIsTheMessageAlone)
{
    const ImportException e(QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(e.toString(), QStringLiteral("CSV-Datei ist leer"));
    EXPECT_EQ(failureText(e), QStringLiteral("CSV-Datei ist leer"));
    EXPECT_STREQ(e.what(), "CSV-Datei ist leer");
    // An exception without its own message type still yields its what() text.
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
        // The scope follows later changes to the fixed clock: 23:00 on Dec 31 plus 3600 s is
        // midnight, so today() becomes Jan 1, 2027.
        fixed.advanceSecs(3600);
        EXPECT_EQ(defaultClock().today(), QDate(2027, 1, 1));
    }
    // Five seconds of slack lets a slow run still pass once the real clock is back.
    EXPECT_LE(qAbs(defaultClock().now().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(Exceptions, LibraryAndSystemFailuresReadInGerman)
{
    // What users once read: "std::bad_alloc", "File name too long".
    EXPECT_EQ(failureText(std::bad_alloc()),
              QStringLiteral("Nicht genügend Arbeitsspeicher. Bitte andere Programme schließen und erneut versuchen."));
    EXPECT_EQ(failureText(std::system_error(ENAMETOOLONG, std::generic_category())),
              QStringLiteral("Der Dateiname ist zu lang. Bitte einen kürzeren Namen wählen."));
    // Matching is done on the platform's own strerror text, so it holds wherever that text comes
    // from.
    EXPECT_EQ(fileErrorText(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))),
              QStringLiteral("Der Dateiname ist zu lang. Bitte einen kürzeren Namen wählen."));
    EXPECT_EQ(fileErrorText(QString::fromLocal8Bit(std::strerror(ENOSPC))),
              QStringLiteral("Der Datenträger ist voll. Bitte Speicherplatz freigeben und erneut versuchen."));
    // A message with no known German form is returned unchanged.
    EXPECT_EQ(fileErrorText(QStringLiteral("Unbekannt")), QStringLiteral("Unbekannt"));
    // SQLite's codes (extended codes carry the primary one in their low byte).
    EXPECT_TRUE(sqliteFailureText(13, QStringLiteral("database or disk is full")).startsWith(u"Der Datenträger ist voll"));
    // 8 | 256 is 264, whose low byte is still 8, so it reads as the read-only failure.
    EXPECT_TRUE(sqliteFailureText(8 | (1 << 8), QStringLiteral("attempt to write a readonly database"))
                    .contains(u"schreibgeschützt"));
    for (int busy : {5, 6, 5 | (1 << 8)})
        EXPECT_TRUE(sqliteFailureText(busy, QStringLiteral("database is locked"))
                        .contains(u"von einem anderen Programm verwendet"));
    // This code gets no German text, so SQLite's message passes through as it is.
    EXPECT_EQ(sqliteFailureText(19, QStringLiteral("UNIQUE constraint failed: members.member_id")),
              QStringLiteral("UNIQUE constraint failed: members.member_id"));
}
