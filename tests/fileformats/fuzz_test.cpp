// Truncated and bit-flipped files for every reader: each must either read the file or
// fail with an ImportException; never crash, hang or fail in another way. Run it in
// the sanitizer build (TAVREL_SANITIZE) to catch reads outside the data.

#include "file_format_support.h"
#include "fuzz_support.h"
#include "workbook_builder.h"

#include "core/exceptions.h"
#include "formats/office_crypto.h"
#include "formats/xlsx_reader.h"
#include "formats/zip_package.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

const QString kPassword = QStringLiteral("Geheim123");

void readWholeWorkbook(const QByteArray& bytes)
{
    const XlsxReader reader(bytes);
    for (int i = 0; i < reader.sheetCount(); ++i) {
        const XlsxSheet sheet = reader.readSheet(i);
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (const auto& cell : sheet.row(r))
                if (cell)
                    (void)cell->toText();
    }
}

} // namespace

TEST(FuzzTest, CompoundFilesOfOurOwn)
{
    // With the integrity check, a file that still decrypts must give the package.
    for (qsizetype size : {700, 9000}) {
        const QByteArray package = patternedBytes(size);
        SeededRandomSource random{quint32(size)};
        const QByteArray file = encryptOfficeFile(package, kPassword, OfficeEncryptionOptions{10, &random});
        expectOnlyImportExceptions(damagedCopies(file, 300, quint32(size)), [&](const QByteArray& bytes) {
            EXPECT_EQ(decryptOfficeFile(bytes, kPassword), package);
        });
    }
}

TEST(FuzzTest, CompoundFilesOfAnIndependentWriter)
{
    for (const char* name : {"standard_aes128_v4.bin", "agile_sha1_aes128_small.bin"}) {
        const QByteArray file = readFixture(QString::fromLatin1(name));
        expectOnlyImportExceptions(damagedCopies(file, 24, 11),
                                   [&](const QByteArray& bytes) { decryptOfficeFile(bytes, kPassword); });
    }
}

TEST(FuzzTest, PasswordProtectedZipPackages)
{
    // Traditional encryption, 7-Zip's AES entries, and empty entries (whose copies
    // once leaked).
    const QByteArray withEmptyEntries = aesZipParts(
        {{QStringLiteral("a"), QByteArray()}, {QStringLiteral("b.xml"), "<x/>"}, {QStringLiteral("c"), QByteArray()}},
        kPassword);
    for (const QByteArray& seed : {readFixture(QStringLiteral("zip_traditional.xlsx")),
                                   readFixture(QStringLiteral("zip_7z_aes256.xlsx")), withEmptyEntries}) {
        expectOnlyImportExceptions(damagedCopies(seed, 200, 5),
                                   [](const QByteArray& bytes) { unprotectZipPackage(bytes, kPassword); });
        EXPECT_FALSE(unprotectZipPackage(seed, kPassword).isEmpty());
    }
}

TEST(FuzzTest, Workbooks)
{
    const QByteArray deflated = readFixture(QStringLiteral("openpyxl_members.xlsx"));
    // Stored entries put the damage straight into the XML instead of the compression.
    const QByteArray stored = unprotectZipPackage(deflated, kPassword);
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>29358</v></c>"
                                          "<c t=\"inlineStr\"><is><r><t>a</t></r></is></c></row><row><c><v>1.5</v></c></row>"}};
    parts.sharedStrings = "<si><t>x_x000D_</t></si><si><r><t>y</t></r><rPh><t>z</t></rPh></si>";
    parts.cellXfNumFmts = {0, 170};
    parts.numFmts = "<numFmt numFmtId=\"170\" formatCode=\"dd.mm.yyyy\"/>";
    const QByteArray handWritten = zipParts(parts.parts(), false);

    int read = 0;
    for (const QByteArray& seed : {deflated, stored, handWritten})
        read += expectOnlyImportExceptions(damagedCopies(seed, 400, quint32(seed.size())), readWholeWorkbook);
    EXPECT_GT(read, 0); // some damage lands where it does not matter
}
