#pragma once

// A dashboard on a database of its own, shown by a navigator, with a clock fixed at
// 15 June 2026, 10:00, and the helpers that fill the database and read the screen.

#include "core/clock.h"
#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/import_records_table.h"
#include "data/database/tables/members_table.h"
#include "data/database/tables/settings_table.h"
#include "domain/providers/providers.h"
#include "presentation/dashboard/dashboard_screen.h"
#include "support/fake_platform.h"
#include "support/member_fixture.h"
#include "support/notices.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QCoreApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace tavrel::testing {

// The title of the page on top once it has finished loading (import pages read their
// settings off the window's thread first and say "Laden..." meanwhile).
inline QString loadedTitle(state::ProviderContainer& container, Navigator& navigator)
{
    waitFor(container, [&] {
        return !navigator.current() || navigator.current()->title() != QLatin1String("Laden...");
    });
    return navigator.current() ? navigator.current()->title() : QString();
}

class DashboardUi : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    void TearDown() override { stop(); }

    void start()
    {
        container = std::make_unique<state::ProviderContainer>();
        container->overrideWithValue(databaseProvider, db.database());
        navigator = std::make_unique<Navigator>();
        navigator->resize(1000, 800);
        navigator->show();
        screen = new DashboardScreen(*container);
        navigator->push(screen);
        settle();
    }

    void stop()
    {
        navigator.reset();
        if (container)
            container->dispose();
        container.reset();
        screen = nullptr;
    }

    // The next start of the program: a new provider scope on a new connection to the
    // same file.
    void restart()
    {
        stop();
        db.reopen();
        start();
    }

    // Lets the dashboard load what it shows.
    void settle() { testing::settle(*container); }
    bool waitFor(const std::function<bool()>& condition) { return testing::waitFor(*container, condition); }
    QString loadedTitle() { return testing::loadedTitle(*container, *navigator); }

    void writeSettings(const SettingsChanges& changes) { db->updateSettings(changes); }

    void addMember(const QString& id, const QString& lastName, const QString& firstName,
                   const QString& mode = QStringLiteral("og"),
                   const std::function<void(MemberChanges&)>& more = {})
    {
        MemberChanges row = memberRow(id, lastName, firstName, mode);
        if (more)
            more(row);
        db->insert(db->members, row);
    }

    void addImport(const QString& type, const QString& mode, const QDateTime& date, const QString& status,
                   const std::optional<QString>& ogName = std::nullopt)
    {
        ImportRecordChanges row = ImportRecordChanges::insert(type, type + QStringLiteral(".csv"), date, 10, status);
        row.dataMode = mode;
        if (ogName)
            row.ogName = *ogName;
        db->insert(db->importRecords, row);
    }

    // Answers the next modal dialog with `handler`.
    void answerDialog(std::function<int(QDialog&)> handler)
    {
        fakes.messageBoxes.dialogHandlers.push_back(std::move(handler));
    }

    // Every notice of the window so far: the one shown and those waiting.
    QStringList notices() const { return noticesOf(navigator.get()); }

    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
    ScopedClockOverride clockOverride{clock};
    FakePlatform fakes;
    TempDatabase db;
    std::unique_ptr<state::ProviderContainer> container;
    std::unique_ptr<Navigator> navigator;
    DashboardScreen* screen = nullptr;
};

} // namespace tavrel::testing
