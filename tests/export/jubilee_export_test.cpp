// The jubilee list as PDF and workbook, and Formblatt 21: which jubilees they hold (of
// the data mode given), the month headings in German under any locale, the numeric
// years, and the form's fields page by page.

#include "data/database/tables/settings_table.h"
#include "export/export_documents_support.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Field names the Formblatt 21 export is expected to place first, in this order, ahead of the
// "ortsgruppe" and "bezirk" head fields.
const QStringList kOfficeFields{QStringLiteral("cb_silber"), QStringLiteral("cb_gold"), QStringLiteral("cb_25"),
                                QStringLiteral("cb_40"),     QStringLiteral("cb_50"),   QStringLiteral("cb_60"),
                                QStringLiteral("cb_65"),     QStringLiteral("cb_70"),   QStringLiteral("cb_75"),
                                QStringLiteral("cb_80"),     QStringLiteral("cb_gew"),  QStringLiteral("cb_hvausscheid"),
                                QStringLiteral("cb_antragnr")};
// Field names expected after the last row of the table, in this order, closing the field list.
const QStringList kFinalFields{QStringLiteral("erlaeuterungen"), QStringLiteral("schnellstmoeglich_check"),
                               QStringLiteral("bis_zum_datum"),  QStringLiteral("anschrift"),
                               QStringLiteral("ort_1"),          QStringLiteral("datum_1"),
                               QStringLiteral("unterschrift_1"), QStringLiteral("anmerkungen"),
                               QStringLiteral("ort_2"),          QStringLiteral("datum_2"),
                               QStringLiteral("unterschrift_2")};

// Empty rows: four fields a row, numbered on.
QStringList emptyRowFields(int first, int rows)
{
    // Each row's four fields, in this order; empty rows have one "eintritt" field, while filled
    // rows split it into "_dm" and "_y".
    static const char* const prefixes[] = {"vorname", "name", "eintritt", "grund"};
    QStringList names;
    // Numbering runs on across rows, not per row: emptyRowFields(0, 12) gives vorname_0, name_1,
    // eintritt_2, grund_3 up to grund_47, and emptyRowFields(52, 11) ends at grund_95.
    for (int n = first; n < first + rows * 4; ++n)
        names << QString::fromLatin1(prefixes[(n - first) % 4]) + QLatin1Char('_') + QString::number(n);
    return names;
}

// Adds a helper that creates members whose entry date, and therefore jubilee day, is the point of
// each test.
class JubileeExport : public ExportDocumentsTest {
protected:
    // Every member gets the first name "Vorname", and mode defaults to "og"; "lf" members are the
    // ones the election-unit data mode should pick up.
    void addJubilar(const QString& number, const QString& last, const QDate& entry,
                    const std::function<void(MemberChanges&)>& more = {}, const QString& mode = QStringLiteral("og"))
    {
        addMember(number, last, QStringLiteral("Vorname"), [&](MemberChanges& m) {
            m.entryDate = localDate(entry.year(), entry.month(), entry.day());
            // Runs after the entry date is set, so a caller's changes come on top of it and could
            // even replace it.
            if (more)
                more(m);
        }, mode);
    }
};

} // namespace

// Switches the default locale to US English, so German month names can only come from the export
// itself.
TEST_F(JubileeExport, ListHasOneTablePerMonthInGermanWhateverTheLocale)
{
    // Keeps the previous default so it can be restored right after the export, before any
    // expectation runs.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A private email only: the expected contact cell for this member is empty, so the PDF list
    // does not show private email.
    addJubilar(QStringLiteral("1"), QStringLiteral("Januar"), QDate(2000, 1, 15),
               [](MemberChanges& m) { m.emailPrivate = QStringLiteral("nur@privat.example.org"); });
    addJubilar(QStringLiteral("2"), QStringLiteral("Schalt"), QDate(2000, 2, 29));
    // Entry in 1975 gives 50 years in 2025; the private phone is the contact shown.
    addJubilar(QStringLiteral("3"), QStringLiteral("Maerz"), QDate(1975, 3, 20),
               [](MemberChanges& m) { m.phonePrivate = QStringLiteral("0561 3"); });
    // Entry in 2001 is only 24 years in 2025, so this member must not appear.
    addJubilar(QStringLiteral("4"), QStringLiteral("Kein"), QDate(2001, 3, 20));
    // An "lf" member with 25 years in 2025, left out because the export asks for the local group.
    addJubilar(QStringLiteral("5"), QStringLiteral("Wahlbetrieb"), QDate(2000, 5, 1), {}, QStringLiteral("lf"));

    ReportingTask task;
    service.exportJubileesToPdf(2025, DataMode::localGroup, task);
    QLocale::setDefault(before);
    const QStringList texts = task.allTexts();
    // The first two texts are the title with the year and the creation line; the table texts
    // follow from index 2.
    EXPECT_EQ(texts.mid(0, 2), (QStringList{QStringLiteral("Jubilare 2025"), QStringLiteral("Erstellt am: 14.03.2025")}));
    // January, then March: the entry of 29 February 2000 has its day on 1 March.
    EXPECT_EQ(texts.mid(2), (QStringList{QStringLiteral("Januar"), QStringLiteral("Name"), QStringLiteral("Jubiläum"),
                                         QStringLiteral("Jahre"), QStringLiteral("Kontakt"), QStringLiteral("Vorname Januar"),
                                         QStringLiteral("15.01.2025"), QStringLiteral("25"), QString(),
                                         QStringLiteral("März"), QStringLiteral("Name"), QStringLiteral("Jubiläum"),
                                         QStringLiteral("Jahre"), QStringLiteral("Kontakt"), QStringLiteral("Vorname Schalt"),
                                         QStringLiteral("01.03.2025"), QStringLiteral("25"), QString(),
                                         QStringLiteral("Vorname Maerz"), QStringLiteral("20.03.2025"), QStringLiteral("50"),
                                         QStringLiteral("0561 3"), QStringLiteral("Zusammenfassung: 3 Jubilare in 2025")}));

    // In 2031 the only election-unit member ("lf", entry 2000) has 31 years, so the list falls
    // back to its message.
    ReportingTask none;
    service.exportJubileesToPdf(2031, DataMode::electionUnit, none);
    EXPECT_EQ(none.allTexts().mid(2), QStringList{QStringLiteral("Keine Jubilare in diesem Jahr.")});
}

TEST_F(JubileeExport, WorkbookHoldsTheYearsAsNumbersAndFollowsTheModeGiven)
{
    // This member has a private email but no phone, so in the workbook Telefon stays empty while
    // Email is filled.
    addJubilar(QStringLiteral("1"), QStringLiteral("Ortsgruppe"), QDate(2000, 1, 15),
               [](MemberChanges& m) { m.emailPrivate = QStringLiteral("p@example.org"); });
    // Entry 1985 gives 40 years in 2025; it belongs to the election unit only.
    addJubilar(QStringLiteral("2"), QStringLiteral("Wahlbetrieb"), QDate(1985, 7, 1), [](MemberChanges& m) {
        m.mobilePrivate = QStringLiteral("0170 2");
        m.emailAih = QStringLiteral("a@aih.example.org");
    }, QStringLiteral("lf"));

    // Header row plus one data row: the "lf" member is left out in local-group mode.
    const SheetRows og = readFirstSheet(service.exportJubileesToExcel(2025, DataMode::localGroup));
    EXPECT_EQ(og.name, QStringLiteral("Jubilare 2025"));
    ASSERT_EQ(og.rows.size(), 2);
    EXPECT_EQ(og.rows[0], (QStringList{QStringLiteral("Monat"), QStringLiteral("Vorname"), QStringLiteral("Nachname"),
                                       QStringLiteral("Jahre"), QStringLiteral("Jubiläum am"),
                                       QStringLiteral("Eintrittsdatum"), QStringLiteral("Telefon"), QStringLiteral("Email")}));
    EXPECT_EQ(og.rows[1], (QStringList{QStringLiteral("Januar"), QStringLiteral("Vorname"), QStringLiteral("Ortsgruppe"),
                                       QStringLiteral("25"), QStringLiteral("15.01.2025"), QStringLiteral("15.01.2000"),
                                       QString(), QStringLiteral("p@example.org")}));
    // Column 3 (Jahre) is written as a numeric cell, while the jubilee date in column 4 is text.
    EXPECT_EQ(og.types[1][3], XlsxValueType::Number);
    EXPECT_EQ(og.types[1][4], XlsxValueType::Text) << "dates stay text";

    // The election unit's jubilees when the card shows the election unit.
    const SheetRows wb = readFirstSheet(service.exportJubileesToExcel(2025, DataMode::electionUnit));
    // Here the single data row is the "lf" member, and the "og" member is left out.
    ASSERT_EQ(wb.rows.size(), 2);
    EXPECT_EQ(wb.rows[1].mid(2, 2), (QStringList{QStringLiteral("Wahlbetrieb"), QStringLiteral("40")}));
    // Telefon comes from the mobile number and Email from the AIH address when those are the
    // values set.
    EXPECT_EQ(wb.rows[1].mid(6), (QStringList{QStringLiteral("0170 2"), QStringLiteral("a@aih.example.org")}));
}

TEST_F(JubileeExport, Formblatt21FieldsOfAnEmptyPeriod)
{
    ReportingTask task;
    // The first string ends up in "bezirk" and the third in "ortsgruppe", as the checks below
    // show.
    service.exportFormblatt21Pdf({QStringLiteral("Nord"), QDate(2025, 1, 1), QStringLiteral("Kassel"), QDate(2025, 12, 31),
                                  DataMode::localGroup},
                                 task);
    // With no jubilees at all the form still has two pages.
    EXPECT_EQ(task.report.pageCount, 2);
    const QStringList head{QStringLiteral("ortsgruppe"), QStringLiteral("bezirk")};
    // Office fields, then the head, then twelve empty rows numbered 0 to 47, then the closing
    // fields.
    EXPECT_EQ(task.fieldNames(), kOfficeFields + head + emptyRowFields(0, 12) + kFinalFields);
    EXPECT_EQ(task.field(QStringLiteral("ortsgruppe"))->value, QStringLiteral("Kassel"));
    EXPECT_EQ(task.field(QStringLiteral("bezirk"))->value, QStringLiteral("Nord"));
    // The large fields take several lines, with their limits.
    for (const auto& [name, limit] : {std::pair{"erlaeuterungen", 1000}, {"anschrift", 500}, {"anmerkungen", 1000}}) {
        const pdf::TextField* field = task.field(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->multiLine) << name;
        EXPECT_EQ(field->maxLength, limit) << name;
    }
    // Table cells stay single-line, unlike the three large fields.
    EXPECT_FALSE(task.field(QStringLiteral("grund_3"))->multiLine);
    // Every page, including the last, ends with these two footer texts.
    for (const QStringList& page : task.report.pageTexts)
        EXPECT_EQ(page.mid(page.size() - 2), (QStringList{QStringLiteral("Stand: Dezember 2018"),
                                                          QStringLiteral("Antrag QLV-Ehrennadeln-Urkunden")}));
}

// Member i enters on month 1 + i % 12 and day 1 + i, so Nr00 is on 1 January, Nr12 on 13 January,
// and Nr11 on 12 December is latest.
TEST_F(JubileeExport, Formblatt21ContinuesTheNumberingOnItsSecondPage)
{
    // Thirteen standard jubilees in 2025, and members the form leaves out.
    for (int i = 0; i < 13; ++i)
        addJubilar(QString::number(100 + i), QStringLiteral("Nr%1").arg(i, 2, 10, QLatin1Char('0')),
                   QDate(2000, 1 + i % 12, 1 + i));
    // 30 years in 2025; the custom jubilee year set below makes it a jubilee, yet the form must
    // still skip it.
    addJubilar(QStringLiteral("200"), QStringLiteral("Dreissig"), QDate(1995, 6, 1));
    // 40 years in 2025, but an election-unit member, so absent from the local-group form.
    addJubilar(QStringLiteral("201"), QStringLiteral("Wahlbetrieb"), QDate(1985, 4, 1), {}, QStringLiteral("lf"));
    SettingsChanges extra;
    extra.jubileeCustomYear = 30;
    db->updateSettings(extra);

    ReportingTask task;
    service.exportFormblatt21Pdf({{}, QDate(2025, 1, 1), {}, QDate(2025, 12, 31), DataMode::localGroup}, task);
    // Thirteen rows need a second data page: three pages against two for the empty form.
    EXPECT_EQ(task.report.pageCount, 3);
    const QStringList names = task.fieldNames();
    // Page 2: the thirteenth jubilee in row 1 (numbers 48 to 51), then eleven empty rows.
    const qsizetype second = names.indexOf(QStringLiteral("vorname_48"));
    ASSERT_GT(second, 0);
    EXPECT_EQ(names.mid(second, 5), (QStringList{QStringLiteral("vorname_48"), QStringLiteral("name_49"),
                                                 QStringLiteral("eintritt_50_dm"), QStringLiteral("eintritt_50_y"),
                                                 QStringLiteral("grund_51")}));
    // Eleven empty rows of four fields each give 44 names, numbered 52 to 95.
    EXPECT_EQ(names.mid(second + 5, 44), emptyRowFields(52, 11));
    // Sorted by jubilee date, Nr11 (12 December) is the thirteenth row.
    EXPECT_EQ(task.field(QStringLiteral("name_49"))->value, QStringLiteral("Nr11")) << "the latest date comes last";
    // The first row (Nr00, entry 1 January 2000) splits the entry date into day.month. and year.
    EXPECT_EQ(task.field(QStringLiteral("eintritt_2_dm"))->value, QStringLiteral("01.01."));
    EXPECT_EQ(task.field(QStringLiteral("eintritt_2_y"))->value, QStringLiteral("2000"));
    EXPECT_EQ(task.field(QStringLiteral("grund_3"))->value, QStringLiteral("QLV-Mitgliedschaft 25 Jahre"));
    // The first rows of page 1 and page 2 both carry the first name.
    for (const pdf::TextField* field : {task.field(QStringLiteral("vorname_0")), task.field(QStringLiteral("vorname_48"))})
        EXPECT_EQ(field->value, QStringLiteral("Vorname"));
    // Only the first data page has the header row.
    EXPECT_TRUE(task.report.pageTexts[0].contains(QStringLiteral("Grund der Verleihung*")));
    EXPECT_FALSE(task.report.pageTexts[1].contains(QStringLiteral("Grund der Verleihung*")));
    // No placed field holds either left-out member's last name.
    for (const pdf::PlacedField& field : task.report.fields) {
        EXPECT_NE(field.field.value, QStringLiteral("Dreissig")) << "30 years is no standard jubilee";
        EXPECT_NE(field.field.value, QStringLiteral("Wahlbetrieb")) << "the form lists the mode given";
    }
}

TEST_F(JubileeExport, Formblatt21PeriodAcrossTheYearAndTheElectionUnit)
{
    // Entry on 31 January 1986 gives 40 years on 31 January 2026, the period's last day.
    addJubilar(QStringLiteral("1"), QStringLiteral("Januar"), QDate(1986, 1, 31));
    // 40 years on 31 October 2025, one day before the period starts.
    addJubilar(QStringLiteral("2"), QStringLiteral("Oktober"), QDate(1985, 10, 31));
    // 25 years on 1 November 2025, the period's first day, so it takes row 0.
    addJubilar(QStringLiteral("3"), QStringLiteral("November"), QDate(2000, 11, 1));
    // 25 years on 1 February 2026, one day after the period ends.
    addJubilar(QStringLiteral("4"), QStringLiteral("Februar"), QDate(2001, 2, 1));
    addJubilar(QStringLiteral("5"), QStringLiteral("Wahl"), QDate(1986, 1, 5), {}, QStringLiteral("lf"));

    ReportingTask task;
    // The period crosses the year, so jubilees in 2025 and 2026 are listed together.
    service.exportFormblatt21Pdf({{}, QDate(2025, 11, 1), {}, QDate(2026, 1, 31), DataMode::localGroup}, task);
    // Row fields are name_1, name_5, name_9 for rows 0, 1 and 2: November first, then Januar, and
    // row 2 stays empty.
    EXPECT_EQ(task.field(QStringLiteral("name_1"))->value, QStringLiteral("November"));
    EXPECT_EQ(task.field(QStringLiteral("name_5"))->value, QStringLiteral("Januar"));
    EXPECT_EQ(task.field(QStringLiteral("grund_7"))->value, QStringLiteral("QLV-Mitgliedschaft 40 Jahre"));
    EXPECT_EQ(task.field(QStringLiteral("name_9"))->value, QString()) << "October lies before, February after the period";

    ReportingTask wb;
    // Only the "lf" member (40 years on 5 January 2026) is listed; the "og" member with 40 years
    // in 2026 is not.
    service.exportFormblatt21Pdf({{}, QDate(2026, 1, 1), {}, QDate(2026, 12, 31), DataMode::electionUnit}, wb);
    EXPECT_EQ(wb.field(QStringLiteral("name_1"))->value, QStringLiteral("Wahl"));
    EXPECT_EQ(wb.field(QStringLiteral("grund_3"))->value, QStringLiteral("QLV-Mitgliedschaft 40 Jahre"));
}
