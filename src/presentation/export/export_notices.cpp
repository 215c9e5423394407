#include "presentation/export/export_notices.h"

#include "core/platform/platform.h"
#include "core/widgets/snack_bar_utils.h"

#include <QFileInfo>

namespace tavrel {

void showSaveOutcome(QWidget* context, const SaveOutcome& outcome, const QString& successText)
{
    switch (outcome.status) {
    case SaveStatus::saved: {
        const QString path = outcome.path;
        SnackBarUtils::showActionSnackBar(context, successText, SnackBarUtils::successColor,
                                          {QStringLiteral("Öffnen"), [path] { platform::Platform::fileOpener().openFile(path); }});
        if (outcome.inDownloads)
            showDownloadsNotice(context, path);
        return;
    }
    case SaveStatus::cancelled:
        SnackBarUtils::showWarningSnackBar(context, QStringLiteral("Export abgebrochen"));
        return;
    case SaveStatus::failed:
        SnackBarUtils::showErrorSnackBar(context, QStringLiteral("Fehler beim Export: ") + outcome.message);
        return;
    }
}

void showDownloadsNotice(QWidget* context, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    SnackBarUtils::showActionSnackBar(context, QStringLiteral("Gespeichert in Downloads/") + QFileInfo(path).fileName(),
                                      SnackBarUtils::successColor,
                                      {QStringLiteral("Öffnen"), [folder] { platform::Platform::fileOpener().showFolder(folder); }},
                                      SnackBarUtils::ActionNoticeStay::untilClosed);
}

} // namespace tavrel
