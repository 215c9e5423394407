#pragma once

// Recording fakes of every platform service, and a guard that registers them for one
// test and drops them afterwards.

#include "core/platform/platform.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>

namespace tavrel::testing {

class FakeFileDialogs final : public platform::FileDialogs {
public:
    struct Request {
        QString kind; // "open" or "save"
        QString title;
        QString suggestedName;
        QList<platform::FileFilter> filters;
    };
    // The next answers, in order: a path, or cancelled. With none left: cancelled.
    struct Answer {
        bool cancelled = true;
        QString path;
    };
    std::deque<Answer> answers;
    QList<Request> requests;
    // When set, each dialog is also a window over the caller's, as the desktop's is:
    // modal and active while it is up (it closes as soon as it is shown; the answer is
    // still the next of `answers`). The caller's window is left inactive, as the desktop
    // gives it back only a moment later: the test activates it again.
    bool modal = false;
    // When set, the save dialog cannot be shown: pickSavePath throws AppException with it.
    std::optional<QString> saveDialogFailure;

    void answerWith(const QString& path) { answers.push_back({false, path}); }
    void answerCancelled() { answers.push_back({true, QString()}); }

    std::optional<platform::OpenedFile> openFile(QWidget*, const QString& title,
                                                 const QList<platform::FileFilter>& filters) override;
    std::optional<QString> pickOpenPath(QWidget*, const QString& title,
                                        const QList<platform::FileFilter>& filters) override;
    std::optional<QString> pickSavePath(QWidget*, const QString& title, const QString& suggestedName,
                                        const QList<platform::FileFilter>& filters) override;

private:
    std::optional<QString> next(QWidget* parent, const QString& title);
};

class FakeUrlLauncher final : public platform::UrlLauncher {
public:
    QStringList launched;                 // each link exactly as handed over
    QList<platform::LaunchMode> modes;
    QMap<QString, bool> canHandle;        // by scheme; unknown schemes: defaultCanHandle
    bool defaultCanHandle = true;
    bool launchResult = true;

    bool canLaunch(const QString& url) override;
    bool launch(const QString& url, platform::LaunchMode mode) override;
};

class FakeNotifications final : public platform::LocalNotifications {
public:
    bool permission = true;
    QMap<int, platform::NotificationRequest> scheduled;
    QList<platform::NotificationRequest> shown;
    int cancelAllCalls = 0;
    int permissionRequests = 0;
    bool failSchedule = false;

    bool requestPermission() override;
    void schedule(const platform::NotificationRequest& request) override;
    void cancelAll() override;
    bool show(const platform::NotificationRequest& request) override;
    QList<platform::NotificationRequest> pending() const override;
};

class FakeClipboard final : public platform::Clipboard {
public:
    QString current;
    QStringList history;
    void setText(const QString& text) override
    {
        current = text;
        history << text;
    }
    QString text() const override { return current; }
};

class FakeAddressBook final : public platform::AddressBook {
public:
    bool permission = true;
    std::optional<QString> failure; // when set, insertContact throws with this text
    QList<platform::Contact> contacts;
    // Runs inside insertContact first, on the thread the program calls it from (a test
    // holds the insertion there to look at the window meanwhile).
    std::function<void()> whileInserting;
    bool requestPermission() override { return permission; }
    void insertContact(const platform::Contact& contact) override;
};

class FakeFileOpener final : public platform::FileOpener {
public:
    QStringList openedFiles;
    QStringList shownFolders;
    bool openFile(const QString& path) override
    {
        openedFiles << path;
        return true;
    }
    bool showFolder(const QString& path) override
    {
        shownFolders << path;
        return true;
    }
};

class FakeMessageBoxes final : public platform::MessageBoxes {
public:
    struct Question {
        QString title;
        QString text;
        bool destructive = false; // asked through a ConfirmDialog (red button)
    };
    // Next answers of confirm and of a ConfirmDialog (true presses its red button);
    // while there are none, a ConfirmDialog goes to the dialog handlers, and without a
    // handler it is cancelled.
    std::deque<bool> confirmAnswers;
    // Next handlers for exec: each gets the prepared dialog and returns its result.
    std::deque<std::function<int(QDialog&)>> dialogHandlers;
    QList<Question> questions;
    QList<Question> informations;
    QStringList dialogTitles;

    bool confirm(QWidget*, const QString& title, const QString& text, const QString&,
                 const QString&) override;
    void inform(QWidget*, const QString& title, const QString& text) override;

protected:
    int run(QDialog& dialog) override;

private:
    bool nextConfirmAnswer();
};

// Registers fresh fakes (with folders in a temporary directory) for as long as it
// lives.
class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakeFileDialogs& fileDialogs;
    FakeNotifications& notifications;
    FakeUrlLauncher& urlLauncher;
    FakeAddressBook& addressBook;
    FakeClipboard& clipboard;
    FakeFileOpener& fileOpener;
    FakeMessageBoxes& messageBoxes;

    QString rootDir() const { return m_root.path(); }
    QString documentsDir() const;

private:
    QTemporaryDir m_root;
};

} // namespace tavrel::testing
