#pragma once

// The permission bits of files and folders, and the process's umask for a test.

#include "core/platform/directories.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <string>

namespace tavrel::testing {

// The permission bits of what is at the path (a link followed), in octal ("700"); "none"
// when nothing is there.
inline std::string fileMode(const QString& path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return "none";
    return QString::number(info.st_mode & 07777, 8).toStdString();
}

inline void setFileMode(const QString& path, unsigned mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// The process's umask while the scope lasts.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_previous;
};

// The fixed folders below a root (those of FakePlatform when given its root), whose mode
// changes the system refuses, as it refuses them for a data folder of another owner.
class ModeRefusingDirectories final : public platform::Directories {
public:
    explicit ModeRefusingDirectories(const QString& root) : m_folders(root) {}
    QString documentsDir() override { return m_folders.documentsDir(); }
    QString tempDir() override { return m_folders.tempDir(); }
    QString downloadsDir() override { return m_folders.downloadsDir(); }
    std::optional<QString> setMode(const QString&, unsigned) override { return refusal(); }

    static QString refusal() { return QStringLiteral("Die Datei oder der Ordner gehört einem anderen Benutzer."); }

private:
    platform::FixedDirectories m_folders;
};

} // namespace tavrel::testing
