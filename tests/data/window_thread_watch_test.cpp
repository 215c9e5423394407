// The check that keeps the database off the window's thread: a statement of the
// program's code there fails the running test with a message that says where the work
// belongs; workers and the tests' own code are left alone.

#include "core/window_thread.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"
#include "support/temp_database.h"
#include "support/window_thread_watch.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

using namespace tavrel;
using tavrel::testing::TempDatabase;

namespace {

class WindowThreadWatch : public ::testing::Test {
protected:
    // The program's own handle, not the test's `db->`.
    AppDatabase& program() { return *db.database(); }
    TempDatabase db;
};

TEST_F(WindowThreadWatch, StatementOfTheProgramOnTheWindowsThreadFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            const window_thread::ProgramCodeScope programCode;
            program().getSettings();
        },
        "The program ran a database statement on the window's thread");
}

TEST_F(WindowThreadWatch, WhatQtDeliversIsTheProgramsCode)
{
    QTimer::singleShot(0, [this] { program().select(program().settings).count(); });
    EXPECT_NONFATAL_FAILURE(QCoreApplication::processEvents(), "window's thread");
}

TEST_F(WindowThreadWatch, ProviderComputedOnTheWindowsThreadIsTheProgramsCode)
{
    const state::Provider<int> synchronous("synchronousSettingsReader", [](state::Ref& ref) {
        return int(ref.watch(databaseProvider)->getSettings().id);
    });
    state::ProviderContainer container;
    container.overrideWithValue(databaseProvider, db.database());
    EXPECT_NONFATAL_FAILURE(container.read(synchronous), "window's thread");
}

TEST_F(WindowThreadWatch, WhileAWindowIsShownTheTestsBodyPlaysTheProgram)
{
    QWidget window;
    window.show();
    EXPECT_NONFATAL_FAILURE(program().getSettings(), "window's thread");
    // Its own use of the database, through db-> or marked, stays the test's.
    db->getSettings();
    const window_thread::TestCodeScope testCode;
    program().getSettings();
}

TEST_F(WindowThreadWatch, WorkersAndTheTestsOwnCodeAreLeftAlone)
{
    // The body of a test without a window, its `db->`, and code that marks itself.
    program().getSettings();
    {
        const window_thread::ProgramCodeScope programCode;
        db->getSettings();
        const window_thread::TestCodeScope testCode;
        program().getSettings();
    }
    // A worker, even inside the program's code.
    std::thread worker([this] {
        const window_thread::ProgramCodeScope programCode;
        program().getSettings();
    });
    worker.join();
}

TEST(WindowThreadWatchText, SaysWhereTheWorkBelongsAndHowTestsMarkTheirOwn)
{
    const QString text = tavrel::testing::windowThreadFailureText(QStringLiteral("SELECT 1"));
    for (const char* part : {"SELECT 1", "AsyncProvider", "job runner", "WriteGate", "TestCodeScope", "db->"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
}

} // namespace
