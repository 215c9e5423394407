#pragma once

// The window's thread (the thread of QCoreApplication) never waits on the disk: what a
// screen shows is computed on a worker, and writes run on the job runner. Test programs
// hold the program to that: they install a watcher, and the database tells it of every
// statement (and of opening its file) that runs on the window's thread while the
// program's own code runs there.
//
// Whose code runs on the window's thread is a role. The program's code runs where Qt
// delivers events (clicks, timers, values coming back from workers) and where the
// provider container computes a value; a test marks its own use of the database with
// TestCodeScope (TempDatabase's `db->` does so). Code outside both is unmarked: the
// watcher decides (a test that shows a window plays the user, so what it calls runs as
// the program's code; a test of a service without a window is the service's caller).

#include <QString>

#include <functional>

namespace tavrel::window_thread {

enum class Role {
    unmarked, // neither of the two below
    test,     // a test's own code: it may use the database directly
    program,  // the program's code: statements belong on a worker
};

// Sets the role of the window's thread while it lives; the previous role comes back
// after it. On other threads it does nothing.
class RoleScope {
public:
    explicit RoleScope(Role role);
    ~RoleScope();
    RoleScope(const RoleScope&) = delete;
    RoleScope& operator=(const RoleScope&) = delete;

private:
    bool m_active;
    Role m_previous;
};

// The program's code: Qt's event delivery in test programs, the container's
// computations, and a test that plays the program (builds a screen, starts the window).
class ProgramCodeScope : public RoleScope {
public:
    ProgramCodeScope() : RoleScope(Role::program) {}
};

// A test's own use of the database.
class TestCodeScope : public RoleScope {
public:
    TestCodeScope() : RoleScope(Role::test) {}
};

// Told of each disk access on the window's thread outside test code: the statement
// text, or what is opened, and the role of the code. Null: no watching (the program
// itself).
using Watcher = std::function<void(const QString& access, Role role)>;

// Installs the watcher for the whole process (test programs, before their first test).
void setWatcher(Watcher watcher);

// Whether the calling thread is the window's (false while there is no application).
bool isWindowThread();

// Called by the database before it touches the disk.
void noteDiskAccess(const QString& access);

} // namespace tavrel::window_thread
