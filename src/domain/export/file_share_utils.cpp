/*
 * Implements the save path of exports. saveOrShare asks the platform dialog for a place and writes
 * the bytes there on the export worker. When the dialog or the write fails, it hands the bytes to
 * saveToFolder, also on the worker, for the downloads folder. The outcome reaches the caller
 * through one QPromise shared by the callbacks, and each path settles it once on the window's
 * thread. SaveOutcome's factories fix each combination of status, path, message and the downloads
 * flag.
 */
#include "domain/export/file_share_utils.h"

#include "core/exceptions.h"
#include "core/platform/platform.h"
#include "domain/export/export_work.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace tavrel {

namespace {

QString extensionOf(const QString& fileName)
{
    // "a.tar.gz" gives "gz"; a name without a point gives the empty text, for which typeLabel
    // yields "-Datei".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

// Writes a file that must not exist yet; false when it does (or appeared meanwhile).
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    // NewOnly makes the open fail when the path exists, so an existing file is never truncated;
    // error must point at a string.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        // A short write or failed flush removes the partial file, so it does not occupy the name
        // afterwards.
        file.close();
        file.remove();
        return false;
    }
    file.close();
    return true;
}

} // namespace

SaveOutcome SaveOutcome::saved(const QString& path)
{
    return {SaveStatus::saved, path, QString(), false, QString()};
}

SaveOutcome SaveOutcome::savedInDownloads(const QString& path, const QString& refusedPlace)
{
    return {SaveStatus::saved, path, QString(), true, refusedPlace};
}

SaveOutcome SaveOutcome::cancelled()
{
    return {SaveStatus::cancelled, QString(), QString(), false, QString()};
}

SaveOutcome SaveOutcome::failed(const QString& message)
{
    return {SaveStatus::failed, QString(), message, false, QString()};
}

QString FileShareUtils::typeLabel(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower == QLatin1String("xlsx"))
        return QStringLiteral("Excel-Arbeitsmappe");
    if (lower == QLatin1String("pdf"))
        return QStringLiteral("PDF-Dokument");
    if (lower == QLatin1String("json"))
        return QStringLiteral("JSON-Datei");
    // Matching ignores case; unknown extensions fall back to their upper-case form, "csv" giving
    // "CSV-Datei".
    return extension.toUpper() + QStringLiteral("-Datei");
}

SaveOutcome FileShareUtils::saveToFolder(const QString& folder, const QByteArray& bytes, const QString& fileName)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return SaveOutcome::failed(QStringLiteral("Der Ordner \u201EDownloads\u201C ist nicht vorhanden."));
    // Only the name counts: the file stays in the folder.
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "archive.tar.gz" splits into "archive.tar" and ".gz", so its first alternative is
    // "archive.tar_1.gz"; a name without a point gets the number at its end.
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString suffix = dot < 0 ? QString() : name.mid(dot);
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    QString error;
    for (int counter = 1;; ++counter) {
        if (!QFileInfo::exists(candidate)) {
            if (writeNewFile(candidate, bytes, &error))
                return SaveOutcome::savedInDownloads(candidate);
            // A failed write while the candidate still does not exist is a real failure. If the
            // file appeared meanwhile, the loop moves on to the next number instead.
            if (!QFileInfo::exists(candidate))
                return SaveOutcome::failed(QStringLiteral("Die Datei konnte nicht gespeichert werden: %1").arg(error));
        }
        candidate = dir.filePath(stem + QLatin1Char('_') + QString::number(counter) + suffix);
    }
}

QFuture<SaveOutcome> FileShareUtils::saveOrShare(QWidget* context, const QByteArray& bytes, const QString& fileName)
{
    if (bytes.isEmpty())
        return QtFuture::makeReadyFuture(
            SaveOutcome::failed(QStringLiteral("Die Exportdatei ist leer, es wurde nichts gespeichert.")));

    const QString extension = extensionOf(fileName);
    QString dialogFailure;
    std::optional<QString> path;
    try {
        // Only an empty result counts as the user cancelling. An exception from the dialog lands
        // in dialogFailure and leaves path unset, which sends the file to downloads below.
        path = platform::Platform::fileDialogs().chooseSavePath(
            context, QStringLiteral("Speichern unter"), fileName,
            {platform::FileFilter{typeLabel(extension), {extension}}});
        if (!path)
            return QtFuture::makeReadyFuture(SaveOutcome::cancelled());
    } catch (const std::exception& e) {
        dialogFailure = failureText(e);
    }

    // Shared so the promise outlives this call inside the lambdas that settle it later; start()
    // comes before any result is added.
    auto promise = std::make_shared<QPromise<SaveOutcome>>();
    promise->start();
    auto settle = [promise](const SaveOutcome& outcome) {
        promise->addResult(outcome);
        promise->finish();
    };
    // When the chosen place fails, the downloads folder takes the file; when that fails
    // too, the first reason is the one the user learns.
    auto toDownloads = [bytes, fileName, settle](const QString& place, const QString& reason) {
        // The folder is looked up on the calling thread before the work moves to the worker.
        const QString folder = platform::Platform::directories().downloadsDir();
        whenExportWorkDone(runExportWork<SaveOutcome>([folder, bytes, fileName, place, reason] {
                               SaveOutcome outcome = saveToFolder(folder, bytes, fileName);
                               outcome.refusedPlace = place;
                               // On success, refusedPlace records the rejected place next to the
                               // inDownloads flag that savedInDownloads set.
                               return outcome.isSaved() ? outcome : SaveOutcome::failed(reason);
                           }),
                           [settle](QFuture<SaveOutcome> done) { settle(done.result()); });
    };

    if (!path) {
        toDownloads(fileName, dialogFailure);
        return promise->future();
    }
    const QString target = *path;
    whenExportWorkDone(runExportWork<void>([target, bytes] { platform::writeWholeFile(target, bytes); }),
                       [target, settle, toDownloads](QFuture<void> written) {
                           try {
                               // waitForFinished rethrows the exception the write raised on the
                               // worker, which is how a write failure reaches this branch.
                               written.waitForFinished();
                           } catch (const std::exception& e) {
                               toDownloads(target, failureText(e));
                               return;
                           }
                           platform::Platform::fileDialogs().rememberSavedFile(target);
                           settle(SaveOutcome::saved(target));
                       });
    return promise->future();
}

} // namespace tavrel
