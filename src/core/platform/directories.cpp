/*
 * Provides the program's folders: the standard provider takes Qt's standard locations, the fixed
 * one builds folders below one root. Documents folders are made private through
 * createPrivateFolder, others through mkpath; both helpers return the path whether creation worked
 * or not. setMode wraps chmod and turns a refusal into a German message.
 */
#include "core/platform/directories.h"

#include "core/exceptions.h"
#include "core/platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavrel::platform {

namespace {
QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

QString ensuredPrivate(const QString& path)
{
    createPrivateFolder(path);
    return path;
}
} // namespace

std::optional<QString> Directories::setMode(const QString& path, unsigned mode)
{
    const QByteArray name = QFile::encodeName(path);
    if (::chmod(name.constData(), mode) == 0)
        return std::nullopt;
    // errno is copied at once, because the stat call below may overwrite it.
    const int error = errno;
    struct stat info{};
    // EPERM on a file whose owner is not the effective user gets its own message; otherwise the
    // system's text is used, with strerror when systemErrorText has none.
    if (error == EPERM && ::stat(name.constData(), &info) == 0 && info.st_uid != ::geteuid())
        return QStringLiteral("Die Datei oder der Ordner gehört einem anderen Benutzer.");
    return systemErrorText(error).value_or(QString::fromLocal8Bit(std::strerror(error)));
}

QString StandardDirectories::documentsDir()
{
    return ensuredPrivate(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString StandardDirectories::tempDir()
{
    return QDir::tempPath();
}

QString StandardDirectories::downloadsDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // An unset downloads location, or one equal to the home folder, falls back to Downloads below
    // HOME, then USERPROFILE, then Qt's home path.
    if (dir.isEmpty() || dir == QDir::homePath()) {
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            home = qEnvironmentVariable("USERPROFILE");
        if (home.isEmpty())
            home = QDir::homePath();
        dir = QDir(home).filePath(QStringLiteral("Downloads"));
    }
    return dir;
}

FixedDirectories::FixedDirectories(QString root) : m_root(std::move(root)) {}

QString FixedDirectories::sub(const QString& name)
{
    return ensured(QDir(m_root).filePath(name));
}

QString FixedDirectories::documentsDir() { return ensuredPrivate(QDir(m_root).filePath(QStringLiteral("documents"))); }
QString FixedDirectories::tempDir() { return sub(QStringLiteral("tmp")); }
QString FixedDirectories::downloadsDir() { return sub(QStringLiteral("Downloads")); }

} // namespace tavrel::platform
