// The delegation import's readers on damaged call lists: the JSON call list, the result
// file, the saved state and the workbook "Anrufliste", and call lists the import
// refuses, each truncated and bit-flipped. A file is read or refused with an
// ImportException; nothing else may happen.

#include "file_format_support.h"
#include "fuzz_support.h"
#include "workbook_builder.h"

#include "domain/delegation/call_list_files.h"
#include "formats/office_crypto.h"
#include "formats/zip_package.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

QByteArray delegationSeed(const char* name)
{
    return readFixture(QStringLiteral("../delegation/") + QString::fromLatin1(name));
}

} // namespace

TEST(DelegationFuzzTest, JsonCallListsAndResultFiles)
{
    int read = 0;
    for (const char* name : {"call_list.json", "result.json"}) {
        const QByteArray seed = delegationSeed(name);
        EXPECT_EQ(readCallListFile(QString::fromLatin1(name), seed).members.isEmpty(), false) << name;
        read += expectOnlyImportExceptions(damagedCopies(seed, 600, quint32(seed.size())), [&](const QByteArray& bytes) {
            readCallListFile(QString::fromLatin1(name), bytes);
        });
        // The saved state reads the same member objects and fails with an ImportException
        // alone.
        expectOnlyImportExceptions(damagedCopies(seed, 200, 3),
                                   [](const QByteArray& bytes) { readCallListState(QString::fromUtf8(bytes)); });
    }
    EXPECT_GT(read, 0);
}

// Call lists the import refuses (an unknown data mode, members without number, with a
// NUL or a key twice, more notes than a member holds), damaged further: each one is
// refused with an ImportException, and so is the saved state made of it.
TEST(DelegationFuzzTest, RefusedCallLists)
{
    for (const char* name : {"call_list_unknown_mode.json", "call_list_bad_members.json", "call_list_many_notes.json"}) {
        const QByteArray seed = delegationSeed(name);
        ASSERT_FALSE(seed.isEmpty()) << name;
        EXPECT_EQ(expectOnlyImportExceptions({seed}, [&](const QByteArray& bytes) {
                      readCallListFile(QString::fromLatin1(name), bytes);
                  }),
                  0)
            << name << " is refused";
        expectOnlyImportExceptions(damagedCopies(seed, 300, quint32(seed.size())), [&](const QByteArray& bytes) {
            readCallListFile(QString::fromLatin1(name), bytes);
        });
        expectOnlyImportExceptions(damagedCopies(seed, 100, 5),
                                   [](const QByteArray& bytes) { readCallListState(QString::fromUtf8(bytes)); });
    }
}

TEST(DelegationFuzzTest, CallListWorkbooks)
{
    const QByteArray deflated = delegationSeed("call_list_openpyxl.xlsx");
    // Stored entries put the damage straight into the XML instead of the compression.
    const QByteArray stored = unprotectZipPackage(deflated, kFixturePassword);
    int read = 0;
    for (const QByteArray& seed : {deflated, stored}) {
        EXPECT_EQ(readCallListWorkbook(seed).members.size(), 3);
        read += expectOnlyImportExceptions(damagedCopies(seed, 400, quint32(seed.size())),
                                           [](const QByteArray& bytes) { readCallListWorkbook(bytes); });
    }
    EXPECT_GT(read, 0);
}

// A call list saved with a password, as a compound file or with AES-protected parts:
// the delegate's import has no password to give, damaged or not.
TEST(DelegationFuzzTest, PasswordProtectedCallListWorkbooks)
{
    const QByteArray plain = delegationSeed("call_list_openpyxl.xlsx");
    SeededRandomSource random(5);
    for (const QByteArray& seed : {encryptOfficeFile(plain, kFixturePassword, OfficeEncryptionOptions{10, &random}),
                                   aesZipParts(unzippedParts(plain), kFixturePassword)}) {
        EXPECT_THROW(readCallListWorkbook(seed), ImportException);
        expectOnlyImportExceptions(damagedCopies(seed, 200, quint32(seed.size())),
                                   [](const QByteArray& bytes) { readCallListWorkbook(bytes); });
    }
}
