// Truncated and bit-flipped files for every reader: each must either read the file or
// fail with an ImportException; never crash, hang or fail in another way. Crafted texts
// through the workbook writer and back. Run it in the sanitizer build (TAVREL_SANITIZE)
// to catch reads outside the data.

#include "file_format_support.h"
#include "fuzz_support.h"
#include "workbook_builder.h"

#include "core/exceptions.h"
#include "domain/config/config_file.h"
#include "formats/office_crypto.h"
#include "formats/xlsx_reader.h"
#include "formats/xlsx_writer.h"
#include "formats/zip_archive.h"
#include "formats/zip_package.h"

#include <QByteArrayList>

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
    // Traditional encryption, 7-Zip's AES entries (deflated, and stored, whose
    // authentication code is checked by our own code), and empty entries (whose copies
    // once leaked).
    const QByteArray withEmptyEntries = aesZipParts(
        {{QStringLiteral("a"), QByteArray()}, {QStringLiteral("b.xml"), "<x/>"}, {QStringLiteral("c"), QByteArray()}},
        kPassword);
    for (const QByteArray& seed : {readFixture(QStringLiteral("zip_traditional.xlsx")),
                                   readFixture(QStringLiteral("zip_7z_aes256.xlsx")),
                                   readFixture(QStringLiteral("zip_7z_aes128_stored.xlsx")), withEmptyEntries}) {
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

// Files a workbook reader meets that are no plain workbook: one saved with a password
// (a compound file), one whose parts are AES-protected, a ZIP bomb and a ZIP of more
// parts than a workbook has. The bomb is read with a small limit, so that damage to
// its stated size costs megabytes, not gigabytes.
TEST(FuzzTest, ProtectedAndOversizedWorkbooks)
{
    const QByteArray plain = readFixture(QStringLiteral("small_workbook.xlsx"));
    SeededRandomSource random(9);
    const QByteArray encrypted = encryptOfficeFile(plain, kPassword, OfficeEncryptionOptions{10, &random});
    const QByteArray aes = aesZipParts(unzippedParts(plain), kPassword);
    for (const QByteArray& seed : {encrypted, aes}) {
        EXPECT_THROW(readWholeWorkbook(seed), XlsxPasswordProtectedException);
        expectOnlyImportExceptions(damagedCopies(seed, 200, quint32(seed.size())), readWholeWorkbook);
    }

    constexpr qint64 kSmallLimit = 2 << 20;
    const auto readSmall = [](const QByteArray& bytes) {
        const XlsxReader reader(bytes, kSmallLimit);
        for (int i = 0; i < reader.sheetCount(); ++i)
            reader.readRows(i, [](const XlsxRowView&) { return true; });
    };
    for (const QByteArray& bomb : {zipBombWorkbook(5), zipBombWorkbook(5, 4096)}) {
        EXPECT_THROW(readSmall(bomb), XlsxLimitException);
        expectOnlyImportExceptions(damagedCopies(bomb, 40, 17), readSmall);
    }
    const QByteArray manyParts = manyPartsZip(int(kMaxZipEntries) + 1);
    EXPECT_THROW(readWholeWorkbook(manyParts), XlsxLimitException);
    // Each copy costs reading a directory of 20,001 entries: a few suffice.
    expectOnlyImportExceptions(damagedCopies(manyParts, 8, 23), readWholeWorkbook);
}

// Texts made of what member data may hold and a workbook cannot carry as it is (NUL,
// control characters, U+FFFE and U+FFFF, lone surrogates, the "_xHHHH_" form itself):
// written by our writer and read by our reader, each comes back exactly, a lone
// surrogate as U+FFFD.
TEST(FuzzTest, CraftedTextsThroughTheWorkbookWriter)
{
    const QStringList pieces{QString(QChar(0)), QStringLiteral("\u0001"), QStringLiteral("\r"), QStringLiteral("\n"),
                             QStringLiteral("\t"), QStringLiteral("\uFFFE"), QStringLiteral("\uFFFF"), QStringLiteral("_x"),
                             QStringLiteral("_x0041_"), QStringLiteral("005F"), QStringLiteral("_"), QStringLiteral("x"),
                             QStringLiteral("ü"), QStringLiteral("\U0001F600"), QString(QChar(0xD83D)),
                             QString(QChar(0xDE00)), QStringLiteral(" "), QStringLiteral("&<>\"'")};
    QRandomGenerator random(21);
    QList<QString> texts;
    for (int i = 0; i < 4000; ++i) {
        QString text;
        const int length = int(random.bounded(1, 9));
        for (int k = 0; k < length; ++k)
            text += pieces[random.bounded(int(pieces.size()))];
        texts << text;
    }
    // What a lone surrogate becomes; everything else stays.
    const auto expected = [](const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else {
                out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
            }
        }
        return out;
    };
    constexpr int kColumns = 20;
    WorkbookWriter writer;
    writer.addSheet(QStringLiteral("Liste"));
    QStringList header;
    for (int c = 0; c < kColumns; ++c)
        header << texts[c];
    writer.writeHeaderRow(header, QColor(0x4C, 0xAF, 0x50));
    for (qsizetype r = 0; r < texts.size() / kColumns; ++r) {
        QList<WorkbookValue> row;
        for (int c = 0; c < kColumns; ++c)
            row << texts[r * kColumns + c];
        writer.writeRow(row);
    }
    XlsxReader reader(writer.finish());
    int compared = 0;
    reader.readRows(0, [&](const XlsxRowView& row) {
        for (const XlsxCellView& cell : row.cells) {
            const qsizetype at = (row.index == 0 ? 0 : (row.index - 1) * kColumns) + cell.column;
            EXPECT_EQ(cell.toText(), expected(texts[at]))
                << "row " << row.index << " column " << cell.column << ": " << texts[at].toUtf8().toHex().toStdString();
            ++compared;
        }
        return true;
    });
    EXPECT_EQ(compared, kColumns + texts.size());
}

TEST(FuzzTest, ConfigurationFiles)
{
    // Each damaged file is read (the damage fell into a text) or refused with a
    // ConfigFileError in a complete sentence; nothing else may come out of the reader.
    int read = 0;
    const auto fuzz = [&read](const char* name, const QByteArray& seed) {
        const std::vector<QByteArray> inputs = damagedCopies(seed, 600, quint32(seed.size()));
        for (size_t i = 0; i < inputs.size(); ++i) {
            try {
                (void)readConfigFile(inputs[i]).preview();
                ++read;
            } catch (const ConfigFileError& e) {
                EXPECT_TRUE(endsAsSentence(e.message())) << name << " input " << i << ": " << e.message().toStdString();
            } catch (const std::exception& e) {
                ADD_FAILURE() << name << " input " << i << " failed with another exception: " << e.what();
            }
        }
    };
    for (const char* name : {"../config/full.json", "../config/compact.json"}) {
        const QByteArray seed = readFixture(QString::fromLatin1(name));
        EXPECT_NO_THROW(readConfigFile(seed)) << name;
        fuzz(name, seed);
    }

    // Small copies of crafted files, each refused as it stands: values of the right type
    // that no program writes, keys given twice, phone entries without member number and
    // masses of empty objects.
    const auto times = [](const QByteArray& element, int count) {
        QByteArrayList elements;
        for (int i = 0; i < count; ++i)
            elements << element;
        return elements.join(',');
    };
    const struct {
        const char* name;
        QByteArray seed;
    } crafted[] = {
        {"values", R"({"version":"-5.0.0","exportDate":"gestern","settings":{"outdatedDataThresholdDays":9223372036854775807,)"
                   R"("memberCardFieldsOg":"[\"fax\"]","dashboardLayout":"{\"og\":{\"blocks\":[1],\"tiles\":{}}}"},)"
                   R"("delegates":[{"id":1,"name":"   "}],"customFields":[{"fieldName":"x","fieldType":"<script>"}]})"},
        {"keys twice", R"({"version":"2.5.0","settings":{"ogName":"A","csvStammdatenMapping":"{\"a\":\"1\",\"a\":\"2\"}",)"
                       R"("ogName":"B"},"phoneList":[{"memberId":"1","memberId":"2"}]})"},
        {"phone entries without member number",
         R"({"version":"2.5.0","phoneList":[)" + times(R"({"hasDocuments":false,"callRecords":[{"callDate":"2025-01-01"}]})", 40)
             + R"(,{"memberId":"7"}]})"},
        {"empty objects", R"({"version":"2.5.0","auditors":[)" + times(R"({"auditRecords":[)" + times("{}", 50) + "]}", 20)
                              + R"(],"phoneList":[)" + times("{}", 200) + "]}"},
    };
    for (const auto& c : crafted) {
        EXPECT_THROW(readConfigFile(c.seed), ConfigFileError) << c.name;
        fuzz(c.name, c.seed);
    }
    EXPECT_GT(read, 0);
}
