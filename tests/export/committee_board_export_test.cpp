// The committee lists, the board list and Formblatt 20: what the writer placed on the
// pages (texts and fields) and what the workbooks hold.

#include "export/export_documents_support.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// The texts of the table rows after the header row: a page's texts from the first
// cell text that follows `lastHeader`.
QStringList textsAfter(const QStringList& texts, const QString& lastHeader)
{
    // indexOf finds the first exact match only, so a header text that also appears earlier on the
    // page would cut too early. If the header is missing, the result is empty and the caller's
    // comparison fails instead of matching the whole page. For example, {"Titel", "Name",
    // "Kontakt", "A"} with "Kontakt" gives {"A"}.
    const qsizetype at = texts.indexOf(lastHeader);
    return at < 0 ? QStringList() : texts.mid(at + 1);
}

// Builds the names of the fields in empty form rows, seven cells a row, each named prefix_n. The
// counter n runs per cell, not per row. For example, first = 3 and rows = 1 gives amt_3, name_4,
// strasse_5, plzort_6, telefon_7, handy_8, email_9, and formFieldNames(0, 10) ends at email_69.
QStringList formFieldNames(int first, int rows)
{
    // The seven prefixes in a row's column order; (n - first) % 7 picks the column, so every row
    // starts again at "amt".
    static const char* const prefixes[] = {"amt", "name", "strasse", "plzort", "telefon", "handy", "email"};
    QStringList names;
    for (int n = first; n < first + rows * 7; ++n)
        names << QString::fromLatin1(prefixes[(n - first) % 7]) + QLatin1Char('_') + QString::number(n);
    return names;
}

// The head fields come before every row field in fieldNames(), in this order, whatever order the
// head values are passed in.
const QStringList kHeadFields{QStringLiteral("ortsgruppe"), QStringLiteral("bezirk"), QStringLiteral("datum")};

class CommitteeExport : public ExportDocumentsTest {
protected:
    // A board member with a complete address and both addresses but no mobile number.
    void addCompleteHolder(int i, const QString& mode = QStringLiteral("og"))
    {
        // The number is zero-padded to two digits: i = 3 gives "B03" and i = 24 gives "B24".
        const QString number = QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0'));
        // The mobile number is left unset, so each holder's "handy" cell is the one cell the
        // Formblatt leaves as a field, as the later field-name checks expect.
        addMember(number, QStringLiteral("Nachname%1").arg(i), QStringLiteral("Vorname%1").arg(i), [i](MemberChanges& m) {
            m.street = QStringLiteral("Weg %1").arg(i);
            m.postalCode = QStringLiteral("34117");
            m.city = QStringLiteral("Kassel");
            m.phonePrivate = QStringLiteral("0561 %1").arg(i);
            m.emailAih = QStringLiteral("b%1@aih.example.org").arg(i);
        }, mode);
        // The position "Beisitzer i" is what the Formblatt prints in the holder's "amt" cell.
        addBoardMember(number, QStringLiteral("Beisitzer %1").arg(i), mode);
    }
};

} // namespace

TEST_F(CommitteeExport, AuditorsListTheirAuditsNewestFirst)
{
    // With no auditors, the PDF holds only the title, the "Stand" line and the no-entries text,
    // and the workbook holds only its header row.
    ReportingTask none;
    service.exportAuditorsToPdf(none);
    EXPECT_EQ(none.allTexts(), (QStringList{QStringLiteral("Kassenprüfer"), QStringLiteral("Stand: 14.03.2025"),
                                            QStringLiteral("Keine Kassenprüfer vorhanden.")}));
    EXPECT_EQ(readFirstSheet(service.exportAuditorsToExcel()).rows,
              (QList<QStringList>{{QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Gewählt am"),
                                   QStringLiteral("Prüfungsdaten"), QStringLiteral("Telefon"), QStringLiteral("Email")}}));

    // The member has both a landline and a mobile number; the expected output shows the mobile
    // "0170 1" winning. The Turkish letters check that non-Latin-1 text reaches both the PDF and
    // the sheet unchanged.
    addMember(QStringLiteral("100"), QStringLiteral("Çağlar"), QStringLiteral("Şükrü"), [](MemberChanges& m) {
        m.phonePrivate = QStringLiteral("0561 1");
        m.mobilePrivate = QStringLiteral("0170 1");
        m.emailPrivate = QStringLiteral("s@example.org");
    });
    // addAuditor returns the id that the audit records attach to. The second auditor points at
    // number 999, which has no member row.
    const qint64 first = auditors->addAuditor(localDate(2023, 6, 1), QStringLiteral("100"));
    auditors->addAuditRecord(localDate(2024, 2, 10), first, QStringLiteral("ohne Befund"));
    // A record with a nullopt note prints as a bare date ("- 09.02.2025"); one with a note appends
    // ": ohne Befund".
    auditors->addAuditRecord(localDate(2025, 2, 9), first, std::nullopt);
    auditors->addAuditor(localDate(2024, 1, 2), QStringLiteral("999"));

    ReportingTask task;
    service.exportAuditorsToPdf(task);
    // mid(2) skips the title and the "Stand" line. The audits come newest first (2025 before
    // 2024). The unknown member gets "999 (Nicht gefunden)" and its election date, but no contact
    // lines.
    EXPECT_EQ(task.allTexts().mid(2),
              (QStringList{QStringLiteral("Şükrü Çağlar"), QStringLiteral("Gewählt am: 01.06.2023"),
                           QStringLiteral("Telefon: 0170 1"), QStringLiteral("Email: s@example.org"),
                           QStringLiteral("Prüfungsdaten:"), QStringLiteral("- 09.02.2025"),
                           QStringLiteral("- 10.02.2024: ohne Befund"), QStringLiteral("999 (Nicht gefunden)"),
                           QStringLiteral("Gewählt am: 02.01.2024"), QStringLiteral("Gesamt: 2 Kassenprüfer")}));

    const SheetRows sheet = readFirstSheet(service.exportAuditorsToExcel());
    EXPECT_EQ(sheet.name, QStringLiteral("Kassenprüfer"));
    // One header row plus one row per auditor.
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[1], (QStringList{QStringLiteral("Şükrü"), QStringLiteral("Çağlar"), QStringLiteral("01.06.2023"),
                                          QStringLiteral("09.02.2025, 10.02.2024"), QStringLiteral("0170 1"),
                                          QStringLiteral("s@example.org")}));
    // A missing member's row has an empty first name, the number in the last-name column and "-"
    // where no audits exist.
    EXPECT_EQ(sheet.rows[2].mid(0, 4), (QStringList{QString(), QStringLiteral("999"), QStringLiteral("02.01.2024"),
                                                    QStringLiteral("-")}));
}

TEST_F(CommitteeExport, StrikeLeadersWithNotesAndTheFirstContactThatIsSet)
{
    // This member has only a private e-mail, so that is the contact the list shows.
    addMember(QStringLiteral("200"), QStringLiteral("Weiß"), QStringLiteral("Jürgen"),
              [](MemberChanges& m) { m.emailPrivate = QStringLiteral("j@example.org"); });
    // A nullopt note prints as "-". Number 201 has no member, so it becomes "Unbekannt (201)" with
    // its note and an empty contact cell.
    strikeLeaders->addStrikeLeader(QStringLiteral("200"), std::nullopt);
    strikeLeaders->addStrikeLeader(QStringLiteral("201"), QStringLiteral("Schicht Nord"));

    ReportingTask task;
    service.exportStrikeLeadersToPdf(task);
    // Each leader gives three cells after the "Kontakt" header (name, note, contact), followed by
    // the total line.
    EXPECT_EQ(textsAfter(task.allTexts(), QStringLiteral("Kontakt")),
              (QStringList{QStringLiteral("Jürgen Weiß"), QStringLiteral("-"), QStringLiteral("j@example.org"),
                           QStringLiteral("Unbekannt (201)"), QStringLiteral("Schicht Nord"), QString(),
                           QStringLiteral("Gesamt: 2 Streikleiter")}));

    const SheetRows sheet = readFirstSheet(service.exportStrikeLeadersToExcel());
    EXPECT_EQ(sheet.name, QStringLiteral("Streikleiter"));
    // In the sheet the nullopt note is an empty cell, not the PDF's "-". value() yields an empty
    // list for a missing row, so a short sheet fails the comparison instead of crashing.
    EXPECT_EQ(sheet.rows.value(1), (QStringList{QStringLiteral("Jürgen"), QStringLiteral("Weiß"), QString(), QString(),
                                                QStringLiteral("j@example.org")}));
    EXPECT_EQ(sheet.rows.value(2).mid(0, 3), (QStringList{QString(), QStringLiteral("201"), QStringLiteral("Schicht Nord")}));
}

TEST_F(CommitteeExport, BoardAddressPhoneAndEmailRules)
{
    // Each case fills one member and names the three PDF cells that must follow that member's
    // name.
    struct Case {
        const char* name;
        std::function<void(MemberChanges&)> fill;
        QStringList pdfCells; // address, phone, e-mail
    };
    // The cases pin the rules: street and "postal code city" are joined with ", "; the mobile is
    // preferred to the landline; the AIH e-mail is preferred to the private one. Setting the
    // mobile to an empty string, unlike leaving it unset, leaves the phone cell empty.
    const QList<Case> cases{
        {"street only", [](MemberChanges& m) { m.street = QStringLiteral("Am Markt 1"); },
         {QStringLiteral("Am Markt 1"), QString(), QString()}},
        {"postal code and city", [](MemberChanges& m) { m.postalCode = QStringLiteral("34117"); m.city = QStringLiteral("Kassel"); },
         {QStringLiteral("34117 Kassel"), QString(), QString()}},
        {"everything",
         [](MemberChanges& m) {
             m.street = QStringLiteral("Am Markt 1");
             m.city = QStringLiteral("Kassel");
             m.mobilePrivate = QStringLiteral("0170 9");
             m.phonePrivate = QStringLiteral("0561 9");
             m.emailAih = QStringLiteral("a@aih.example.org");
             m.emailPrivate = QStringLiteral("p@example.org");
         },
         {QStringLiteral("Am Markt 1, Kassel"), QStringLiteral("0170 9"), QStringLiteral("a@aih.example.org")}},
        {"landline and private mail",
         [](MemberChanges& m) { m.phonePrivate = QStringLiteral("0561 9"); m.emailPrivate = QStringLiteral("p@example.org"); },
         {QString(), QStringLiteral("0561 9"), QStringLiteral("p@example.org")}},
        {"empty mobile does not fall back",
         [](MemberChanges& m) { m.mobilePrivate = QString(); m.phonePrivate = QStringLiteral("0561 9"); },
         {QString(), QString(), QString()}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // The cases use member numbers 300 to 304 and last names N0 to N4.
        const QString number = QString::number(300 + i);
        addMember(number, QStringLiteral("N%1").arg(i), QStringLiteral("V"), cases[i].fill);
        // The position stays empty because the position column is switched off below.
        addBoardMember(number, QString());
    }
    ReportingTask task;
    // With position and since off, each row has four cells: name, address, phone and e-mail.
    service.exportBoardToPdf({.address = true, .email = true, .phone = true, .position = false, .since = false},
                             DataMode::localGroup, task);
    const QStringList cells = textsAfter(task.allTexts(), QStringLiteral("Email"));
    // Rows are four cells wide and + 1 skips the name. For example, i = 2 compares cells 9 to 11.
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cells.mid(i * 4 + 1, 3), cases[i].pdfCells) << cases[i].name;
    EXPECT_EQ(cells.last(), QStringLiteral("Gesamt: 5 Vorstandsmitglieder"));
}

TEST_F(CommitteeExport, BoardListColumnsFollowTheSwitchesAndTheMode)
{
    ReportingTask empty;
    // Default-constructed switches turn every column on, as the election-unit workbook below
    // shows. With no board members, the sheet is still only its header row.
    service.exportBoardToPdf({}, DataMode::localGroup, empty);
    EXPECT_EQ(empty.allTexts(), (QStringList{QStringLiteral("Vorstandsmitglieder"), QStringLiteral("Stand: 14.03.2025"),
                                             QStringLiteral("Keine Vorstandsmitglieder vorhanden.")}));
    EXPECT_EQ(readFirstSheet(service.exportBoardToExcel({})).rows.size(), 1);

    // Member "1" exists in both data sets with different people. Board member 77 has no member
    // row, and the "lf" board entry is the one the election-unit mode shows.
    addMember(QStringLiteral("1"), QStringLiteral("Zander"), QStringLiteral("Zoe"));
    addBoardMember(QStringLiteral("1"), QStringLiteral("Vorsitzende"));
    addBoardMember(QStringLiteral("77"), QStringLiteral("Kassierer"));
    addMember(QStringLiteral("1"), QStringLiteral("Wahl"), QStringLiteral("Wiebke"), {}, QStringLiteral("lf"));
    addBoardMember(QStringLiteral("1"), QStringLiteral("Sprecherin"), QStringLiteral("lf"));

    ReportingTask names;
    // With every switch off, only the name column remains. Alphabetically "77 (Nicht gefunden)"
    // would sort before "Zoe Zander", so this order shows the rows keep the board's insertion
    // order.
    service.exportBoardToPdf({false, false, false, false, false}, DataMode::localGroup, names);
    EXPECT_EQ(textsAfter(names.allTexts(), QStringLiteral("Name")),
              (QStringList{QStringLiteral("Zoe Zander"), QStringLiteral("77 (Nicht gefunden)"),
                           QStringLiteral("Gesamt: 2 Vorstandsmitglieder")}))
        << "the board's order, not the alphabet";
    // The one-argument call yields the local group's rows, as the Zoe row shows. An unknown
    // member's number goes into the last-name column.
    const SheetRows onlyNames = readFirstSheet(service.exportBoardToExcel({false, false, false, false, false}));
    EXPECT_EQ(onlyNames.rows, (QList<QStringList>{{QStringLiteral("Vorname"), QStringLiteral("Nachname")},
                                                  {QStringLiteral("Zoe"), QStringLiteral("Zander")},
                                                  {QString(), QStringLiteral("77")}}));

    const SheetRows all = readFirstSheet(service.exportBoardToExcel({}, DataMode::electionUnit));
    EXPECT_EQ(all.name, QStringLiteral("Vorstand"));
    EXPECT_EQ(all.rows.value(0),
              (QStringList{QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Position"),
                           QStringLiteral("Im Amt seit"), QStringLiteral("Strasse"), QStringLiteral("PLZ"),
                           QStringLiteral("Ort"), QStringLiteral("Telefon"), QStringLiteral("Email")}));
    // "Im Amt seit" holds the date in dd.MM.yyyy form.
    EXPECT_EQ(all.rows.value(1).mid(0, 4), (QStringList{QStringLiteral("Wiebke"), QStringLiteral("Wahl"),
                                                        QStringLiteral("Sprecherin"), QStringLiteral("04.05.2021")}));
    // One header row plus Wiebke: the local group's Zoe and 77 are left out.
    EXPECT_EQ(all.rows.size(), 2) << "the election unit's faction only";
}

// Field names are what whoever fills the form relies on: for an empty board, a board of
// three and one of 25, which needs three pages.
TEST_F(CommitteeExport, Formblatt20FieldNamesForBoardsOfEverySize)
{
    {
        ReportingTask task;
        // The values are passed as district, date, local group, but they land in the fields
        // ortsgruppe, bezirk and datum as asserted below.
        service.exportBoardFormblattPdf({QStringLiteral("Nord"), QStringLiteral("14.03.2025"), QStringLiteral("Kassel")}, task);
        EXPECT_EQ(task.report.pageCount, 1);
        // An empty board gives one page of ten empty rows: 70 row fields, numbered 0 to 69.
        EXPECT_EQ(task.fieldNames(), kHeadFields + formFieldNames(0, 10));
        EXPECT_EQ(task.field(QStringLiteral("ortsgruppe"))->value, QStringLiteral("Kassel"));
        EXPECT_EQ(task.field(QStringLiteral("bezirk"))->value, QStringLiteral("Nord"));
        EXPECT_EQ(task.field(QStringLiteral("datum"))->value, QStringLiteral("14.03.2025"));
    }
    for (int i = 0; i < 3; ++i)
        addCompleteHolder(i);
    {
        ReportingTask task;
        // Empty head values still produce the three head fields, just with empty values.
        service.exportBoardFormblattPdf({}, task);
        EXPECT_EQ(task.report.pageCount, 1);
        // The holders' empty cells first (no mobile numbers), then the seven empty rows.
        const QStringList holders{QStringLiteral("handy_0"), QStringLiteral("handy_1"), QStringLiteral("handy_2")};
        // Three handy fields (0 to 2) come first, then seven empty rows whose numbers continue at
        // 3, 49 names in all.
        EXPECT_EQ(task.fieldNames(), kHeadFields + holders + formFieldNames(3, 7));
        const QStringList texts = task.allTexts();
        // Filled cells are printed as text, not fields: the name as "Nachname, Vorname" and postal
        // code and city as "34117 Kassel".
        for (const char* expected : {"Beisitzer 0", "Nachname0, Vorname0", "Weg 0", "34117 Kassel", "0561 0",
                                     "b0@aih.example.org"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
        EXPECT_EQ(task.field(QStringLiteral("ortsgruppe"))->value, QString()) << "empty head texts, present fields";
    }
    // 25 holders at ten rows a page give pages of 10, 10 and 5 rows.
    for (int i = 3; i < 25; ++i)
        addCompleteHolder(i);
    ReportingTask task;
    service.exportBoardFormblattPdf({}, task);
    ASSERT_EQ(task.report.pageCount, 3) << "ten rows a page; nothing runs off a page";
    QStringList expected = kHeadFields;
    for (int i = 0; i < 25; ++i)
        expected << QStringLiteral("handy_%1").arg(i);
    // The five rows left on page three become empty-row fields numbered from 25 up to 59.
    expected += formFieldNames(25, 5);
    QStringList names = task.fieldNames();
    EXPECT_EQ(names, expected);
    for (int page = 0; page < 3; ++page) {
        const QStringList& texts = task.report.pageTexts[std::size_t(page)];
        // The last two texts of every page are the footer.
        EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{QStringLiteral("Stand: März 2025"),
                                                            QStringLiteral("F.7 - Formblatt 20")}));
        // Only the first page carries the organisation's name; later pages open with the
        // continuation heading.
        EXPECT_EQ(texts.contains(QStringLiteral("Gewerkschaft Quelvarn")), page == 0);
        EXPECT_EQ(texts.value(0).startsWith(QStringLiteral("Beisitzer und weitere Amtsinhaber")), page > 0);
    }
    // Holder 24, the 25th, is on the third page.
    EXPECT_TRUE(task.report.pageTexts[2].contains(QStringLiteral("Beisitzer 24")));
    for (const pdf::PlacedField& field : task.report.fields) {
        // Every field's bottom edge must stay at or above 555, which is 40 below 595.
        EXPECT_LE(field.rect.bottom(), 595 - 40) << field.field.name.toStdString();
        // The holders' fields stand on the page of their row.
        const int number = field.field.name.section(QLatin1Char('_'), 1).toInt();
        // Holder i's mobile field is handy_i, so its page is i / 10. For example, handy_13 belongs
        // on page 1 and handy_24 on page 2.
        if (field.field.name.startsWith(QLatin1String("handy_")) && number < 25) {
            EXPECT_EQ(field.page, number / 10);
        }
    }
}

TEST_F(CommitteeExport, Formblatt20MissingMemberAndEmptyPositionBecomeFields)
{
    // Board member 404 has no member row and is added first. B01 then gets its position cleared
    // through a direct table update.
    addBoardMember(QStringLiteral("404"), QStringLiteral("Schriftführer"));
    addCompleteHolder(1);
    db->update(db->boardMembers).where(db->boardMembers.memberId.equals(QStringLiteral("B01"))).write([] {
        BoardMemberChanges c;
        c.position = QString();
        return c;
    }());
    ReportingTask task;
    service.exportBoardFormblattPdf({}, task);
    // mid(3, 8) skips the head fields. Row 0 (404) turns six cells into fields, name_0 to email_5,
    // while its position stays text. Row 1 continues the count: its empty position is amt_6 and
    // its missing mobile is handy_7.
    const QStringList names = task.fieldNames().mid(3, 8);
    EXPECT_EQ(names, (QStringList{QStringLiteral("name_0"), QStringLiteral("strasse_1"), QStringLiteral("plzort_2"),
                                  QStringLiteral("telefon_3"), QStringLiteral("handy_4"), QStringLiteral("email_5"),
                                  QStringLiteral("amt_6"), QStringLiteral("handy_7")}));
    // A missing member's position is still printed as text.
    EXPECT_TRUE(task.allTexts().contains(QStringLiteral("Schriftführer")));
}
