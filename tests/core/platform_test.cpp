/*
 * Tests the platform layer: reading and writing whole files, file dialogs answered by a fake, the
 * registry that hands out services, link schemes and launching, vCard contacts handed to a
 * contacts program, the data folders and desktop notifications sent over D-Bus. Most tests build
 * the desktop classes with injected lambdas in place of the system's MIME lookup or file opener,
 * so they need no desktop session. Constructing a FakePlatform registers fake services, which
 * Platform's static accessors then return.
 */
#include "core/exceptions.h"
#include "core/platform/platform.h"
#include "support/fake_platform.h"
#include "support/file_modes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

using namespace tavrel;
using namespace tavrel::platform;
using tavrel::testing::FakePlatform;
using tavrel::testing::fileMode;
using tavrel::testing::UmaskScope;

TEST(FileDialogs, FilterTextListsEveryExtension)
{
    // Each extension becomes "*.ext"; the patterns are joined by spaces inside parentheses after
    // the label.
    const FileFilter filter{QStringLiteral("Excel-Dateien"), {QStringLiteral("xlsx"), QStringLiteral("xls")}};
    EXPECT_EQ(filter.toQtFilter(), QStringLiteral("Excel-Dateien (*.xlsx *.xls)"));
}

TEST(FileDialogs, ReadingAMissingFileFailsInGerman)
{
    try {
        // Only the start of the message is fixed, so the text after it may vary.
        readWholeFile(QStringLiteral("/nonexistent/mitglieder.csv"));
        FAIL() << "no exception";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die Datei konnte nicht gelesen werden")));
    }
}

// Files are read into memory mapped ahead of the read: every size around a page and a
// huge page comes back whole, and a file that states no size is read to its end.
TEST(FileDialogs, ReadsWholeFilesOfEverySize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daten.bin"));
    // Sizes 0, 1, 4095, 4096 and 4097 straddle one 4096-byte page; 2 << 20 is 2097152, so the two
    // larger sizes fall just past 2 MiB and just under 5 MiB.
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(4095), qsizetype(4096), qsizetype(4097),
                                 qsizetype(2 << 20) + 3, qsizetype(5 << 20) - 1}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 4096) & 0xFF);
        writeWholeFile(path, bytes);
        EXPECT_EQ(readWholeFile(path).bytes, bytes) << size;
    }
    // Files under /proc report a size of zero yet have content, so this is the file that states no
    // size.
    const QByteArray status = readWholeFile(QStringLiteral("/proc/self/status")).bytes;
    EXPECT_TRUE(status.startsWith("Name:")) << status.left(40).toStdString();
    // VmRSS comes several lines after the start, so the read must go past the first bytes.
    EXPECT_TRUE(status.contains("\nVmRSS:"));
}

TEST(FileDialogs, FakeAnswersInOrderRecordsRequestsAndSavesBytes)
{
    FakePlatform fakes;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("in.csv"));
    writeWholeFile(source, QByteArray("a;b\n1;2\n"));
    const QString target = dir.filePath(QStringLiteral("out.xlsx"));

    // The queued answers are used one per dialog call, in order: the first open gets the source,
    // the second open is cancelled, and the save gets the target.
    fakes.fileDialogs.answerWith(source);
    fakes.fileDialogs.answerCancelled();
    fakes.fileDialogs.answerWith(target);

    const QList<FileFilter> csv{{QStringLiteral("CSV"), {QStringLiteral("csv")}}};
    // The fake hands back the picked file's name and its content, not only a path.
    auto opened = Platform::fileDialogs().openFile(nullptr, QStringLiteral("CSV wählen"), csv);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->name, QStringLiteral("in.csv"));
    EXPECT_EQ(opened->bytes, QByteArray("a;b\n1;2\n"));

    // A cancelled dialog gives an empty optional, not an exception.
    EXPECT_FALSE(Platform::fileDialogs().openFile(nullptr, QStringLiteral("nochmal"), csv).has_value());

    // The save writes the given bytes to the answered path and returns that path.
    auto saved = Platform::fileDialogs().saveFile(nullptr, QStringLiteral("Speichern"),
                                                  QStringLiteral("liste.xlsx"), {}, QByteArray("xyz"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(readWholeFile(*saved).bytes, QByteArray("xyz"));

    // The cancelled dialog is recorded as well, so there are three requests; the third is the save
    // and keeps its suggested name.
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 3);
    EXPECT_EQ(fakes.fileDialogs.requests[0].title, QStringLiteral("CSV wählen"));
    EXPECT_EQ(fakes.fileDialogs.requests[0].filters, csv);
    EXPECT_EQ(fakes.fileDialogs.requests[2].kind, QStringLiteral("save"));
    EXPECT_EQ(fakes.fileDialogs.requests[2].suggestedName, QStringLiteral("liste.xlsx"));
}

TEST(PlatformRegistry, UnregisteredServiceIsAClearError)
{
    // After reset no service is registered, so the accessors have nothing to return.
    Platform::reset();
    EXPECT_FALSE(Platform::isRegistered());
    // Asking for a service before registration throws std::logic_error instead of returning
    // nothing.
    EXPECT_THROW(Platform::urlLauncher(), std::logic_error);
    // Constructing the fake is enough to register its services.
    FakePlatform fakes;
    EXPECT_TRUE(Platform::isRegistered());
}

struct SchemeCase {
    const char* url;
    const char* scheme;
};

class UrlSchemes : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(UrlSchemes, SchemeIsReadFromTheLinkStart)
{
    EXPECT_EQ(DesktopUrlLauncher::schemeOf(QString::fromUtf8(GetParam().url)),
              QString::fromUtf8(GetParam().scheme));
}

// The scheme comes back lowercased, as "WhatsApp" gives "whatsapp"; a text with no colon, or one
// like "-x:evil" that doesn't start with a letter, has no scheme.
INSTANTIATE_TEST_SUITE_P(Links, UrlSchemes,
                         ::testing::Values(SchemeCase{"tel:+4930123", "tel"},
                                           SchemeCase{"WhatsApp://send?phone=49", "whatsapp"},
                                           SchemeCase{"https://wa.me/49", "https"},
                                           SchemeCase{"sgnl://signal.me/#p/+49", "sgnl"},
                                           SchemeCase{"mailto:?bcc=a%40b.de", "mailto"},
                                           SchemeCase{"no scheme here", ""},
                                           SchemeCase{"-x:evil", ""},
                                           SchemeCase{"", ""}));

TEST(UrlLauncher, CanLaunchAsksTheMimeDatabaseForTheScheme)
{
    QStringList asked;
    // The lambda returns the desktop file of the program for a scheme, or an empty string for
    // none; canLaunch is true only for a non-empty answer.
    DesktopUrlLauncher launcher([&](const QString& scheme) {
        asked << scheme;
        return scheme == QLatin1String("tg") ? QStringLiteral("telegramdesktop.desktop") : QString();
    });
    EXPECT_TRUE(launcher.canLaunch(QStringLiteral("tg://msg?to=+49")));
    EXPECT_FALSE(launcher.canLaunch(QStringLiteral("whatsapp://send")));
    // A text with no scheme is refused without calling the lookup, which is why only two schemes
    // are recorded.
    EXPECT_FALSE(launcher.canLaunch(QStringLiteral("kein link")));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("tg"), QStringLiteral("whatsapp")}));
}

// The program asks for the usual schemes after its first frame; the kept answers serve
// the next checks without asking again.
TEST(UrlLauncher, UsualSchemesAreAskedInTheBackgroundAndTheirAnswersKept)
{
    std::mutex mutex;
    QStringList asked;
    // The lock is needed because askUsualSchemes calls the lookup off this thread while the test
    // reads the list.
    DesktopUrlLauncher launcher([&](const QString& scheme) {
        const std::lock_guard guard(mutex);
        asked << scheme;
        return scheme == QLatin1String("tel") ? QStringLiteral("phone.desktop") : QString();
    });
    const auto askedSoFar = [&] {
        const std::lock_guard guard(mutex);
        return asked;
    };
    // The test polls because the seven questions are asked in the background, one after another in
    // the listed order.
    launcher.askUsualSchemes();
    // One question at a time: when the last has started, the others are answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return askedSoFar().size() == 7; }, 10000)) << askedSoFar().join(u' ').toStdString();
    EXPECT_EQ(askedSoFar(), (QStringList{QStringLiteral("mailto"), QStringLiteral("tel"), QStringLiteral("sms"),
                                         QStringLiteral("whatsapp"), QStringLiteral("tg"), QStringLiteral("sgnl"),
                                         QStringLiteral("https")}));
    EXPECT_TRUE(launcher.canLaunch(QStringLiteral("tel:+4930123")));
    // mailto got an empty answer in the background, and that refusal is kept as well.
    EXPECT_FALSE(launcher.canLaunch(QStringLiteral("mailto:a%40b.de")));
    EXPECT_FALSE(launcher.canLaunch(QStringLiteral("whatsapp://send")));
    // Still seven: the three checks above were answered from the kept results, not by the lookup.
    EXPECT_EQ(askedSoFar().size(), 7);
}

TEST(UrlLauncher, FakeRecordsTheExactStringAndAnswersFromItsTable)
{
    FakePlatform fakes;
    // Schemes missing from canHandle count as launchable, as tel shows; only the inserted false
    // refuses.
    fakes.urlLauncher.canHandle.insert(QStringLiteral("whatsapp"), false);
    EXPECT_FALSE(Platform::urlLauncher().canLaunch(QStringLiteral("whatsapp://send?phone=49")));
    EXPECT_TRUE(Platform::urlLauncher().canLaunch(QStringLiteral("tel:123")));
    // The link is recorded unchanged, percent escapes included, and its mode is stored at the same
    // index in modes.
    Platform::urlLauncher().launch(QStringLiteral("mailto:a%40b.de?subject=Hallo%20Welt"),
                                   LaunchMode::externalApplication);
    EXPECT_EQ(fakes.urlLauncher.launched, QStringList{QStringLiteral("mailto:a%40b.de?subject=Hallo%20Welt")});
    EXPECT_EQ(fakes.urlLauncher.modes.value(0), LaunchMode::externalApplication);
}

// The vCard is version 3.0 with CRLF line ends; semicolons, commas and newlines inside values are
// escaped with a backslash so they can't split fields, and each phone and email label becomes a
// TYPE parameter.
TEST(AddressBook, VCardCarriesLabelsAndEscapesValues)
{
    Contact c;
    c.givenName = QStringLiteral("Jörg");
    c.familyName = QStringLiteral("Müller; Sohn");
    c.phones = {{QStringLiteral("0170 123"), ContactPhone::Label::mobile},
                {QStringLiteral("030 456"), ContactPhone::Label::home}};
    c.emails = {{QStringLiteral("j@privat.de"), ContactEmail::Label::home},
                {QStringLiteral("j@arbeit.de"), ContactEmail::Label::work}};
    c.company = QStringLiteral("Werk, Nord");
    c.note = QStringLiteral("Betrieb: Halle 2\nTor 3");
    const QByteArray expected =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\xc3\xbcller\\; Sohn;J\xc3\xb6rg;;;\r\n"
        "FN:J\xc3\xb6rg M\xc3\xbcller\\; Sohn\r\nTEL;TYPE=CELL:0170 123\r\nTEL;TYPE=HOME,VOICE:030 456\r\n"
        "EMAIL;TYPE=INTERNET,HOME:j@privat.de\r\nEMAIL;TYPE=INTERNET,WORK:j@arbeit.de\r\n"
        "ORG:Werk\\, Nord\r\nNOTE:Betrieb: Halle 2\\nTor 3\r\nEND:VCARD\r\n";
    EXPECT_EQ(toVCard(c), expected);
}

TEST(AddressBook, WithoutAContactsProgramInsertingFails)
{
    QTemporaryDir dir;
    int opened = 0;
    // The first lambda finds no program for any type, so insertContact throws before the second
    // lambda, the opener, is called.
    VCardAddressBook book([](const QString&) { return QString(); },
                          [&](const QString&) { return ++opened, true; }, dir.path());
    // requestPermission still succeeds; the missing program shows only when a contact is inserted.
    EXPECT_TRUE(book.requestPermission());
    EXPECT_THROW(book.insertContact(Contact{}), AppException);
    EXPECT_EQ(opened, 0);
}

namespace {

// An address book with a contacts program that remembers the file handed to it.
VCardAddressBook bookHandingTo(const QString& folder, QString& handed)
{
    // The MIME lookup names a program only for text/vcard; the opener stores the path it receives
    // in handed and reports success, so handed must outlive the returned book.
    return VCardAddressBook(
        [](const QString& mime) { return mime == QLatin1String("text/vcard") ? QStringLiteral("contacts.desktop") : QString(); },
        [&handed](const QString& path) { return handed = path, true; }, folder);
}

} // namespace

TEST(AddressBook, ContactFileIsWrittenWithASafeNameAndHandedOver)
{
    QTemporaryDir dir;
    QString handed;
    VCardAddressBook book = bookHandingTo(dir.path(), handed);
    Contact c;
    // A name made of path parts checks that the file name built from the contact can't leave the
    // folder.
    c.givenName = QStringLiteral("../../etc");
    c.familyName = QStringLiteral("passwd");
    book.insertContact(c);
    ASSERT_FALSE(handed.isEmpty());
    // The file lands in the given folder itself, whatever the name contains.
    EXPECT_EQ(QFileInfo(handed).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_TRUE(handed.endsWith(QStringLiteral(".vcf")));
    EXPECT_EQ(readWholeFile(handed).bytes, toVCard(c));
}

// The vCards hold the member's phone numbers and addresses: the contacts folder in the
// data folder and each file in it are the user's alone, also under the umask 022.
TEST(AddressBook, ContactFilesInTheDataFolderAreTheUsersAlone)
{
    // Under umask 022 a new folder would get 755 and a new file 644, so 700 and 600 show the modes
    // are set explicitly.
    const UmaskScope umask(022);
    FakePlatform platform;
    QString handed;
    // An empty folder makes the book use a contacts folder under the registered platform's
    // documents folder.
    VCardAddressBook book = bookHandingTo(QString(), handed);
    Contact c;
    c.givenName = QStringLiteral("Anna");
    c.familyName = QStringLiteral("Muster");
    book.insertContact(c);
    ASSERT_FALSE(handed.isEmpty());
    EXPECT_EQ(QFileInfo(handed).absolutePath(), QDir(platform.documentsDir()).filePath(QStringLiteral("contacts")));
    EXPECT_EQ(fileMode(QFileInfo(handed).absolutePath()), "700");
    EXPECT_EQ(fileMode(handed), "600");
}

TEST(AddressBook, LongNamesGiveAShortenedFileName)
{
    // A 300-character name once failed with "File name too long".
    QTemporaryDir dir;
    QString handed;
    VCardAddressBook book = bookHandingTo(dir.path(), handed);
    Contact c;
    // 150 characters of two bytes plus 150 of three make 750 bytes of UTF-8, far beyond the usual
    // 255-byte limit for a file name.
    c.givenName = QString(150, QChar(0x00E4));   // ä, two bytes each
    c.familyName = QString(150, QChar(0x4E2D));  // three bytes each
    book.insertContact(c);
    ASSERT_FALSE(handed.isEmpty());
    // The limit applies to encoded bytes, not characters, so the name is measured in UTF-8.
    EXPECT_LT(QFileInfo(handed).fileName().toUtf8().size(), 255);
    EXPECT_EQ(readWholeFile(handed).bytes, toVCard(c)) << "the contact keeps its whole name";
}

TEST(Directories, DocumentsFolderFollowsXdgDataHome)
{
    QTemporaryDir dir;
    // The variable is saved and restored by hand so later tests see the environment unchanged.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    // documentsDir is read while XDG_DATA_HOME points to the temporary folder; it names a Tavrel
    // subfolder there and creates it, as the isDir check shows.
    StandardDirectories dirs;
    const QString documents = dirs.documentsDir();
    if (old.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
    EXPECT_EQ(documents, QDir(dir.path()).filePath(QStringLiteral("Tavrel")));
    EXPECT_TRUE(QFileInfo(documents).isDir());
    EXPECT_FALSE(dirs.tempDir().isEmpty());
    EXPECT_FALSE(dirs.downloadsDir().isEmpty());
}

TEST(Notifications, ScheduleRefusesThePastKeepsOnePerIdAndCancels)
{
    DesktopNotifications notifications;
    const QDateTime later = QDateTime::currentDateTime().addDays(1);
    // A time one second ago counts as past and is refused with an AppException.
    EXPECT_THROW(notifications.schedule({1, QStringLiteral("Geburtstag heute!"), QStringLiteral("x"),
                                         QDateTime::currentDateTime().addSecs(-1)}),
                 AppException);
    notifications.schedule({1, QStringLiteral("Geburtstag heute!"), QStringLiteral("A"), later});
    // Scheduling id 1 again replaces the earlier entry, so pending keeps B and not A, with one
    // entry per id.
    notifications.schedule({1, QStringLiteral("Geburtstag heute!"), QStringLiteral("B"), later});
    notifications.schedule({2, QStringLiteral("Geburtstag heute!"), QStringLiteral("C"), later});
    ASSERT_EQ(notifications.pending().size(), 2);
    EXPECT_EQ(notifications.pending().first().body, QStringLiteral("B"));
    notifications.cancelAll();
    EXPECT_TRUE(notifications.pending().isEmpty());
}

TEST(Notifications, DueReminderLeavesTheScheduleWhenItFires)
{
    DesktopNotifications notifications;
    // Due in 50 ms; qWaitFor turns the event loop so the reminder can fire, and firing removes it
    // from pending.
    notifications.schedule({7, QStringLiteral("Geburtstag heute!"), QStringLiteral("Anna"),
                            QDateTime::currentDateTime().addMSecs(50)});
    EXPECT_EQ(notifications.pending().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notifications.pending().isEmpty(); }, 3000));
}

TEST(Notifications, PermissionIsNeverClaimedWithoutAService)
{
    DesktopNotifications notifications;
    const bool available = DesktopNotifications::serviceAvailable();
    // Without a session bus there can be no service; with one, the service may still be missing,
    // so only this case is fixed.
    if (!QDBusConnection::sessionBus().isConnected()) {
        EXPECT_FALSE(available);
    }
    // requestPermission reports exactly what serviceAvailable found.
    EXPECT_EQ(notifications.requestPermission(), available);
    // Nothing is claimed as shown when no service takes it.
    if (!available) {
        EXPECT_FALSE(notifications.show({999, QStringLiteral("Test-Benachrichtigung"), QStringLiteral("x")}));
    }
}

// What a notification service is told besides title and body: the kind of notice, in
// the vendor form of the freedesktop categories, and its urgency as the byte that the
// freedesktop.org Desktop Notifications standard (org.freedesktop.Notifications) defines.
TEST(Notifications, NotifyCallCarriesCategoryAndUrgencyHints)
{
    NotificationRequest birthday{3, QStringLiteral("Geburtstag heute!"), QStringLiteral("Anna Alt hat heute Geburtstag"),
                                 QDateTime(), QStringLiteral("birthday"), NotificationUrgency::normal};
    // notifyCall only builds the D-Bus message, so its arguments can be checked without sending
    // anything.
    const QDBusMessage call = DesktopNotifications::notifyCall(birthday);
    EXPECT_EQ(call.service(), QStringLiteral("org.freedesktop.Notifications"));
    EXPECT_EQ(call.member(), QStringLiteral("Notify"));
    const QList<QVariant> args = call.arguments();
    // Notify takes eight arguments under the standard: app name, replaced id, icon, summary, body,
    // actions, hints and timeout, so summary and body are the fourth and fifth and hints the
    // seventh.
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args.at(3).toString(), QStringLiteral("Geburtstag heute!"));
    EXPECT_EQ(args.at(4).toString(), QStringLiteral("Anna Alt hat heute Geburtstag"));
    const QVariantMap hints = args.at(6).toMap();
    // The category gets the prefix "x-tavrel.", the vendor form for categories outside the
    // standard's list.
    EXPECT_EQ(hints.value(QStringLiteral("category")).toString(), QStringLiteral("x-tavrel.birthday"));
    const QVariant urgency = hints.value(QStringLiteral("urgency"));
    // A byte on the bus ("y"), not an integer: services ignore an urgency of another type.
    EXPECT_EQ(urgency.metaType(), QMetaType::fromType<uchar>());
    // Normal urgency is 1 on the standard's scale of 0 low, 1 normal and 2 critical.
    EXPECT_EQ(urgency.value<uchar>(), 1);

    // An empty category leaves the hint out entirely instead of sending an empty string.
    birthday.category.clear();
    birthday.urgency = NotificationUrgency::critical;
    const QVariantMap plain = DesktopNotifications::notifyCall(birthday).arguments().at(6).toMap();
    EXPECT_FALSE(plain.contains(QStringLiteral("category")));
    EXPECT_EQ(plain.value(QStringLiteral("urgency")).value<uchar>(), 2);
}

TEST(Notifications, ScheduledReminderKeepsItsHints)
{
    DesktopNotifications notifications;
    // The category and urgency given at scheduling are kept on the pending entry as given.
    notifications.schedule({4, QStringLiteral("Geburtstag heute!"), QStringLiteral("A"),
                            QDateTime::currentDateTime().addDays(1), QStringLiteral("birthday"),
                            NotificationUrgency::normal});
    ASSERT_EQ(notifications.pending().size(), 1);
    EXPECT_EQ(notifications.pending().first().category, QStringLiteral("birthday"));
    EXPECT_EQ(notifications.pending().first().urgency, NotificationUrgency::normal);
}
