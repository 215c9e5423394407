#include "core/platform/file_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace tavrel::platform {

bool DesktopFileOpener::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopFileOpener::showFolder(const QString& path)
{
    // The path goes as the program's only argument, never through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QFileInfo(path).absoluteFilePath()});
}

} // namespace tavrel::platform
