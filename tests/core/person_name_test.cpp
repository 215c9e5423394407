/*
 * Checks that nameFirstLast and nameLastFirst trim each part and join only the parts that are not
 * empty. First-last order joins with a space, last-first order with a comma and a space, for full,
 * missing, blank, empty and non-ASCII names.
 */
#include "core/utils/person_name.h"

#include <gtest/gtest.h>

using namespace tavrel;

namespace {

// Each case gives both parts and the two expected joins; an empty string is a missing part.
struct NameCase {
    const char* first;
    const char* last;
    const char* firstLast;
    const char* lastFirst;
};

class PersonName : public ::testing::TestWithParam<NameCase> {};

// A missing part leaves no separator behind ("Meyer," was shown for a member without a
// first name).
TEST_P(PersonName, JoinsOnlyThePartsThatAreThere)
{
    const NameCase& c = GetParam();
    const QString first = QString::fromUtf8(c.first);
    const QString last = QString::fromUtf8(c.last);
    EXPECT_EQ(nameFirstLast(first, last), QString::fromUtf8(c.firstLast));
    // nameLastFirst takes the last name first, the reverse of nameFirstLast's argument order.
    EXPECT_EQ(nameLastFirst(last, first), QString::fromUtf8(c.lastFirst));
}

// The blank first name and the trailing space in "Meyer " show that whitespace-only parts count as
// missing.
INSTANTIATE_TEST_SUITE_P(Names, PersonName,
                         ::testing::Values(NameCase{"Anna", "Meyer", "Anna Meyer", "Meyer, Anna"},
                                           NameCase{"", "Meyer", "Meyer", "Meyer"},
                                           NameCase{"Anna", "", "Anna", "Anna"},
                                           NameCase{"  ", "Meyer ", "Meyer", "Meyer"},
                                           NameCase{"", "", "", ""},
                                           NameCase{"Jürgen", "Çelik-Öztürk", "Jürgen Çelik-Öztürk",
                                                    "Çelik-Öztürk, Jürgen"}));

} // namespace
