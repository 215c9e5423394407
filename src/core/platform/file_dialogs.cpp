#include "core/platform/file_dialogs.h"

#include "core/exceptions.h"
#include "core/platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace tavrel::platform {

QString FileFilter::toQtFilter() const
{
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns << QStringLiteral("*.") + ext;
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' ')));
}

static QString qtFilterString(const QList<FileFilter>& filters)
{
    QStringList parts;
    for (const FileFilter& f : filters)
        parts << f.toQtFilter();
    return parts.join(QStringLiteral(";;"));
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
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppException(QStringLiteral("Die Datei konnte nicht gelesen werden: %1")
                               .arg(fileErrorText(file.errorString())));
    return result;
}

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppException(QStringLiteral("Die Datei konnte nicht gespeichert werden: %1")
                               .arg(fileErrorText(file.errorString())));
}

std::optional<QString> FileDialogs::saveFile(QWidget* parent, const QString& title,
                                             const QString& suggestedName,
                                             const QList<FileFilter>& filters,
                                             const QByteArray& bytes)
{
    std::optional<QString> path = pickSavePath(parent, title, suggestedName, filters);
    if (!path)
        return std::nullopt;
    writeWholeFile(*path, bytes);
    return path;
}

std::optional<OpenedFile> QtFileDialogs::openFile(QWidget* parent, const QString& title,
                                                  const QList<FileFilter>& filters)
{
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(),
                                                      qtFilterString(filters));
    if (path.isEmpty())
        return std::nullopt;
    return readWholeFile(path);
}

std::optional<QString> QtFileDialogs::pickSavePath(QWidget* parent, const QString& title,
                                                   const QString& suggestedName,
                                                   const QList<FileFilter>& filters)
{
    QString start = suggestedName;
    if (QFileInfo(suggestedName).isRelative()) {
        const QString downloads = Platform::directories().downloadsDir();
        start = QDir(downloads).filePath(suggestedName);
    }
    QString path = QFileDialog::getSaveFileName(parent, title, start, qtFilterString(filters));
    if (path.isEmpty())
        return std::nullopt;
    // The dialog does not add the extension of the chosen filter by itself.
    if (!filters.isEmpty() && !filters.first().extensions.isEmpty()) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (!filters.first().extensions.contains(suffix))
            path += QLatin1Char('.') + filters.first().extensions.first();
    }
    return path;
}

} // namespace tavrel::platform
