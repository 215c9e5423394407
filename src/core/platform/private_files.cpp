/*
 * Creates owner-only folders and files, and at start strips group and other access from member
 * data. Modes are set at creation and again by chmod, because the umask may narrow them.
 * narrowDataFolder passes each path to narrowToOwner, which collects failed mode changes as
 * Refusals; refusalWarning turns them into one German warning.
 */
#include "core/platform/private_files.h"

#include "core/platform/directories.h"
#include "core/utils/german_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavrel::platform {

namespace {

struct Refusal {
    QString path;
    QString reason;
};

// The group's and others' bits of a folder or plain file taken away; the named paths
// are followed where they are links (the data folder may be one), the entries of the
// contacts folder are not (a link there leads out of the data folder).
void narrowToOwner(Directories& directories, const QString& path, bool followLink, QList<Refusal>& refused)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    // A path that does not exist or cannot be examined is skipped silently and is not counted as
    // refused.
    if ((followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return;
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
        return;
    // Nothing to take away when no group or other bit is set, so setMode is not called.
    if ((info.st_mode & 077) == 0)
        return;
    // Only the owner bits are kept: 0755 gives 0700, 0644 gives 0600.
    if (const std::optional<QString> reason = directories.setMode(path, info.st_mode & 0700))
        refused.append({path, *reason});
}

QString refusalWarning(const QList<Refusal>& refused)
{
    const Refusal& first = refused.first();
    const QString path = germanQuoted(QDir::toNativeSeparators(first.path));
    // A single refusal names its path; several give their count with the first path as the
    // example.
    const QString where = refused.size() == 1
        ? path
        : QStringLiteral("%1 Dateien und Ordnern, darunter %2,").arg(germanCount(refused.size()), path);
    return QStringLiteral("Andere Benutzer dieses Rechners können auf die Mitgliederdaten in %1 zugreifen: Die "
                          "Zugriffsrechte ließen sich nicht auf das eigene Benutzerkonto beschränken. %2")
        .arg(where, first.reason);
}

} // namespace

bool createPrivateFolder(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // Walks up to the nearest existing folder or the root, collecting missing folders top first so
    // each mkdir finds its parent in place.
    for (QString current = absolute; !QFileInfo::exists(current);) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString& folder : std::as_const(missing)) {
        const QByteArray name = QFile::encodeName(folder);
        // A folder that appears between the check and mkdir fails with EEXIST and is let pass; the
        // isDir check below decides.
        if (::mkdir(name.constData(), kPrivateFolderMode) == 0)
            ::chmod(name.constData(), kPrivateFolderMode); // whatever the umask took away
        else if (errno != EEXIST)
            return false;
    }
    return QFileInfo(absolute).isDir();
}

bool createPrivateFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes creation fail with EEXIST when anything is already at the path, which counts as
    // success and leaves it unchanged.
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
    if (file < 0)
        return errno == EEXIST;
    ::fchmod(file, kPrivateFileMode);
    ::close(file);
    return true;
}

QString contactsFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("contacts"));
}

QString narrowDataFolder(Directories& directories, const QString& folder, const QStringList& fileNames)
{
    QList<Refusal> refused;
    narrowToOwner(directories, folder, true, refused);
    const QDir dir(folder);
    for (const QString& fileName : fileNames)
        narrowToOwner(directories, dir.filePath(fileName), true, refused);
    const QString contacts = contactsFolder(folder);
    if (QFileInfo(contacts).isDir()) {
        narrowToOwner(directories, contacts, true, refused);
        // Only files (hidden and system ones included) are listed, not subfolders, and they are
        // checked without following links.
        const QStringList entries = QDir(contacts).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& entry : entries)
            narrowToOwner(directories, QDir(contacts).filePath(entry), false, refused);
    }
    return refused.isEmpty() ? QString() : refusalWarning(refused);
}

} // namespace tavrel::platform
