/*
 * Tests the import entry points on workbook bytes. readHeaderRow is checked against a table of
 * plain, password-protected, damaged and malformed inputs, unprotectZipPackage against ZIP
 * packages with traditional and AES encryption, and importCellText and isBlankRow on single values
 * and rows. Each HeaderRowTest case builds its bytes only when it runs, then passes them to
 * readHeaderRow with its password. It compares either the headers returned or the message of the
 * ImportException thrown. Inputs come from fixture files and from packages built with
 * workbook_builder.h. The tamper tests find bytes by reading ZIP header fields directly with
 * crypto::le16 and crypto::le32, then flip one bit.
 */
#include "file_format_support.h"
#include "workbook_builder.h"

#include "core/exceptions.h"
#include "formats/office_crypto.h"
#include "formats/workbook_source.h"
#include "formats/zip_archive.h"
#include "formats/zip_package.h"

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Expected messages are compared verbatim with ImportException::message(), so any change to their
// wording must be copied here character for character.
const QString kUndecryptable
    = QStringLiteral("Die Datei konnte nicht entschlüsselt werden. Möglicherweise ist das Passwort falsch.");
const QString kDamaged = QStringLiteral("Die Datei ist beschädigt oder keine Excel-Arbeitsmappe (.xlsx).");
const QString kNumberFormat = QStringLiteral(
    "Die Datei enthält ein nicht unterstütztes Zahlenformat. Bitte die Datei in Excel öffnen, einmal speichern "
    "(Strg+S / Cmd+S) und erneut importieren.");

// Converts UTF-8 literals to a QStringList so that expected headers with umlauts compare
// correctly. An empty initializer gives an empty list.
QStringList headerList(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out.append(QString::fromUtf8(item));
    return out;
}

// Reads the fixture again on every call. The cut-short cases call it twice, once for the bytes and
// once for their size.
QByteArray smallWorkbook() { return readFixture(QStringLiteral("small_workbook.xlsx")); }

// One worksheet whose only header cell is an inline string with a blank on each side, with every
// part AES-encrypted under the fixture password. The cases expect the header back trimmed to
// "Kopf".
QByteArray aesProtectedWorkbook()
{
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), "<row r=\"1\"><c t=\"inlineStr\"><is><t> Kopf </t></is></c></row>"}};
    return aesZipParts(parts.parts(), kFixturePassword);
}

// One row of the table: a printable name, a factory for the input, the password handed to
// readHeaderRow (empty for none), and either the expected headers or the expected failure message.
struct HeaderCase {
    const char* name;
    // A factory rather than the bytes themselves, so each case reads or builds its input only when
    // it runs.
    std::function<QByteArray()> bytes;
    QString password;
    QStringList headers; // expected, when message is empty
    // When non-empty, readHeaderRow must throw an ImportException with exactly this text.
    QString message;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

// One worksheet named S. xfs lists the numFmtId of each cell style by index, so {0, 200} makes
// s="1" refer to format 200, which no numFmt element here defines.
WorkbookParts oneSheet(const QByteArray& rows, QList<int> xfs = {0})
{
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("S"), rows}};
    parts.cellXfNumFmts = std::move(xfs);
    return parts;
}

} // namespace

class HeaderRowTest : public ::testing::TestWithParam<HeaderCase> {};

// If readHeaderRow returns, the case must expect no message and the headers must match. If it
// throws an ImportException, the message must match. Any other exception type escapes and fails
// the test.
TEST_P(HeaderRowTest, ReadsTheHeaderOrFailsWithTheImportMessage)
{
    const HeaderCase& c = GetParam();
    const QByteArray bytes = c.bytes();
    try {
        const QStringList headers = readHeaderRow(bytes, c.password);
        // Catches a case that expects a failure but reads without one. The header comparison that
        // follows then also fails, because such cases hold no headers.
        EXPECT_TRUE(c.message.isEmpty()) << "no failure";
        EXPECT_EQ(headers, c.headers);
    } catch (const ImportException& e) {
        EXPECT_EQ(e.message(), c.message);
    }
}

// The cases fall into groups. A password given to an unprotected workbook is ignored. Encrypted
// compound files are tried with and without the right password. Traditional and AES ZIP encryption
// are tried with right, wrong and missing passwords. Then come inputs that are no package or are
// cut short, and structural problems such as undefined formats, missing sheets and empty sheets.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderRowTest,
    ::testing::Values(
        HeaderCase{"plain workbook", smallWorkbook, {}, headerList({"iD", "Nachname"}), {}},
        HeaderCase{"plain workbook with a password", smallWorkbook, kFixturePassword, headerList({"iD", "Nachname"}), {}},
        HeaderCase{"compound file without password",
                   [] { return readFixture(QStringLiteral("agile_sha1_aes128_small.bin")); }, {}, {}, kProtectedWorkbookMessage},
        HeaderCase{"compound file with password", [] { return readFixture(QStringLiteral("agile_sha1_aes128_small.bin")); },
                   kFixturePassword, headerList({"iD", "Nachname"}), {}},
        HeaderCase{"compound file, wrong password",
                   [] { return readFixture(QStringLiteral("agile_sha1_aes128_small.bin")); }, QStringLiteral("x"), {},
                   kWrongPasswordMessage},
        HeaderCase{"traditional ZIP password", [] { return readFixture(QStringLiteral("zip_traditional.xlsx")); }, kFixturePassword,
                   headerList({"", "", ""}), {}},
        HeaderCase{"traditional ZIP, wrong password", [] { return readFixture(QStringLiteral("zip_traditional.xlsx")); },
                   QStringLiteral("falsch"), {}, kWrongPasswordMessage},
        HeaderCase{"traditional ZIP without password", [] { return readFixture(QStringLiteral("zip_traditional.xlsx")); }, {},
                   {}, kUnreadableWorkbookMessage},
        HeaderCase{"AES ZIP", aesProtectedWorkbook, kFixturePassword, headerList({"Kopf"}), {}},
        // 7-Zip and WinZip write AE-2 entries: checksum 0, the authentication code checks.
        HeaderCase{"AES-256 ZIP by 7-Zip", [] { return readFixture(QStringLiteral("zip_7z_aes256.xlsx")); }, kFixturePassword,
                   headerList({"", "", ""}), {}},
        HeaderCase{"AES-128 ZIP by 7-Zip", [] { return readFixture(QStringLiteral("zip_7z_aes128.xlsx")); }, kFixturePassword,
                   headerList({"", "", ""}), {}},
        // Stored entries: libzip checks their checksum with the authentication code.
        HeaderCase{"AES-256 ZIP by 7-Zip, stored", [] { return readFixture(QStringLiteral("zip_7z_aes256_stored.xlsx")); },
                   kFixturePassword, headerList({"", "", ""}), {}},
        HeaderCase{"AES-128 ZIP by 7-Zip, stored", [] { return readFixture(QStringLiteral("zip_7z_aes128_stored.xlsx")); },
                   kFixturePassword, headerList({"", "", ""}), {}},
        HeaderCase{"AES ZIP by 7-Zip, stored, wrong password",
                   [] { return readFixture(QStringLiteral("zip_7z_aes256_stored.xlsx")); }, QStringLiteral("falsch"), {},
                   kWrongPasswordMessage},
        HeaderCase{"AES ZIP by 7-Zip, wrong password", [] { return readFixture(QStringLiteral("zip_7z_aes128.xlsx")); },
                   QStringLiteral("falsch"), {}, kWrongPasswordMessage},
        HeaderCase{"AES ZIP by 7-Zip without password", [] { return readFixture(QStringLiteral("zip_7z_aes256.xlsx")); },
                   {}, {}, kUnreadableWorkbookMessage},
        HeaderCase{"AES ZIP, wrong password", aesProtectedWorkbook, QStringLiteral("falsch"), {}, kWrongPasswordMessage},
        // Neither a ZIP package nor a compound file: damaged, not protected.
        HeaderCase{"not a ZIP with a password", [] { return QByteArray("iD;Name\n"); }, kFixturePassword, {}, kDamaged},
        HeaderCase{"not a workbook", [] { return QByteArray("iD;Name\n"); }, {}, {}, kDamaged},
        HeaderCase{"workbook cut short", [] { return smallWorkbook().first(smallWorkbook().size() / 2); }, {}, {},
                   kDamaged},
        HeaderCase{"workbook cut short, with a password",
                   [] { return smallWorkbook().first(smallWorkbook().size() / 2); }, kFixturePassword, {}, kDamaged},
        HeaderCase{"ZIP without workbook, with a password", [] { return zipParts({{QStringLiteral("a"), "b"}}); }, kFixturePassword,
                   {}, kUndecryptable},
        HeaderCase{"undefined number format",
                   [] { return oneSheet("<row r=\"1\"><c s=\"1\"><v>1</v></c></row>", {0, 200}).build(); }, {}, {},
                   kNumberFormat},
        HeaderCase{"no worksheet", [] { return WorkbookParts{}.build(); }, {}, {},
                   QStringLiteral("XLSX-Datei enthält keine Tabellen.")},
        HeaderCase{"worksheet without rows", [] { return oneSheet("").build(); }, {}, {},
                   QStringLiteral("XLSX-Datei enthält keine Daten.")},
        HeaderCase{"header as wide as the widest row",
                   [] {
                       // Row 1 fills only B1 and row 2 only D2, so the header is padded with empty
                       // strings to four columns, the width of the widest row. The padded " Name "
                       // comes back trimmed.
                       return oneSheet("<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t> Name </t></is></c></row>"
                                       "<row r=\"2\"><c r=\"D2\"><v>1</v></c></row>")
                           .build();
                   },
                   {}, headerList({"", "Name", "", ""}), {}}));

// Decrypting the traditional-ZIP fixture must give a package that XlsxReader opens completely:
// both sheet names in order and all six rows of the second sheet.
TEST(ZipPackageTest, UnprotectedCopyKeepsEveryEntry)
{
    const QByteArray copy = unprotectZipPackage(readFixture(QStringLiteral("zip_traditional.xlsx")), kFixturePassword);
    const XlsxReader reader(copy);
    EXPECT_EQ(reader.sheetNames(), headerList({"Zweites Blatt", "Mitglieder"}));
    EXPECT_EQ(reader.readSheet(1).rowCount(), 6);
}

// Each of the four encrypted variants (256 or 128 bits, deflated or stored) must decrypt to the
// same sheet names and the same second-sheet row at index 1 as the unencrypted fixture.
TEST(ZipPackageTest, AesPackagesOf7ZipGiveTheWorkbookOfTheirParts)
{
    const XlsxReader original(readFixture(QStringLiteral("openpyxl_members.xlsx")));
    for (const char* name :
         {"zip_7z_aes256.xlsx", "zip_7z_aes128.xlsx", "zip_7z_aes256_stored.xlsx", "zip_7z_aes128_stored.xlsx"}) {
        const XlsxReader reader(unprotectZipPackage(readFixture(QString::fromLatin1(name)), kFixturePassword));
        EXPECT_EQ(reader.sheetNames(), original.sheetNames()) << name;
        EXPECT_EQ(reader.readSheet(1).row(1), original.readSheet(1).row(1)) << name;
    }
}

TEST(ZipPackageTest, EmptyEntriesAreCopied)
{
    // Each empty entry once leaked its buffer (the sanitizer build of the fuzz test
    // watches for leaks).
    const QByteArray archive = aesZipParts({{QStringLiteral("leer.xml"), QByteArray()},
                                            {QStringLiteral("voll.xml"), QByteArray("<x/>")},
                                            {QStringLiteral("auch-leer"), QByteArray()}},
                                           kFixturePassword);
    // Two of the three entries are empty. Decryption must keep all three, and the first two are
    // checked by their content.
    const QByteArray copy = unprotectZipPackage(archive, kFixturePassword);
    ZipArchive zip(copy);
    ASSERT_EQ(zip.entryCount(), 3);
    EXPECT_EQ(zip.readAll(0), QByteArray());
    EXPECT_EQ(zip.readAll(1), QByteArray("<x/>"));
}

TEST(ZipPackageTest, RefusesAPackageThatUnpacksToTooMuch)
{
    try {
        // The third argument caps the unpacked size. The fixture unpacks to more than 4000 bytes,
        // so decryption must stop with the size message instead of returning a copy.
        unprotectZipPackage(readFixture(QStringLiteral("zip_traditional.xlsx")), kFixturePassword, 4000);
        FAIL() << "no ImportException";
    } catch (const ImportException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fehler beim Entschlüsseln: Die entpackten Daten sind zu groß."));
    }
}

TEST(ZipPackageTest, AlteredAesEntriesCountAsAWrongPassword)
{
    // One AES entry: salt, password check, data, then the 10-byte authentication code
    // just before the central directory.
    const QByteArray archive = aesZipParts({{QStringLiteral("a.xml"), QByteArray(3000, 'a') + "<x/>"}}, kFixturePassword);
    // Reads the 32-bit central-directory offset, which sits 6 bytes before the end of an end
    // record with no archive comment. This gives where the central directory starts, just after
    // the authentication code.
    const auto centralDirectory = qsizetype(crypto::le32(reinterpret_cast<const unsigned char*>(archive.constData()) + archive.size() - 6));
    // Bit 4 of one byte is flipped at each place. Both changes must be reported as a wrong
    // password, not as a damaged file.
    for (const qsizetype at : {centralDirectory - 1, centralDirectory - 20}) { // the code, the data
        QByteArray bytes = archive;
        bytes[at] = char(bytes[at] ^ 0x10);
        try {
            unprotectZipPackage(bytes, kFixturePassword);
            ADD_FAILURE() << "no ImportException at " << at;
        } catch (const ImportException& e) {
            EXPECT_EQ(e.message(), kWrongPasswordMessage) << at;
        }
    }
    // The untouched archive still decrypts, so the failures above come from the flipped bits
    // alone.
    EXPECT_FALSE(unprotectZipPackage(archive, kFixturePassword).isEmpty());
}

TEST(ZipPackageTest, AlteredStoredAesEntriesCountAsAWrongPassword)
{
    // The first entry of 7-Zip's stored AES-256 package: local header (30 bytes, name,
    // extra field), salt (16), password verifier (2), the part's bytes, code (10).
    const QByteArray archive = readFixture(QStringLiteral("zip_7z_aes256_stored.xlsx"));
    const auto* header = reinterpret_cast<const unsigned char*>(archive.constData());
    // The name length at offset 26 and the extra-field length at offset 28 follow the 30 fixed
    // bytes, and salt and verifier add 18 more. For a 19-byte name and an 11-byte extra field the
    // data start at 30 + 19 + 11 + 16 + 2 = 78.
    const qsizetype dataStart = 30 + crypto::le16(header + 26) + crypto::le16(header + 28) + 16 + 2;
    // The compressed size at offset 18 covers salt, verifier, data and code, so subtracting 16 + 2
    // + 10 leaves the length of the encrypted part bytes alone.
    const qsizetype dataSize = qsizetype(crypto::le32(header + 18)) - 16 - 2 - 10;
    // The places flipped are the first, middle and last data byte, and dataStart + dataSize + 9,
    // which is the last byte of the 10-byte code.
    for (const qsizetype at : {dataStart, dataStart + dataSize / 2, dataStart + dataSize - 1, dataStart + dataSize + 9}) {
        QByteArray bytes = archive;
        bytes[at] = char(bytes[at] ^ 0x01);
        try {
            unprotectZipPackage(bytes, kFixturePassword);
            ADD_FAILURE() << "no ImportException at " << at;
        } catch (const ImportException& e) {
            EXPECT_EQ(e.message(), kWrongPasswordMessage) << at;
        }
    }
}

// importCellText trims blanks and the control characters shown from both ends of a text, and turns
// text that is blank after trimming into nullopt. A whole number comes back in plain digits.
TEST(WorkbookSourceTest, CellTextsForTheImport)
{
    // Wraps a string as a text value, with the two numeric fields left at zero.
    auto text = [](const QString& s) { return std::optional<XlsxValue>(XlsxValue{XlsxValueType::Text, s, 0, 0}); };
    EXPECT_EQ(importCellText(text(QStringLiteral(" Müller\x1A"))), QStringLiteral("Müller"));
    EXPECT_EQ(importCellText(text(QString(QChar(0)) + QStringLiteral("a b "))), QStringLiteral("a b"));
    EXPECT_EQ(importCellText(text(QStringLiteral("   "))), std::nullopt);
    EXPECT_EQ(importCellText(std::nullopt), std::nullopt);
    // A whole number must come back without a decimal point or an exponent: 17051980, not
    // 1.705198e+07.
    EXPECT_EQ(importCellText(XlsxValue{XlsxValueType::Number, {}, 17051980, 0}), QStringLiteral("17051980"));

    // Absent cells, whitespace-only text and a default-constructed value all count as blank.
    EXPECT_TRUE(isBlankRow({std::nullopt, text(QStringLiteral("  ")), XlsxValue{}}));
    // A Boolean counts as content even when its value is 0, so the row is not blank.
    EXPECT_FALSE(isBlankRow({std::nullopt, XlsxValue{XlsxValueType::Boolean, {}, 0, 0}}));
}
