// Crafted workbooks against the two readers that meet them: the member import (the
// header row, as the column check reads it) and the delegate's call list. Each file is
// made here: a workbook saved with a password in the spreadsheet program (our own
// encryption), a ZIP package with AES-protected parts, a ZIP bomb, a ZIP of 70,000
// parts, broken XML (also in a workbook openpyxl wrote, damaged by hand). The message
// names the real reason, in German: the damaged part and its damage, and the password
// only for a file that may be protected.

#include "file_format_support.h"
#include "workbook_builder.h"

#include "core/exceptions.h"
#include "domain/delegation/call_list_files.h"
#include "formats/office_crypto.h"
#include "formats/workbook_source.h"
#include "formats/xlsx_reader.h"
#include "support/german_text.h"

#include <functional>
#include <optional>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

const QString kMembersHint = QStringLiteral(" Bitte nur die Mitgliederliste als .xlsx speichern und erneut importieren.");
const QString kProtectedCallList = QStringLiteral(
    "Fehler beim Öffnen: Die Datei ist passwortgeschützt. Passwortgeschützte Anruflisten können nicht geöffnet "
    "werden. Bitte beim Absender eine Datei ohne Passwort anfordern.");

QByteArray callListWorkbook() { return readFixture(QStringLiteral("../delegation/call_list_openpyxl.xlsx")); }

// Shared texts of 40 MB, and a worksheet stating 40 MB: each within the call list's
// 64 MB, both together beyond.
QByteArray twoLargeParts()
{
    QList<RawZipEntry> entries = workbookEntries(
        blankFilledEntry(QStringLiteral("xl/worksheets/sheet1.xml"), kWorksheetHead, 40, kWorksheetTail));
    entries.append(blankFilledEntry(QStringLiteral("xl/sharedStrings.xml"),
                                    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">", 40,
                                    "</sst>"));
    // The workbook's relationships name the shared texts.
    for (RawZipEntry& entry : entries) {
        if (entry.name != "xl/_rels/workbook.xml.rels")
            continue;
        QByteArray rels = entry.data;
        rels.replace("</Relationships>",
                     "<Relationship Id=\"rIdSST\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
        entry = storedEntry(QString::fromUtf8(entry.name), rels);
    }
    return rawZip(entries);
}

QByteArray encryptedCallList()
{
    SeededRandomSource random(3);
    return encryptOfficeFile(callListWorkbook(), kFixturePassword, OfficeEncryptionOptions{10, &random});
}

QByteArray aesProtectedCallList() { return aesZipParts(unzippedParts(callListWorkbook()), kFixturePassword); }

// What the member import's column check reports, as its notice shows it after
// "Fehler beim Auswählen der Datei: ".
QString memberImportMessage(const QByteArray& bytes, const QString& password = {})
{
    try {
        const QStringList headers = readHeaderRow(bytes, password);
        return QStringLiteral("(read: %1)").arg(headers.join(u'|'));
    } catch (const ImportException& e) {
        return e.message();
    }
}

// What the delegate's import shows: a refusal as a warning with its text, any other
// failure after "Fehler beim Öffnen: ".
QString callListNotice(const QByteArray& bytes)
{
    try {
        const CallList list = readCallListFile(QStringLiteral("Anrufliste_Team.xlsx"), bytes);
        return QStringLiteral("(read: %1 members)").arg(list.members.size());
    } catch (const CallListRefused& refused) {
        return refused.message();
    } catch (const ImportException& e) {
        return QStringLiteral("Fehler beim Öffnen: ") + e.message();
    }
}

const QString kInvalidCharacters = QStringLiteral("Die Datei enthält ungültige Zeichen (kein gültiges UTF-8).");
const QString kUnsupportedNumberFormat = QStringLiteral(
    "Die Datei enthält ein nicht unterstütztes Zahlenformat. Bitte die Datei in Excel öffnen, einmal speichern "
    "(Strg+S / Cmd+S) und erneut importieren.");
// The message of both readers for a damaged part of a workbook package: the part and
// the damage, no word of a password.
QString damagedPart(const char* part, const char* damage)
{
    return QStringLiteral("Die Excel-Arbeitsmappe ist beschädigt (%1: %2).")
        .arg(QLatin1String(part), QString::fromUtf8(damage));
}

// A workbook of one worksheet whose cell A1 is shared text 0, of the shared texts given.
QByteArray withSharedTexts(const QByteArray& items)
{
    WorkbookParts parts;
    parts.sheets = {{QStringLiteral("Anrufliste"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}};
    parts.sharedStrings = items;
    return parts.build();
}

// The call list openpyxl wrote, one of its parts changed by hand.
QByteArray callListAlteredInPart(const QString& part, const QByteArray& from, const QByteArray& to)
{
    QList<std::pair<QString, QByteArray>> parts = unzippedParts(callListWorkbook());
    for (auto& [name, content] : parts)
        if (name == part) {
            EXPECT_TRUE(content.contains(from)) << from.toStdString();
            content.replace(from, to);
        }
    return zipParts(parts);
}

// Row 1 of a worksheet whose one cell holds the byte 0xFF, as a Latin-1 writer leaves it.
const QByteArray kCellNotUtf8 = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>No\xFF" "ak</t></is></c></row>";

struct BadFileCase {
    const char* name;
    std::function<QByteArray()> bytes;
    // Without a password; nothing where the case is for the other reader only.
    std::optional<QString> memberImport;
    std::optional<QString> callList;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class BadWorkbookTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadWorkbookTest, EachReaderNamesTheRealReason)
{
    const BadFileCase& c = GetParam();
    const QByteArray bytes = c.bytes();
    if (c.memberImport) {
        EXPECT_EQ(memberImportMessage(bytes), *c.memberImport);
        EXPECT_TRUE(c.memberImport->startsWith(u'(') || endsAsSentence(*c.memberImport));
    }
    if (c.callList) {
        EXPECT_EQ(callListNotice(bytes), *c.callList);
        EXPECT_TRUE(c.callList->startsWith(u'(') || endsAsSentence(*c.callList));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadWorkbookTest,
    ::testing::Values(
        // The member import asks for the password; the delegate's import has none to ask.
        BadFileCase{"workbook saved with a password", encryptedCallList,
                    kProtectedWorkbookMessage,
                    kProtectedCallList},
        // No password was asked for, so none can be wrong.
        BadFileCase{"ZIP package with AES-protected parts", aesProtectedCallList,
                    kUnreadableWorkbookMessage,
                    kProtectedCallList},
        BadFileCase{"ZIP bomb stating its size", [] { return zipBombWorkbook(2200); },
                    QStringLiteral("Die Datei ist zu groß für eine Mitglieder-Arbeitsmappe (xl/worksheets/sheet1.xml "
                                   "ist entpackt größer als 1536 MB).")
                        + kMembersHint,
                    QStringLiteral("Die Datei ist zu groß für eine Anrufliste (xl/worksheets/sheet1.xml ist entpackt "
                                   "größer als 64 MB).")},
        // Found out while unpacking, when the package as a whole reaches its limit (the
        // member import's limits lie beyond what a test should unpack).
        BadFileCase{"ZIP bomb stating a small size", [] { return zipBombWorkbook(2200, 4096); }, std::nullopt,
                    QStringLiteral("Die Datei ist zu groß für eine Anrufliste (zusammen mehr als 64 MB entpackt).")},
        BadFileCase{"two parts together beyond the limit", twoLargeParts, std::nullopt,
                    QStringLiteral("Die Datei ist zu groß für eine Anrufliste (zusammen mehr als 64 MB entpackt).")},
        BadFileCase{"ZIP of 70,000 parts", [] { return manyPartsZip(70000); },
                    QStringLiteral("Die Datei besteht aus zu vielen Teilen für eine Mitglieder-Arbeitsmappe (mehr als "
                                   "20.000 Teile).")
                        + kMembersHint,
                    QStringLiteral("Die Datei besteht aus zu vielen Teilen für eine Anrufliste (mehr als 20.000 "
                                   "Teile).")},
        BadFileCase{"ZIP split over several files",
                    [] {
                        // The end record, the last 22 bytes, names disk 1.
                        QByteArray bytes = callListWorkbook();
                        bytes[bytes.size() - 22 + 4] = 1;
                        return bytes;
                    },
                    kUnreadableWorkbookMessage,
                    QStringLiteral("Fehler beim Öffnen: Die Datei ist keine lesbare XLSX-Arbeitsmappe (Das ZIP-Archiv "
                                   "ist auf mehrere Dateien verteilt).")},
        // Bytes that are not UTF-8 are refused as the JSON readers refuse them, not read
        // as replacement characters.
        BadFileCase{"a cell whose text is not UTF-8",
                    [] { return rawZip(workbookEntries(storedEntry(QStringLiteral("xl/worksheets/sheet1.xml"),
                                                                   kWorksheetHead + kCellNotUtf8 + kWorksheetTail))); },
                    kInvalidCharacters, QStringLiteral("Fehler beim Öffnen: ") + kInvalidCharacters},
        BadFileCase{"shared texts that are not UTF-8",
                    [] {
                        WorkbookParts parts;
                        parts.sheets = {{QStringLiteral("Anrufliste"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}};
                        parts.sharedStrings = "<si><t>No\xFF" "ak</t></si>";
                        return parts.build();
                    },
                    kInvalidCharacters, QStringLiteral("Fehler beim Öffnen: ") + kInvalidCharacters},
        // A cell refers to a style the workbook does not have: the member import asks for
        // the workbook to be saved again; the call list names the reason in a sentence.
        BadFileCase{"a cell style one past the last",
                    [] {
                        WorkbookParts parts;
                        parts.sheets = {{QStringLiteral("Anrufliste"), "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"}};
                        return parts.build();
                    },
                    kUnsupportedNumberFormat,
                    QStringLiteral("Fehler beim Öffnen: Die Arbeitsmappe verweist auf das Zellformat 1, das sie nicht enthält.")},
        BadFileCase{"a number format the workbook does not define",
                    [] {
                        WorkbookParts parts;
                        parts.sheets = {{QStringLiteral("Anrufliste"), "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"}};
                        parts.cellXfNumFmts = {0, 180};
                        return parts.build();
                    },
                    kUnsupportedNumberFormat,
                    QStringLiteral("Fehler beim Öffnen: Die Arbeitsmappe verweist auf ein Zahlenformat, das sie nicht enthält.")},
        // A damaged part of a workbook package is named, as it is: no password would help.
        BadFileCase{"a shared text left open", [] { return withSharedTexts("<si><t>Adler"); },
                    damagedPart("xl/sharedStrings.xml", "End-Tag passt nicht zum Start-Tag"),
                    QStringLiteral("Fehler beim Öffnen: ")
                        + damagedPart("xl/sharedStrings.xml", "End-Tag passt nicht zum Start-Tag")},
        BadFileCase{"a shared text referring to character FFFFFFFF",
                    [] { return withSharedTexts("<si><t>Adler&#xFFFFFFFF;</t></si>"); },
                    damagedPart("xl/sharedStrings.xml", "ungültiger Zeichenverweis"),
                    QStringLiteral("Fehler beim Öffnen: ")
                        + damagedPart("xl/sharedStrings.xml", "ungültiger Zeichenverweis")},
        BadFileCase{"a shared text referring to character 0", [] { return withSharedTexts("<si><t>&#0;</t></si>"); },
                    damagedPart("xl/sharedStrings.xml", "ungültiger Zeichenverweis"),
                    QStringLiteral("Fehler beim Öffnen: ")
                        + damagedPart("xl/sharedStrings.xml", "ungültiger Zeichenverweis")},
        BadFileCase{"openpyxl's workbook with a bad character reference put in by hand",
                    [] {
                        return callListAlteredInPart(QStringLiteral("xl/worksheets/sheet1.xml"), "<t>Nachname</t>",
                                                     "<t>Nachname&#xFFFFFFFF;</t>");
                    },
                    damagedPart("xl/worksheets/sheet1.xml", "ungültiger Zeichenverweis"),
                    QStringLiteral("Fehler beim Öffnen: ")
                        + damagedPart("xl/worksheets/sheet1.xml", "ungültiger Zeichenverweis")},
        BadFileCase{"openpyxl's workbook part cut short by hand",
                    [] { return callListAlteredInPart(QStringLiteral("xl/workbook.xml"), "</workbook>", "</work"); },
                    damagedPart("xl/workbook.xml", "kein gültiges XML"),
                    QStringLiteral("Fehler beim Öffnen: ") + damagedPart("xl/workbook.xml", "kein gültiges XML")},
        BadFileCase{"openpyxl's workbook naming a worksheet it does not hold",
                    [] {
                        return callListAlteredInPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                                                     "worksheets/sheet1.xml", "worksheets/sheet9.xml");
                    },
                    damagedPart("xl/worksheets/sheet9.xml", "Tabellenblatt Anrufliste fehlt"),
                    QStringLiteral("Fehler beim Öffnen: ")
                        + damagedPart("xl/worksheets/sheet9.xml", "Tabellenblatt Anrufliste fehlt")},
        // A ZIP package without a workbook may be one protected otherwise: the member
        // import asks for the password.
        BadFileCase{"ZIP package without a workbook", [] { return zipParts({{QStringLiteral("a.txt"), "b"}}); },
                    kUnreadableWorkbookMessage,
                    QStringLiteral("Fehler beim Öffnen: Die Datei ist keine lesbare XLSX-Arbeitsmappe (Teil "
                                   "xl/workbook.xml fehlt).")},
        // The readers still open what these were made from.
        BadFileCase{"the call list itself", callListWorkbook, std::nullopt, QStringLiteral("(read: 3 members)")},
        BadFileCase{"the protected workbook with its password",
                    [] { return decryptOfficeFile(encryptedCallList(), kFixturePassword); }, std::nullopt,
                    QStringLiteral("(read: 3 members)")}));

TEST(BadWorkbookTest, TheMemberImportWithAPasswordNamesTheRealReasonToo)
{
    // With "Passwortgeschützt" switched on, a file that is no compound file is read as
    // a protected ZIP package first.
    EXPECT_EQ(memberImportMessage(zipBombWorkbook(2200), kFixturePassword),
              QStringLiteral("Fehler beim Entschlüsseln: Die entpackten Daten sind zu groß."));
    EXPECT_EQ(memberImportMessage(manyPartsZip(70000), kFixturePassword),
              QStringLiteral("Fehler beim Entschlüsseln: Das ZIP-Archiv enthält zu viele Einträge."));
    EXPECT_EQ(memberImportMessage(aesProtectedCallList(), QStringLiteral("falsch")),
              kWrongPasswordMessage);
}

namespace {

struct XmlCase {
    const char* name;
    QByteArray sheet; // the worksheet part, whole
    const char* detail;
};

void PrintTo(const XmlCase& c, std::ostream* os) { *os << c.name; }

QByteArray inlineText(const QByteArray& text)
{
    return kWorksheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>" + kWorksheetTail;
}

} // namespace

class BrokenXmlTest : public ::testing::TestWithParam<XmlCase> {};

// Every failure of the XML reader that a worksheet can bring about reaches the
// delegate and the member import in German, naming the damaged part: the file is a
// workbook, damaged, and no password would open it.
TEST_P(BrokenXmlTest, EachReaderNamesTheDamageInGerman)
{
    const XmlCase& c = GetParam();
    const QByteArray bytes = rawZip(workbookEntries(storedEntry(QStringLiteral("xl/worksheets/sheet1.xml"), c.sheet)));
    const QString damage = damagedPart("xl/worksheets/sheet1.xml", c.detail);
    EXPECT_EQ(callListNotice(bytes), QStringLiteral("Fehler beim Öffnen: ") + damage);
    EXPECT_EQ(memberImportMessage(bytes), damage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenXmlTest,
    ::testing::Values(
        XmlCase{"entity without semicolon", inlineText("a &amp b"), "unvollständiger Entitätsverweis"},
        XmlCase{"character reference to NUL", inlineText("&#0;"), "ungültiger Zeichenverweis"},
        XmlCase{"entity of a document type", inlineText("&nbsp;"), "unbekannte Entität"},
        XmlCase{"tag cut off", kWorksheetHead + "<row r=\"1\"", "nicht abgeschlossenes Tag"},
        XmlCase{"elements left open", kWorksheetHead + "<row r=\"1\">", "unerwartetes Ende des Dokuments"},
        XmlCase{"processing instruction cut off", kWorksheetHead + "<?pi ", "nicht abgeschlossene Verarbeitungsanweisung"},
        XmlCase{"comment cut off", kWorksheetHead + "<!-- ", "nicht abgeschlossener Kommentar"},
        XmlCase{"CDATA cut off", kWorksheetHead + "<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[x",
                "nicht abgeschlossener CDATA-Abschnitt"},
        XmlCase{"document type declaration", "<!DOCTYPE x [<!ENTITY a \"b\">]>" + kWorksheetHead + kWorksheetTail,
                "Dokumenttyp-Deklarationen sind nicht erlaubt"},
        // The quote in the name ends the tag for the search, not the value for the reader.
        XmlCase{"attribute value without its end", kWorksheetHead + "<row\"x r=\"1></row>" + kWorksheetTail,
                "nicht abgeschlossener Attributwert"},
        XmlCase{"end tag of another element", kWorksheetHead + "<row r=\"1\"></c>" + kWorksheetTail,
                "End-Tag passt nicht zum Start-Tag"},
        XmlCase{"element without name", kWorksheetHead + "< row/>" + kWorksheetTail, "Element ohne Namen"},
        XmlCase{"attribute without value", kWorksheetHead + "<row r></row>" + kWorksheetTail, "Attribut ohne Wert"},
        XmlCase{"attribute value without quotes", kWorksheetHead + "<row r=1></row>" + kWorksheetTail,
                "Attributwert ohne Anführungszeichen"}));
