// The data folder and its files of member data are the user's alone: created so
// whatever the umask, and narrowed at start when an older program left them wider.

#include "core/platform/directories.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/private_files.h"
#include "support/file_modes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tavrel;
using namespace tavrel::platform;
using tavrel::testing::fileMode;
using tavrel::testing::setFileMode;
using tavrel::testing::UmaskScope;

namespace {

// Changes modes as the system does, records each path it is asked about (relative to
// the root), and refuses those listed, as the system refuses a file of another owner.
class ModeRecordingDirectories final : public Directories {
public:
    // Every directory getter returns the temporary root, so anything the code under test asks for
    // lands inside the test's own folder.
    explicit ModeRecordingDirectories(QString root) : m_root(std::move(root)) {}
    QString documentsDir() override { return m_root; }
    QString tempDir() override { return m_root; }
    QString downloadsDir() override { return m_root; }
    // Records the path relative to the root before checking the refusals, so a refused path
    // appears in asked too. A refused path gets the message back and keeps its mode; any other
    // path goes to the base class for the real change. The third test expects this message, after
    // a space, at the end of each warning.
    std::optional<QString> setMode(const QString& path, unsigned mode) override
    {
        const QString relative = QDir(m_root).relativeFilePath(path);
        asked << relative;
        if (refusing.contains(relative))
            return QStringLiteral("Die Datei oder der Ordner gehört einem anderen Benutzer.");
        return Directories::setMode(path, mode);
    }

    // Every call in order. The tests compare the whole list, so they check both the order and the
    // number of mode changes.
    QStringList asked;
    // Holds paths in the same relative form that asked records them in.
    QStringList refusing;

private:
    QString m_root;
};

// The mode is set after the file is closed, so it is exactly the one given, whatever the umask.
// ASSERT_TRUE can be used here only because the function returns void.
void writeModeFile(const QString& path, unsigned mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("Mitgliederdaten");
    file.close();
    setFileMode(path, mode);
}

// The names narrowDataFolder treats as the database's own files. makeOldDataFolder never writes
// the journal, and it never shows up in asked, so a listed name that does not exist is skipped and
// gives no warning.
const QStringList privateDatabaseFiles{QStringLiteral("tavrel.sqlite"), QStringLiteral("tavrel.sqlite-journal"),
                                QStringLiteral("tavrel.sqlite-wal"), QStringLiteral("tavrel.sqlite-shm")};

// A data folder as an older program and the umask 022 left it, with what is not the
// program's beside it: a note of the user's, a folder of the user's, a link in the
// contacts folder that leads out of it.
void makeOldDataFolder(const QString& root)
{
    const QDir dir(root);
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Tavrel/contacts/alt")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Tavrel/eigene")));
    // Set explicitly because the modes mkpath gives depend on the umask, and the tests expect each
    // folder to start at 755.
    setFileMode(dir.filePath(QStringLiteral("Tavrel")), 0755);
    setFileMode(dir.filePath(QStringLiteral("Tavrel/contacts")), 0755);
    setFileMode(dir.filePath(QStringLiteral("Tavrel/contacts/alt")), 0755);
    setFileMode(dir.filePath(QStringLiteral("Tavrel/eigene")), 0755);
    writeModeFile(dir.filePath(QStringLiteral("Tavrel/tavrel.sqlite")), 0644);
    writeModeFile(dir.filePath(QStringLiteral("Tavrel/tavrel.sqlite-wal")), 0664);
    // Already 600, so narrowing must leave it unasked; it is missing from the list the second test
    // expects.
    writeModeFile(dir.filePath(QStringLiteral("Tavrel/tavrel.sqlite-shm")), 0600);
    writeModeFile(dir.filePath(QStringLiteral("Tavrel/notizen.txt")), 0644);
    writeModeFile(dir.filePath(QStringLiteral("Tavrel/contacts/Anna_Muster_1a2b3c4d.vcf")), 0644);
    // Narrower than 600. The second test expects it to be left unasked and still 400, so narrowing
    // never widens a mode.
    writeModeFile(dir.filePath(QStringLiteral("Tavrel/contacts/Jan_Beispiel_5e6f7a8b.vcf")), 0400);
    writeModeFile(dir.filePath(QStringLiteral("woanders.vcf")), 0644);
    // A symbolic link in the contacts folder that points to a file outside it. The link never
    // appears in asked and the target keeps 644, so narrowing does not follow links.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("woanders.vcf")),
                            dir.filePath(QStringLiteral("Tavrel/contacts/verweis.vcf"))));
}

} // namespace

TEST(PrivateFiles, FoldersAndFilesOfMemberDataAreTheUsersAloneWhateverTheUmask)
{
    for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(027), mode_t(077)}) {
        SCOPED_TRACE(QString::number(mask, 8).toStdString());
        const UmaskScope umask(mask);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        // Pinned to 755 so the check below can tell that a folder that already exists is left as
        // it was.
        setFileMode(root.path(), 0755);

        // A new user's home: ~/.local/share does not exist yet.
        const QString folder = root.filePath(QStringLiteral("home/.local/share/Tavrel"));
        // None of the four levels below root exists yet, so this also shows that each parent
        // created on the way gets 700, not the umask's mode.
        ASSERT_TRUE(createPrivateFolder(folder));
        for (const char* made : {"home", "home/.local", "home/.local/share", "home/.local/share/Tavrel"})
            EXPECT_EQ(fileMode(root.filePath(QString::fromLatin1(made))), "700") << made;
        EXPECT_EQ(fileMode(root.path()), "755") << "a folder that exists keeps its mode";
        EXPECT_TRUE(createPrivateFolder(folder)) << "a second time";

        const QString database = QDir(folder).filePath(QStringLiteral("tavrel.sqlite"));
        ASSERT_TRUE(createPrivateFile(database));
        EXPECT_EQ(fileMode(database), "600");
        // The content is written without ownerOnly, so the second createPrivateFile finds a file
        // that exists. It must return true without emptying that file.
        writeWholeFile(database, "Inhalt");
        EXPECT_TRUE(createPrivateFile(database));
        EXPECT_EQ(platform::readWholeFile(database).bytes, "Inhalt") << "an existing file is left alone";

        const QString contact = QDir(folder).filePath(QStringLiteral("kontakt.vcf"));
        writeWholeFile(contact, "BEGIN:VCARD", FileAccess::ownerOnly);
        EXPECT_EQ(fileMode(contact), "600");
        setFileMode(contact, 0644);
        writeWholeFile(contact, "BEGIN:VCARD", FileAccess::ownerOnly);
        EXPECT_EQ(fileMode(contact), "600") << "replacing a file of wider modes";

        // What the officer saves keeps the usual modes.
        const QString saved = root.filePath(QStringLiteral("export.xlsx"));
        writeWholeFile(saved, "PK");
        // Without ownerOnly the usual creation mode applies: 0666 with the umask's bits removed.
        // For example, 022 gives 644 and 077 gives 600, written as the octal digits that fileMode
        // returns.
        EXPECT_EQ(fileMode(saved), QString::number(0666 & ~mask, 8).toStdString());
    }
}

TEST(PrivateFiles, AtStartTheDataFolderAndItsMemberFilesAreNarrowedOnceAndNothingElse)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    makeOldDataFolder(root.path());
    const QString folder = root.filePath(QStringLiteral("Tavrel"));
    ModeRecordingDirectories directories(root.path());

    // An empty string means there is no warning.
    EXPECT_EQ(narrowDataFolder(directories, folder, privateDatabaseFiles), QString());
    // Only what is wider than wanted is asked about: the folder before its files, the database
    // files in the order of privateDatabaseFiles, then contacts and its one wider card. The 600
    // shm, the 400 card, the link and the user's own note and folders never reach setMode.
    EXPECT_EQ(directories.asked, (QStringList{QStringLiteral("Tavrel"), QStringLiteral("Tavrel/tavrel.sqlite"),
                                              QStringLiteral("Tavrel/tavrel.sqlite-wal"),
                                              QStringLiteral("Tavrel/contacts"),
                                              QStringLiteral("Tavrel/contacts/Anna_Muster_1a2b3c4d.vcf")}));
    const std::pair<const char*, const char*> expected[] = {
        {"Tavrel", "700"},
        {"Tavrel/tavrel.sqlite", "600"},
        {"Tavrel/tavrel.sqlite-wal", "600"},
        {"Tavrel/tavrel.sqlite-shm", "600"},
        {"Tavrel/contacts", "700"},
        {"Tavrel/contacts/Anna_Muster_1a2b3c4d.vcf", "600"},
        {"Tavrel/contacts/Jan_Beispiel_5e6f7a8b.vcf", "400"},
        // Not the program's: left as they are.
        {"Tavrel/notizen.txt", "644"},
        {"Tavrel/eigene", "755"},
        {"Tavrel/contacts/alt", "755"},
        {"woanders.vcf", "644"},
    };
    for (const auto& [path, mode] : expected)
        EXPECT_EQ(fileMode(root.filePath(QString::fromLatin1(path))), mode) << path;

    directories.asked.clear();
    EXPECT_EQ(narrowDataFolder(directories, folder, privateDatabaseFiles), QString());
    EXPECT_EQ(directories.asked, QStringList()) << "what is private is not changed again";
}

TEST(PrivateFiles, WhatCannotBeNarrowedIsToldInGermanAndTheRestIsNarrowed)
{
    struct Case {
        QStringList refusing;
        QString warning; // %1: the data folder
    };
    // Starts with a space because the reason follows the warning's first sentence.
    const QString reason = QStringLiteral(" Die Datei oder der Ordner gehört einem anderen Benutzer.");
    // A single refusal names the folder itself. Several refusals give their count and the first
    // refused path in the order of asking, which here is the database file.
    const Case cases[] = {
        {{QStringLiteral("Tavrel")},
         QStringLiteral("Andere Benutzer dieses Rechners können auf die Mitgliederdaten in „%1“ zugreifen: Die "
                        "Zugriffsrechte ließen sich nicht auf das eigene Benutzerkonto beschränken.")
             + reason},
        {{QStringLiteral("Tavrel/tavrel.sqlite"), QStringLiteral("Tavrel/contacts"),
          QStringLiteral("Tavrel/contacts/Anna_Muster_1a2b3c4d.vcf")},
         QStringLiteral("Andere Benutzer dieses Rechners können auf die Mitgliederdaten in 3 Dateien und Ordnern, "
                        "darunter „%1/tavrel.sqlite“, zugreifen: Die Zugriffsrechte ließen sich nicht auf das "
                        "eigene Benutzerkonto beschränken.")
             + reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusing.join(QLatin1Char(' ')).toStdString());
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        makeOldDataFolder(root.path());
        const QString folder = root.filePath(QStringLiteral("Tavrel"));
        ModeRecordingDirectories directories(root.path());
        directories.refusing = c.refusing;

        EXPECT_EQ(narrowDataFolder(directories, folder, privateDatabaseFiles), c.warning.arg(folder));
        struct Kept {
            const char* path;
            const char* narrowed;
            const char* refused;
        };
        // For each path that some case refuses: its mode after narrowing, and its old mode from
        // makeOldDataFolder.
        for (const Kept& kept : {Kept{"Tavrel", "700", "755"}, Kept{"Tavrel/tavrel.sqlite", "600", "644"},
                                 Kept{"Tavrel/contacts", "700", "755"}}) {
            const QString relative = QString::fromLatin1(kept.path);
            // A refused path keeps its old mode and every other path is still narrowed. For
            // example, in the first case the folder stays 755 while its database file becomes 600.
            EXPECT_EQ(fileMode(root.filePath(relative)), c.refusing.contains(relative) ? kept.refused : kept.narrowed)
                << kept.path << ": what is not refused is narrowed all the same";
        }
    }
}
