// Naming and saving export files: the slug rule, the three outcomes of a save with the
// fake save dialog, the password step, and the dates every exporter prints.

#include "core/clock.h"
#include "core/exceptions.h"
#include "domain/export/export_filename.h"
#include "domain/export/export_service.h"
#include "domain/export/exporter_base.h"
#include "export/export_test_support.h"
#include "domain/providers/providers.h"
#include "formats/office_crypto.h"
#include "presentation/export/providers/export_providers.h"
#include "support/fake_platform.h"
#include "support/temp_database.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::testing;

namespace {

// Handed to buildExportFilename as the day, so the expected names end in 2025-03-14 whatever day
// the test runs.
const QDate kMarch14(2025, 3, 14);

// One row of the slug table: extension, base name, optional mode, filter texts and the file name
// expected.
struct SlugCase {
    const char* extension;
    const char* base;
    // nullopt and an empty string are both tested; either leaves no mode part in the name.
    std::optional<const char*> mode;
    std::vector<const char*> filters;
    const char* expected;
};

class ExportFilename : public ::testing::TestWithParam<SlugCase> {};

// qWaitFor keeps the event loop running while the save's dialogs and steps proceed, for up to 20
// seconds; result() then returns the outcome, blocking if it is still not there.
SaveOutcome waitFor(QFuture<SaveOutcome> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20000));
    return future.result();
}

// A file that cannot be opened reads as an empty array, so a missing file fails any comparison
// with expected content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shown screen to save from, and the fake platform with its folders.
class Saving : public ::testing::Test {
protected:
    // The save code treats a hidden or deleted widget as a closed screen and cancels, so the
    // screen is shown and waited on until exposed before any test saves from it.
    void SetUp() override
    {
        screen.resize(300, 200);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    // Paths are made under the fake platform's root so nothing lands outside it.
    QString target(const QString& name) const { return QDir(fakes.rootDir()).filePath(name); }
    // The folder a failed save falls back to, as the tests below find it.
    QString downloads() const { return QDir(fakes.rootDir()).filePath(QStringLiteral("Downloads")); }

    FakePlatform fakes;
    QWidget screen;
    // No services are given; the save methods used here need none.
    ExportService service{nullptr, nullptr, nullptr, nullptr};
};

// Downloads folders that are missing.
class NoDownloads final : public platform::Directories {
public:
    explicit NoDownloads(QString root) : m_root(std::move(root)) {}
    QString documentsDir() override { return m_root; }
    QString tempDir() override { return m_root; }
    QString downloadsDir() override { return QDir(m_root).filePath(QStringLiteral("fehlt")); }

private:
    QString m_root;
};

} // namespace

TEST_P(ExportFilename, FollowsTheSlugRule)
{
    const SlugCase& c = GetParam();
    QStringList filters;
    for (const char* f : c.filters)
        filters << QString::fromUtf8(f);
    // An absent mode stays nullopt rather than becoming an empty string, so both variants reach
    // buildExportFilename as written.
    const std::optional<QString> mode = c.mode ? std::optional<QString>(QString::fromUtf8(*c.mode)) : std::nullopt;
    EXPECT_EQ(buildExportFilename(QString::fromUtf8(c.extension), QString::fromUtf8(c.base), mode, filters, kMarch14),
              QString::fromUtf8(c.expected));
}

// The rule as the cases show it: lower case, ß to ss, ä, ö, ü to ae, oe, ue, every run of other
// characters one underscore, trimmed at both ends, and empty modes and filters dropped. "Straße &
// Bahnhof Süd" gives strasse_bahnhof_sued, "Café Crème" gives caf_cr_me since é and è are not
// transliterated, and the non-ASCII bytes between a and b collapse to one underscore.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFilename,
    ::testing::Values(
        SlugCase{"xlsx", "mitglieder", "og", {"Straße & Bahnhof Süd"}, "mitglieder_og_strasse_bahnhof_sued_2025-03-14.xlsx"},
        SlugCase{"pdf", "kassenpruefer", std::nullopt, {}, "kassenpruefer_2025-03-14.pdf"},
        SlugCase{"xlsx", "Jugend", "wb", {"unter25"}, "jugend_wb_unter25_2025-03-14.xlsx"},
        SlugCase{"xlsx", "sbv", "", {}, "sbv_2025-03-14.xlsx"},
        SlugCase{"pdf", "mitglieder", "og", {"-", "  "}, "mitglieder_og_2025-03-14.pdf"},
        SlugCase{"xlsx", "  Mühlen-Straße  ", std::nullopt, {}, "muehlen_strasse_2025-03-14.xlsx"},
        SlugCase{"xlsx", "ÄRZTE", std::nullopt, {"Öl & Über"}, "aerzte_oel_ueber_2025-03-14.xlsx"},
        SlugCase{"pdf", "jubilare", std::nullopt, {"2025", "Café Crème"}, "jubilare_2025_caf_cr_me_2025-03-14.pdf"},
        SlugCase{"xlsx", "a\xF0\x9F\x98\x80" "b", std::nullopt, {"__x__"}, "a_b_x_2025-03-14.xlsx"}));

// Without a date argument the name takes today from the overridden clock; 23:59 on 31 December
// still gives that day.
TEST(ExportFilenameDate, TodayComesFromTheClock)
{
    FixedClock clock(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
    ScopedClockOverride use(clock);
    EXPECT_EQ(buildExportFilename(QStringLiteral("pdf"), QStringLiteral("vorstand")), QStringLiteral("vorstand_2024-12-31.pdf"));
}

// The default locale and LANG are set to C, so German month names and dd.MM.yyyy output must come
// from the exporter's own formats; the default locale is restored at the end.
TEST(ExporterBaseDates, GermanMonthsAndPointedDatesWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    qputenv("LANG", "C");
    const ExporterBase base;
    const QStringList months{QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
                             QStringLiteral("April"),  QStringLiteral("Mai"),     QStringLiteral("Juni"),
                             QStringLiteral("Juli"),   QStringLiteral("August"),  QStringLiteral("September"),
                             QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(base.monthFormat.format(QDate(2025, m, 10)), months[m - 1]);
    EXPECT_EQ(base.dateFormat.format(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(base.dateFormat.format(QDateTime(QDate(1985, 4, 1), QTime(0, 0))), QStringLiteral("01.04.1985"));
    // An invalid date-time formats to an empty string.
    EXPECT_EQ(base.dateFormat.format(QDateTime()), QString());
    QLocale::setDefault(before);
}

TEST(ExporterBaseFonts, ThemeUsesRobotoAndNeedAppearancesIsASwitch)
{
    EXPECT_EQ(ExporterBase::pdfTheme().fontFamily, QStringLiteral("Roboto"));
    // Regular and bold fonts must both be cached once the theme has been read.
    EXPECT_TRUE(ExporterBase::hasCachedFont());
    EXPECT_TRUE(ExporterBase::hasCachedBoldFont());
    pdf::Document doc;
    // This sets the flag that the preset-values test turns off again in the written bytes.
    ExporterBase::enableNeedAppearances(doc);
    EXPECT_TRUE(doc.needAppearances);
    // List sections are landscape; of the margins, the left and bottom ones are checked.
    pdf::Section& section = ExporterBase::addListSection(doc, {pdf::text(QStringLiteral("Kopf"))});
    EXPECT_EQ(section.frame.orientation, pdf::Orientation::landscape);
    EXPECT_NEAR(section.frame.margins.left(), 56.69, 0.01);
    EXPECT_NEAR(section.frame.margins.bottom(), 56.69, 0.01);
}

// With the database overridden by a temporary one, reading the provider twice must return the same
// service instance.
TEST(ExportServiceProvider, GivesOneServiceForTheScreens)
{
    TempDatabase db;
    state::ProviderContainer container;
    container.overrideWithValue(databaseProvider, db.database());
    const auto service = container.read(exportServiceProvider);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(container.read(exportServiceProvider), service);
}

TEST_F(Saving, ChosenPathIsWrittenWhole)
{
    // The fake dialog answers with a path in an existing folder, so the bytes go straight there.
    fakes.fileDialogs.answerWith(target(QStringLiteral("liste.pdf")));
    const SaveOutcome outcome = waitFor(service.savePdfFile(&screen, "%PDF-1.4 x", QStringLiteral("vorstand_2025-03-14.pdf")));
    ASSERT_EQ(outcome.status, SaveStatus::saved);
    EXPECT_EQ(outcome.path, target(QStringLiteral("liste.pdf")));
    EXPECT_FALSE(outcome.inDownloads);
    EXPECT_EQ(readFile(outcome.path), QByteArray("%PDF-1.4 x"));
    // Exactly one dialog request, proposing the name passed in and offering only a PDF filter.
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 1);
    EXPECT_EQ(fakes.fileDialogs.requests[0].suggestedName, QStringLiteral("vorstand_2025-03-14.pdf"));
    EXPECT_EQ(fakes.fileDialogs.requests[0].filters,
              QList<platform::FileFilter>({{QStringLiteral("PDF-Dokument"), {QStringLiteral("pdf")}}}));
}

TEST_F(Saving, CancelledDialogWritesNothing)
{
    // A cancelled dialog ends as cancelled with no fallback write.
    fakes.fileDialogs.answerCancelled();
    const SaveOutcome outcome = waitFor(service.savePdfFile(&screen, "x", QStringLiteral("a.pdf")));
    EXPECT_EQ(outcome.status, SaveStatus::cancelled);
    EXPECT_TRUE(QDir(downloads()).isEmpty());
}

// The two existing names are taken, so the fallback counts on to _2; its name comes from the
// suggested name, not from the refused liste.xlsx.
TEST_F(Saving, FailedWriteGoesToDownloadsUnderAFreeName)
{
    QDir(downloads()).mkpath(QStringLiteral("."));
    writeFile(QDir(downloads()).filePath(QStringLiteral("mitglieder_og_2025-03-14.xlsx")), "alt");
    writeFile(QDir(downloads()).filePath(QStringLiteral("mitglieder_og_2025-03-14_1.xlsx")), "alt");
    // The chosen folder does not exist, so writing there fails and the save falls back to
    // Downloads.
    fakes.fileDialogs.answerWith(target(QStringLiteral("gibt/es/nicht/liste.xlsx")));
    const SaveOutcome outcome = waitFor(FileShareUtils::saveOrShare(&screen, "neu", QStringLiteral("mitglieder_og_2025-03-14.xlsx")));
    ASSERT_EQ(outcome.status, SaveStatus::saved);
    EXPECT_TRUE(outcome.inDownloads);
    EXPECT_EQ(outcome.refusedPlace, target(QStringLiteral("gibt/es/nicht/liste.xlsx")));
    EXPECT_EQ(QFileInfo(outcome.path).fileName(), QStringLiteral("mitglieder_og_2025-03-14_2.xlsx"));
    EXPECT_EQ(readFile(outcome.path), QByteArray("neu"));
    EXPECT_EQ(readFile(QDir(downloads()).filePath(QStringLiteral("mitglieder_og_2025-03-14.xlsx"))), QByteArray("alt"));
}

// Several files in a row (a delegation export, say) go to one folder: the dialog
// proposes the folder of the last file saved, with the name proposed for this one. A
// file that went to the downloads folder instead does not move it.
TEST_F(Saving, TheSaveDialogOpensInTheFolderLastSavedTo)
{
    ASSERT_TRUE(QDir(fakes.rootDir()).mkpath(QStringLiteral("Anruflisten")));
    const QString folder = target(QStringLiteral("Anruflisten"));
    fakes.fileDialogs.answerWith(QDir(folder).filePath(QStringLiteral("anna.json")));
    ASSERT_TRUE(waitFor(FileShareUtils::saveOrShare(&screen, "1", QStringLiteral("anrufliste_anna.json"))).isSaved());

    QDir(downloads()).mkpath(QStringLiteral("."));
    // This folder is missing, so the second file goes to Downloads.
    fakes.fileDialogs.answerWith(target(QStringLiteral("gibt/es/nicht/bernd.json")));
    EXPECT_TRUE(waitFor(FileShareUtils::saveOrShare(&screen, "2", QStringLiteral("anrufliste_bernd.json"))).inDownloads);

    fakes.fileDialogs.answerWith(QDir(folder).filePath(QStringLiteral("clara.xlsx")));
    ASSERT_TRUE(waitFor(FileShareUtils::saveOrShare(&screen, "3", QStringLiteral("anrufliste_clara.xlsx"))).isSaved());

    // The first request proposes only the name; after the save into Anruflisten, later requests
    // propose that folder joined with the new name, and the fallback into Downloads leaves the
    // remembered folder as it was.
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 3);
    EXPECT_EQ(fakes.fileDialogs.requests[0].suggestedName, QStringLiteral("anrufliste_anna.json"));
    EXPECT_EQ(fakes.fileDialogs.requests[1].suggestedName, QDir(folder).filePath(QStringLiteral("anrufliste_bernd.json")));
    EXPECT_EQ(fakes.fileDialogs.requests[2].suggestedName, QDir(folder).filePath(QStringLiteral("anrufliste_clara.xlsx")));
}

TEST_F(Saving, DialogThatCannotBeShownFallsBackToDownloads)
{
    // A failure text makes the fake save dialog unable to show; the save then goes to Downloads
    // under the suggested name, free there, so without a numbered suffix.
    fakes.fileDialogs.saveDialogFailure = QStringLiteral("Kein Dialog");
    const SaveOutcome outcome = waitFor(FileShareUtils::saveOrShare(&screen, "neu", QStringLiteral("kassenpruefer_2025-03-14.pdf")));
    ASSERT_EQ(outcome.status, SaveStatus::saved);
    EXPECT_EQ(outcome.path, QDir(downloads()).filePath(QStringLiteral("kassenpruefer_2025-03-14.pdf")));
}

TEST_F(Saving, WriteFailureWithoutDownloadsIsAFailureNotACancel)
{
    // Replaces the fake platform's folders for this test with ones whose downloads folder is
    // missing.
    platform::Platform::registerDirectories(std::make_unique<NoDownloads>(fakes.rootDir()));
    fakes.fileDialogs.answerWith(target(QStringLiteral("gibt/es/nicht/liste.xlsx")));
    const SaveOutcome outcome = waitFor(FileShareUtils::saveOrShare(&screen, "neu", QStringLiteral("liste.xlsx")));
    // With both the chosen place and the fallback unusable the outcome is failed, not cancelled,
    // and the missing downloads folder is not created.
    EXPECT_EQ(outcome.status, SaveStatus::failed);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Die Datei konnte nicht gespeichert werden"))) << outcome.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(fakes.rootDir()).filePath(QStringLiteral("fehlt"))));
}

TEST_F(Saving, EmptyBytesAreRefusedBeforeAnyDialog)
{
    // Empty data fail before any dialog is requested.
    const SaveOutcome outcome = waitFor(FileShareUtils::saveOrShare(&screen, QByteArray(), QStringLiteral("leer.xlsx")));
    EXPECT_EQ(outcome.status, SaveStatus::failed);
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
}

TEST_F(Saving, AddedExtensionNeverReplacesAFileUnasked)
{
    const QString existing = target(QStringLiteral("bericht.pdf"));
    writeFile(existing, "wichtig");
    // The user typed "bericht" and declines replacing "bericht.pdf"; asked again, cancels.
    fakes.fileDialogs.answerWith(target(QStringLiteral("bericht")));
    // Answers are queued in order: the first dialog returns bericht, the second is cancelled; the
    // single confirm answer declines.
    fakes.fileDialogs.answerCancelled();
    fakes.messageBoxes.confirmAnswers = {false};
    // The missing extension is added from the suggested a.pdf, which hits the existing
    // bericht.pdf; declining reopens the dialog on that full path, and the cancel there leaves the
    // old content.
    EXPECT_EQ(waitFor(FileShareUtils::saveOrShare(&screen, "neu", QStringLiteral("a.pdf"))).status, SaveStatus::cancelled);
    EXPECT_EQ(readFile(existing), QByteArray("wichtig"));
    ASSERT_EQ(fakes.messageBoxes.questions.size(), 1);
    EXPECT_EQ(fakes.messageBoxes.questions[0].title, QStringLiteral("Datei ersetzen?"));
    EXPECT_TRUE(fakes.messageBoxes.questions[0].text.contains(QStringLiteral("bericht.pdf")));
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 2);
    EXPECT_EQ(fakes.fileDialogs.requests[1].suggestedName, existing) << "the dialog opens again on that name";

    // Agreeing replaces it.
    fakes.fileDialogs.answerWith(target(QStringLiteral("bericht")));
    fakes.messageBoxes.confirmAnswers = {true};
    // Agreeing writes over the file at exactly the existing path.
    const SaveOutcome outcome = waitFor(FileShareUtils::saveOrShare(&screen, "neu", QStringLiteral("a.pdf")));
    EXPECT_EQ(outcome.path, existing);
    EXPECT_EQ(readFile(existing), QByteArray("neu"));
}

TEST_F(Saving, WorkbookWithoutPasswordIsSavedAsItIs)
{
    fakes.fileDialogs.answerWith(target(QStringLiteral("liste.xlsx")));
    // A callback returning an empty string means no password: the bytes are written unchanged.
    const SaveOutcome outcome = waitFor(
        service.saveExcelFile(&screen, "PK-bytes", QStringLiteral("liste.xlsx"), [](QWidget*) { return QString(); }));
    ASSERT_EQ(outcome.status, SaveStatus::saved);
    EXPECT_EQ(readFile(outcome.path), QByteArray("PK-bytes"));
}

TEST_F(Saving, PasswordCancelledOrOnlyBlanksWritesNothing)
{
    // An empty optional means the password prompt was cancelled, while blanks only are refused
    // with a message; both end before the file dialog, so the password step comes first.
    EXPECT_EQ(waitFor(service.saveExcelFile(&screen, "PK", QStringLiteral("a.xlsx"),
                                            [](QWidget*) { return std::optional<QString>(); }))
                  .status,
              SaveStatus::cancelled);
    const SaveOutcome blanks = waitFor(
        service.saveExcelFile(&screen, "PK", QStringLiteral("a.xlsx"), [](QWidget*) { return QStringLiteral("   "); }));
    EXPECT_EQ(blanks.status, SaveStatus::failed);
    EXPECT_EQ(blanks.message, QStringLiteral("Das Passwort darf nicht nur aus Leerzeichen bestehen."));
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
}

TEST_F(Saving, PasswordIsUsedAsTypedAndTheWorkbookEncrypted)
{
    fakes.fileDialogs.answerWith(target(QStringLiteral("geheim.xlsx")));
    // A one-column, one-row workbook keeps the encryption input small.
    const QByteArray workbook = ExporterBase::writeWorkbook(QStringLiteral("Liste"), {QStringLiteral("Nr.")},
                                                            QColor(0x4C, 0xAF, 0x50), 1,
                                                            [](qsizetype) { return QList<WorkbookValue>{1.0}; });
    // The password keeps its spaces: decrypting with " Geheim " gives the workbook back byte for
    // byte, while the trimmed "Geheim" throws ImportException.
    const SaveOutcome outcome = waitFor(service.saveExcelFile(&screen, workbook, QStringLiteral("geheim.xlsx"),
                                                              [](QWidget*) { return QStringLiteral(" Geheim "); }));
    ASSERT_EQ(outcome.status, SaveStatus::saved);
    const QByteArray written = readFile(outcome.path);
    EXPECT_TRUE(isEncryptedOfficeFile(written));
    EXPECT_EQ(decryptOfficeFile(written, QStringLiteral(" Geheim ")), workbook);
    EXPECT_THROW(decryptOfficeFile(written, QStringLiteral("Geheim")), ImportException);
}

TEST_F(Saving, ScreenClosedWhileThePasswordWasAskedSavesNothing)
{
    // Hiding the screen inside the password callback makes the save stop as cancelled before any
    // file dialog.
    const SaveOutcome outcome = waitFor(service.saveExcelFile(&screen, "PK", QStringLiteral("a.xlsx"), [](QWidget* context) {
        context->hide();
        return QString();
    }));
    EXPECT_EQ(outcome.status, SaveStatus::cancelled);
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
}

TEST_F(Saving, ScreenClosedDuringEncryptionSavesNothing)
{
    // Allocated on the heap so it can be deleted while the save, already started, is still
    // running.
    auto* closing = new QWidget;
    closing->show();
    QFuture<SaveOutcome> future = service.saveExcelFile(closing, "PK", QStringLiteral("a.xlsx"),
                                                        [](QWidget*) { return QStringLiteral("Geheim"); });
    // Deleted right after the call returns: the future must still finish, as cancelled, and no
    // dialog opens.
    delete closing;
    EXPECT_EQ(waitFor(future).status, SaveStatus::cancelled);
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
}

TEST_F(Saving, WorkbookTooLargeForProtectionIsAFailureWithItsMessage)
{
    // 8 << 20 gives 8 MiB of patterned bytes, refused for password protection with the exporter's
    // own message and no dialog.
    const QByteArray huge = patternedBytes(8 << 20);
    const SaveOutcome outcome = waitFor(service.saveExcelFile(&screen, huge, QStringLiteral("gross.xlsx"),
                                                              [](QWidget*) { return QStringLiteral("Geheim"); }));
    EXPECT_EQ(outcome.status, SaveStatus::failed);
    EXPECT_EQ(outcome.message, ExportException::tooLargeForPassword().message());
    EXPECT_TRUE(fakes.fileDialogs.requests.isEmpty());
}
