#include "core/platform/file_dialogs.h"

#include "core/exceptions.h"
#include "core/platform/platform.h"
#include "core/utils/page_mapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace tavrel::platform {

QString FileFilter::toQtFilter() const
{
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.") + ext;
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}

OpenedFile readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Die Datei konnte nicht gelesen werden: %1")
                               .arg(fileErrorText(file.errorString())));
    OpenedFile result;
    result.path = QFileInfo(path).absoluteFilePath();
    result.name = QFileInfo(path).fileName();
    // Read into memory mapped ahead (see mapForWriting): for a file of megabytes, the
    // pages that the read would otherwise map one at a time cost more than reading it.
    // A file that reports no size (a device, a pipe) or grows meanwhile is read to its end.
    const qint64 size = file.size();
    if (size > 0) {
        result.bytes = QByteArray(size, Qt::Uninitialized);
        mapForWriting(result.bytes.data(), result.bytes.size());
        result.bytes.truncate(std::max<qint64>(file.read(result.bytes.data(), size), 0));
    }
    result.bytes += file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppException(QStringLiteral("Die Datei konnte nicht gelesen werden: %1")
                               .arg(fileErrorText(file.errorString())));
    return result;
}

void writeWholeFile(const QString& path, const QByteArray& bytes, FileAccess access)
{
    QSaveFile file(path);
    // The new file's modes are set while it is still empty, before a byte is written.
    const bool opened = file.open(QIODevice::WriteOnly)
        && (access == FileAccess::usual || file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (!opened || file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(QStringLiteral("Die Datei konnte nicht gespeichert werden: %1")
                               .arg(fileErrorText(file.errorString())));
}

std::optional<QString> FileDialogs::chooseSavePath(QWidget* parent, const QString& title,
                                                   const QString& suggestedName,
                                                   const QList<FileFilter>& filters)
{
    const QStringList extensions = filters.isEmpty() ? QStringList() : filters.first().extensions;
    QString suggestion = suggestedName;
    if (!m_lastSaveFolder.isEmpty() && QFileInfo(suggestedName).fileName() == suggestedName)
        suggestion = QDir(m_lastSaveFolder).filePath(suggestedName);
    for (;;) {
        std::optional<QString> path = pickSavePath(parent, title, suggestion, filters);
        if (!path)
            return std::nullopt;
        if (!extensions.isEmpty() && !extensions.contains(QFileInfo(*path).suffix(), Qt::CaseInsensitive))
            *path += QLatin1Char('.') + extensions.first();
        // Asked here, about the final name, so the question covers what is replaced.
        if (!QFileInfo::exists(*path)
            || Platform::messageBoxes().confirmDestructive(
                parent, QStringLiteral("Datei ersetzen?"),
                QStringLiteral("Die Datei \u201E%1\u201C ist bereits vorhanden. Soll sie ersetzt werden?")
                    .arg(QFileInfo(*path).fileName()),
                QStringLiteral("Ersetzen")))
            return path;
        suggestion = *path;
    }
}

std::optional<QString> FileDialogs::saveFile(QWidget* parent, const QString& title,
                                             const QString& suggestedName,
                                             const QList<FileFilter>& filters,
                                             const QByteArray& bytes)
{
    std::optional<QString> path = chooseSavePath(parent, title, suggestedName, filters);
    if (!path)
        return std::nullopt;
    writeWholeFile(*path, bytes);
    rememberSavedFile(*path);
    return path;
}

void FileDialogs::rememberSavedFile(const QString& path)
{
    m_lastSaveFolder = QFileInfo(path).absolutePath();
}

} // namespace tavrel::platform
