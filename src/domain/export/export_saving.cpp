// The saving half of ExportService: it decides on widgets (whether the screen that
// asked is still shown), so it is compiled with the screens.

#include "domain/export/export_service.h"

#include "core/exceptions.h"
#include "domain/export/export_work.h"
#include "formats/office_crypto.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tavrel {

namespace {

// A screen counts as gone when its QPointer is null because the widget was destroyed, or when the
// widget is hidden; either case ends the save as cancelled.
bool stillShown(const QPointer<QWidget>& screen)
{
    return screen && screen->isVisible();
}

using OutcomePromise = std::shared_ptr<QPromise<SaveOutcome>>;

// The promise is started at once, so the returned future reports running until settle adds its
// single outcome and finishes it.
OutcomePromise newPromise()
{
    auto promise = std::make_shared<QPromise<SaveOutcome>>();
    promise->start();
    return promise;
}

void settle(const OutcomePromise& promise, const SaveOutcome& outcome)
{
    promise->addResult(outcome);
    promise->finish();
}

QFuture<SaveOutcome> ready(const SaveOutcome& outcome)
{
    return QtFuture::makeReadyFuture(outcome);
}

} // namespace

std::optional<QString> ExportService::passwordProblem(const QString& password)
{
    // Only a non-empty password made of blanks is refused; the empty text means no protection and
    // passes.
    if (!password.isEmpty() && password.trimmed().isEmpty())
        return QStringLiteral("Das Passwort darf nicht nur aus Leerzeichen bestehen.");
    return std::nullopt;
}

QFuture<SaveOutcome> ExportService::saveExcelFile(QWidget* context, const QByteArray& bytes, const QString& fileName,
                                                  const PasswordPrompt& askPassword) const
{
    QPointer<QWidget> screen(context);
    // The prompt may show a dialog, so the screen is checked afterwards because it may have closed
    // in the meantime.
    const std::optional<QString> password = askPassword(context);
    if (!password || !stillShown(screen))
        return ready(SaveOutcome::cancelled());
    if (const auto problem = passwordProblem(*password))
        return ready(SaveOutcome::failed(*problem));
    // Without a password the bytes are saved as they are, with no work off the window's thread.
    if (password->isEmpty())
        return FileShareUtils::saveOrShare(context, bytes, fileName);

    OutcomePromise promise = newPromise();
    // The continuation holds the promise by shared pointer, so the promise outlives this call, and
    // it holds the screen only as a QPointer.
    whenExportWorkDone(runExportWork<QByteArray>([bytes, key = *password] { return encryptOfficeFile(bytes, key); }),
                       [promise, screen, fileName](QFuture<QByteArray> encrypted) {
                           QByteArray protectedBytes;
                           try {
                               // result() rethrows what the encryption threw; that becomes a
                               // failed outcome carrying failureText's message.
                               protectedBytes = encrypted.result();
                           } catch (const std::exception& e) {
                               settle(promise, SaveOutcome::failed(failureText(e)));
                               return;
                           }
                           // The screen closed while the workbook was being encrypted.
                           if (!stillShown(screen)) {
                               settle(promise, SaveOutcome::cancelled());
                               return;
                           }
                           // The outer promise settles with whatever saveOrShare reports, so the
                           // caller waits on one future for both steps.
                           whenExportWorkDone(FileShareUtils::saveOrShare(screen, protectedBytes, fileName),
                                              [promise](QFuture<SaveOutcome> saved) { settle(promise, saved.result()); });
                       });
    return promise->future();
}

QFuture<SaveOutcome> ExportService::savePdfFile(QWidget* context, const QByteArray& bytes, const QString& fileName) const
{
    return FileShareUtils::saveOrShare(context, bytes, fileName);
}

} // namespace tavrel
