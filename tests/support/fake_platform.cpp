/*
 * Implements the recording fakes of the platform services. Each call first records what it was
 * asked in a public list for the test to read, then takes its answer from flags or from deques the
 * test filled beforehand. Answers are popped from the front, so they are used in the order queued,
 * and an empty deque means cancelled or rejected. FakePlatform builds one fake per service, hands
 * each to Platform and keeps only a reference, so the fakes live only until its destructor resets
 * Platform.
 */
#include "support/fake_platform.h"

#include "core/clock.h"
#include "core/exceptions.h"
#include "core/widgets/form_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace tavrel::testing {

using namespace tavrel::platform;

namespace {

// A modal window over `parent`'s that is up, and active, until the event loop has run
// once.
void showStandIn(QWidget* parent, const QString& title)
{
    QDialog dialog(parent ? parent->window() : nullptr);
    dialog.setWindowTitle(title);
    // The zero timer fires only once exec has started the dialog's event loop, so the dialog is
    // really up and active before it rejects itself; what it returns is ignored.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QApplication::setActiveWindow(&dialog);
        dialog.reject();
    });
    dialog.exec();
}

} // namespace

std::optional<QString> FakeFileDialogs::next(QWidget* parent, const QString& title)
{
    if (modal)
        showStandIn(parent, title);
    if (answers.empty())
        return std::nullopt;
    // Copied before pop_front, which destroys the front element.
    const Answer answer = answers.front();
    answers.pop_front();
    if (answer.cancelled)
        return std::nullopt;
    return answer.path;
}

std::optional<OpenedFile> FakeFileDialogs::openFile(QWidget* parent, const QString& title,
                                                    const QList<FileFilter>& filters)
{
    // Recorded before the answer is taken, so a cancelled call still appears in requests.
    requests.append({QStringLiteral("open"), title, QString(), filters});
    const std::optional<QString> path = next(parent, title);
    if (!path)
        return std::nullopt;
    return readWholeFile(*path);
}

std::optional<QString> FakeFileDialogs::pickOpenPath(QWidget* parent, const QString& title,
                                                     const QList<FileFilter>& filters)
{
    requests.append({QStringLiteral("open"), title, QString(), filters});
    return next(parent, title);
}

std::optional<QString> FakeFileDialogs::pickSavePath(QWidget* parent, const QString& title,
                                                     const QString& suggestedName,
                                                     const QList<FileFilter>& filters)
{
    // Recorded before the throw, so a failing save dialog still appears in requests but uses up no
    // answer.
    requests.append({QStringLiteral("save"), title, suggestedName, filters});
    if (saveDialogFailure)
        throw AppException(*saveDialogFailure);
    return next(parent, title);
}

bool FakeUrlLauncher::canLaunch(const QString& url)
{
    const QString scheme = DesktopUrlLauncher::schemeOf(url);
    return canHandle.value(scheme, defaultCanHandle);
}

bool FakeUrlLauncher::launch(const QString& url, LaunchMode mode)
{
    launched << url;
    modes << mode;
    return launchResult;
}

bool FakeNotifications::requestPermission()
{
    ++permissionRequests;
    return permission;
}

void FakeNotifications::schedule(const NotificationRequest& request)
{
    if (failSchedule)
        throw AppException(QStringLiteral("Planen nicht möglich"));
    // A time equal to now is refused too; only strictly later times are kept, and the same id
    // replaces the earlier request.
    if (request.when <= defaultClock().now())
        throw AppException(QStringLiteral("Der Zeitpunkt der Benachrichtigung liegt nicht in der Zukunft."));
    scheduled.insert(request.id, request);
}

void FakeNotifications::cancelAll()
{
    ++cancelAllCalls;
    scheduled.clear();
}

bool FakeNotifications::show(const NotificationRequest& request)
{
    if (!permission)
        return false;
    NotificationRequest shownNow = request;
    // The stored copy carries the time of showing, not the requested one.
    shownNow.when = defaultClock().now();
    shown.append(shownNow);
    return true;
}

QList<NotificationRequest> FakeNotifications::pending() const
{
    // Ordered by id, as QMap keeps its keys sorted.
    return scheduled.values();
}

void FakeAddressBook::insertContact(const Contact& contact)
{
    if (whileInserting)
        whileInserting();
    if (failure)
        throw AppException(*failure);
    contacts << contact;
}

bool FakeMessageBoxes::nextConfirmAnswer()
{
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

bool FakeMessageBoxes::confirm(QWidget*, const QString& title, const QString& text,
                               const QString&, const QString&)
{
    questions.append({title, text});
    return nextConfirmAnswer();
}

void FakeMessageBoxes::inform(QWidget*, const QString& title, const QString& text)
{
    informations.append({title, text});
}

int FakeMessageBoxes::run(QDialog& dialog)
{
    dialogTitles << dialog.windowTitle();
    auto* question = qobject_cast<ConfirmDialog*>(&dialog);
    if (question)
        questions.append({question->windowTitle(), question->text(), true});
    // Queued answers go first; with neither answers nor handlers, nextConfirmAnswer gives false
    // and the dialog is cancelled. Only with no answers and at least one handler does a
    // ConfirmDialog reach the handler.
    if (question && (!confirmAnswers.empty() || dialogHandlers.empty())) {
        if (nextConfirmAnswer())
            question->confirmButton()->click();
        else
            question->cancelButton()->click();
        // Returns whatever result the button click left on the dialog, as exec would.
        return question->result();
    }
    if (dialogHandlers.empty())
        return QDialog::Rejected;
    auto handler = std::move(dialogHandlers.front());
    dialogHandlers.pop_front();
    return handler(dialog);
}


template <typename Fake, typename Base>
static Fake& install(void (*reg)(std::unique_ptr<Base>))
{
    // The reference is taken before ownership moves into the registry; the object stays on the
    // heap, so the reference holds until Platform lets the fake go.
    auto fake = std::make_unique<Fake>();
    Fake& ref = *fake;
    reg(std::move(fake));
    return ref;
}

FakePlatform::FakePlatform()
    : fileDialogs(install<FakeFileDialogs, FileDialogs>(&Platform::registerFileDialogs)),
      notifications(install<FakeNotifications, LocalNotifications>(&Platform::registerNotifications)),
      urlLauncher(install<FakeUrlLauncher, UrlLauncher>(&Platform::registerUrlLauncher)),
      addressBook(install<FakeAddressBook, AddressBook>(&Platform::registerAddressBook)),
      clipboard(install<FakeClipboard, Clipboard>(&Platform::registerClipboard)),
      fileOpener(install<FakeFileOpener, FileOpener>(&Platform::registerFileOpener)),
      messageBoxes(install<FakeMessageBoxes, MessageBoxes>(&Platform::registerMessageBoxes))
{
    // Runs after all members are built, including m_root, which is declared last.
    Platform::registerDirectories(std::make_unique<FixedDirectories>(m_root.path()));
}

FakePlatform::~FakePlatform()
{
    // After this the reference members dangle.
    Platform::reset();
}

QString FakePlatform::documentsDir() const
{
    // Asks whatever directories are registered when called, so a test that registers others
    // changes the answer.
    return Platform::directories().documentsDir();
}

} // namespace tavrel::testing
