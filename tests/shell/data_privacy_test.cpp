// The program as a new user on a fresh Debian machine starts it (umask 022, a home
// folder of mode 0755 as useradd makes it): the data folder and the database are the
// user's alone; and a data folder an older program left open to others is narrowed at
// the next start, without touching anything else in it.

#include "data/database/app_database.h"
#include "support/file_modes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tavrel;
using tavrel::testing::fileMode;
using tavrel::testing::setFileMode;

namespace {

// Starts the program with `home` as its home folder and the XDG folders at their
// defaults below it, under the umask 022, until its first frame.
void startProgramUnderUmask022(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("TAVREL_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] { ::umask(022); });
    program.start(QStringLiteral(TAVREL_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end after its first frame";
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

// Every file below the folder that is open to others, with its mode.
QStringList filesOpenToOthers(const QString& folder)
{
    QStringList open;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (fileMode(path) != "600")
            open << QDir(folder).relativeFilePath(path) + QLatin1Char(' ') + QString::fromStdString(fileMode(path));
    }
    return open;
}

} // namespace

TEST(DataPrivacy, ANewUsersDataIsTheirsAloneAndAnOlderFolderIsNarrowedAtStart)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    setFileMode(home, 0755);
    const QString data = QDir(home).filePath(QStringLiteral(".local/share/Tavrel"));
    const QString database = QDir(data).filePath(AppDatabase::fileName());

    startProgramUnderUmask022(home);
    ASSERT_TRUE(QFile::exists(database));
    EXPECT_EQ(fileMode(home), "755") << "the home folder is not the program's";
    EXPECT_EQ(fileMode(QDir(home).filePath(QStringLiteral(".local"))), "700");
    EXPECT_EQ(fileMode(QDir(home).filePath(QStringLiteral(".local/share"))), "700");
    EXPECT_EQ(fileMode(data), "700");
    EXPECT_EQ(fileMode(database), "600");
    EXPECT_EQ(filesOpenToOthers(data), QStringList());

    // As a version before this one left it, with a contact written and a note of the
    // user's beside the database.
    const QDir dir(data);
    ASSERT_TRUE(dir.mkpath(QStringLiteral("contacts")));
    QFile contact(dir.filePath(QStringLiteral("contacts/Anna_Muster_1a2b3c4d.vcf")));
    ASSERT_TRUE(contact.open(QIODevice::WriteOnly));
    contact.write("BEGIN:VCARD\r\nEND:VCARD\r\n");
    contact.close();
    QFile note(dir.filePath(QStringLiteral("notizen.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    setFileMode(data, 0755);
    setFileMode(database, 0644);
    setFileMode(dir.filePath(QStringLiteral("contacts")), 0755);
    setFileMode(contact.fileName(), 0644);
    setFileMode(note.fileName(), 0644);

    startProgramUnderUmask022(home);
    EXPECT_EQ(fileMode(data), "700");
    EXPECT_EQ(fileMode(database), "600");
    EXPECT_EQ(fileMode(dir.filePath(QStringLiteral("contacts"))), "700");
    EXPECT_EQ(filesOpenToOthers(data), QStringList{QStringLiteral("notizen.txt 644")})
        << "the user's own note is left as it was";
}
