/*
 * Checks parseTypedDate against a fixed today of 15 March 2025, with day-month-year text typed
 * with or without separators, in ISO form or with two-digit years, and with texts that name no
 * real day. It also checks that formatTypedDate writes day and month with two digits and the year
 * with four.
 */
#include "core/utils/date_input.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tavrel;

namespace {

struct TypedDate {
    const char* typed;
    // Empty where the text must be refused; comparing optionals checks both the refusal and the
    // exact day.
    std::optional<QDate> expected;
};

// Typed on 15 March 2025.
const QDate kToday(2025, 3, 15);

class TypedDates : public ::testing::TestWithParam<TypedDate> {};

} // namespace

TEST_P(TypedDates, AreReadAsAGermanUserMeansThem)
{
    const TypedDate& c = GetParam();
    EXPECT_EQ(parseTypedDate(QString::fromUtf8(c.typed), kToday), c.expected) << c.typed;
}

// With kToday in 2025 the limit is 2045, so "45" gives 2045 while "46" and "60" fall back to 1946
// and 1960.
INSTANTIATE_TEST_SUITE_P(
    WithAndWithoutSeparators, TypedDates,
    ::testing::Values(TypedDate{"01.12.2024", QDate(2024, 12, 1)}, TypedDate{"1.12.24", QDate(2024, 12, 1)},
                      TypedDate{"01122024", QDate(2024, 12, 1)}, TypedDate{"011224", QDate(2024, 12, 1)},
                      TypedDate{" 1.12.2024 ", QDate(2024, 12, 1)}, TypedDate{"1-12-2024", QDate(2024, 12, 1)},
                      TypedDate{"1/12/2024", QDate(2024, 12, 1)}, TypedDate{"1 12 2024", QDate(2024, 12, 1)},
                      TypedDate{"2024-12-01", QDate(2024, 12, 1)},
                      // Two-digit years up to twenty years ahead are this century's.
                      TypedDate{"1.1.45", QDate(2045, 1, 1)}, TypedDate{"1.1.46", QDate(1946, 1, 1)},
                      TypedDate{"050760", QDate(1960, 7, 5)}, TypedDate{"29.02.24", QDate(2024, 2, 29)}));

// "29.02.23" is refused because 2023 has no 29 February, while "29.02.24" above is kept;
// three-digit years, doubled separators and trailing letters are refused too.
INSTANTIATE_TEST_SUITE_P(
    NoDayOfTheCalendar, TypedDates,
    ::testing::Values(TypedDate{"", std::nullopt}, TypedDate{"   ", std::nullopt}, TypedDate{"heute", std::nullopt},
                      TypedDate{"31.02.2024", std::nullopt}, TypedDate{"29.02.23", std::nullopt},
                      TypedDate{"1.13.2024", std::nullopt}, TypedDate{"00.01.2024", std::nullopt},
                      TypedDate{"1.12.202", std::nullopt}, TypedDate{"0112202", std::nullopt},
                      TypedDate{"1.12.", std::nullopt}, TypedDate{"1.12.2024x", std::nullopt},
                      TypedDate{"1..12.2024", std::nullopt}));

TEST(TypedDateText, HasPointsAndAFourDigitYear)
{
    EXPECT_EQ(formatTypedDate(QDate(2024, 12, 1)), QStringLiteral("01.12.2024"));
    EXPECT_EQ(formatTypedDate(QDate(1960, 7, 5)), QStringLiteral("05.07.1960"));
}
