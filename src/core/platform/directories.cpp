#include "core/platform/directories.h"

#include <QDir>
#include <QStandardPaths>

namespace tavrel::platform {

namespace {
QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}
} // namespace

QString StandardDirectories::documentsDir()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString StandardDirectories::tempDir()
{
    return QDir::tempPath();
}

QString StandardDirectories::downloadsDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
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

QString FixedDirectories::documentsDir() { return sub(QStringLiteral("documents")); }
QString FixedDirectories::tempDir() { return sub(QStringLiteral("tmp")); }
QString FixedDirectories::downloadsDir() { return sub(QStringLiteral("Downloads")); }

} // namespace tavrel::platform
