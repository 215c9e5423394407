#include "core/platform/xdg_mime.h"

#include <QProcess>

namespace tavrel::platform {

QString xdgMimeDefault(const QString& mimeType)
{
    // The type goes as a separate argument, never through a shell.
    QProcess process;
    process.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(500);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace tavrel::platform
