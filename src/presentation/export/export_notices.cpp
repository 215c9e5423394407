/*
 * Turns a SaveOutcome into one on-screen notice. showSaveOutcome switches on the status. A save
 * that ended in the downloads folder gets the lasting notice built by downloadsFallbackText. Other
 * saves use the texts of SaveNoticeTexts, and the short overload sets only the success text and
 * keeps the other defaults.
 */
#include "presentation/export/export_notices.h"

#include "core/platform/platform.h"
#include "core/widgets/snack_bar_utils.h"

#include <QDir>
#include <QFileInfo>

namespace tavrel {

QString downloadsFallbackText(const SaveOutcome& outcome)
{
    const QString name = QFileInfo(outcome.path).fileName();
    // An empty refusedPlace means no chosen place was refused, so only the downloads name is
    // given; a path ending in a.pdf gives "Gespeichert in Downloads/a.pdf".
    if (outcome.refusedPlace.isEmpty())
        return QStringLiteral("Gespeichert in Downloads/") + name;
    return QStringLiteral("\u201E%1\u201C konnte nicht gespeichert werden \u2013 gespeichert in Downloads/%2")
        .arg(QDir::toNativeSeparators(outcome.refusedPlace), name);
}

void showSaveOutcome(QWidget* context, const SaveOutcome& outcome, const SaveNoticeTexts& texts)
{
    switch (outcome.status) {
    case SaveStatus::saved: {
        const QString path = outcome.path;
        // The downloads case is checked before texts.saved, so even a run whose success text is
        // empty still reports where the file went.
        if (outcome.inDownloads) {
            const QString folder = QFileInfo(path).absolutePath();
            SnackBarUtils::showActionSnackBar(
                context, downloadsFallbackText(outcome), SnackBarUtils::successColor,
                {QStringLiteral("Öffnen"), [folder] { platform::Platform::fileOpener().showFolder(folder); }},
                SnackBarUtils::ActionNoticeStay::untilClosed);
        } else if (texts.saved.isEmpty()) {
            return;
        } else if (texts.openSaved) {
            SnackBarUtils::showActionSnackBar(
                context, texts.saved, SnackBarUtils::successColor,
                {QStringLiteral("Öffnen"), [path] { platform::Platform::fileOpener().openFile(path); }});
        } else {
            SnackBarUtils::showSuccessSnackBar(context, texts.saved);
        }
        return;
    }
    case SaveStatus::cancelled:
        if (!texts.cancelled.isEmpty())
            SnackBarUtils::showWarningSnackBar(context, texts.cancelled);
        return;
    case SaveStatus::failed:
        // A set failedWarning replaces the error notice entirely, and the reason in
        // outcome.message is then not shown.
        if (!texts.failedWarning.isEmpty())
            SnackBarUtils::showWarningSnackBar(context, texts.failedWarning);
        else
            SnackBarUtils::showErrorSnackBar(context, texts.failedPrefix + outcome.message);
        return;
    }
}

void showSaveOutcome(QWidget* context, const SaveOutcome& outcome, const QString& successText)
{
    SaveNoticeTexts texts;
    texts.saved = successText;
    showSaveOutcome(context, outcome, texts);
}

} // namespace tavrel
