#pragma once

// The committee and movement screens on a database of their own, shown by a navigator,
// with the platform fakes and a clock fixed at Saturday, 15 March 2025, 09:30; helpers
// that fill the database, answer dialogs and wait for writes.

#include "core/clock.h"
#include "core/data_mode.h"
#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/active_view_provider.h"
#include "domain/providers/providers.h"
#include "presentation/committees/committee_card.h"
#include "presentation/committees/committee_screen.h"
#include "presentation/committees/member_picker.h"
#include "support/fake_platform.h"
#include "support/member_fixture.h"
#include "support/notices.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrel::testing {

inline QDateTime on(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Waits (running the event loop) until `condition` holds; false after the time limit.
inline bool waitUntil(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWaitLimitMs);
}

inline QStringList cardNames(const QList<CommitteeCard*>& cards)
{
    QStringList names;
    for (const CommitteeCard* card : cards)
        names << card->nameText();
    return names;
}

// Clicks the confirming button of a committee dialog and waits for the write: the
// dialog's result afterwards (Accepted on success).
inline int confirmAndWait(QDialog& dialog)
{
    auto& committee = dynamic_cast<CommitteeDialog&>(dialog);
    committee.confirmButton()->click();
    waitUntil([&] { return !committee.isBusy(); });
    return dialog.result();
}

class CommitteeUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        container = std::make_unique<state::ProviderContainer>();
        container->overrideWithValue(databaseProvider, db.database());
        navigator = std::make_unique<Navigator>();
        navigator->resize(900, 900);
        navigator->show();
        navigator->push(new Page);
    }

    void TearDown() override
    {
        navigator.reset();
        container->dispose();
        container.reset();
    }

    // Shows the page and lets it load.
    template <typename T>
    T* open(T* page)
    {
        navigator->push(page);
        settle();
        return page;
    }

    void useMode(DataMode mode) { container->set(activeViewProvider, mode); }

    void addMember(const QString& number, const QString& first, const QString& last,
                   const std::function<void(MemberChanges&)>& more = {}, const QString& mode = QStringLiteral("og"))
    {
        MemberChanges row = memberRow(number, last, first, mode);
        if (more)
            more(row);
        db->insert(db->members, row);
    }

    // Answers the next modal dialog with `handler`.
    void answerDialog(std::function<int(QDialog&)> handler)
    {
        fakes.messageBoxes.dialogHandlers.push_back(std::move(handler));
    }

    // Answers the next date picker by choosing `day`.
    void answerPicker(const QDate& day)
    {
        answerDialog([day](QDialog& picker) {
            picker.findChild<QCalendarWidget*>()->setSelectedDate(day);
            return int(QDialog::Accepted);
        });
    }

    // Finds a member on the add screen by `search`, picks the first result and presses
    // "Hinzufügen"; waits until the write has ended.
    void addThrough(AddCommitteeMemberScreen* screen, const QString& search,
                    const std::function<void()>& fillFields = {})
    {
        settle(); // the members to choose from load
        screen->picker()->searchField()->setText(search);
        screen->picker()->choose(0);
        if (fillFields)
            fillFields();
        screen->addButton()->click();
        waitUntil([&] { return navigator->current() != screen; });
        settle();
    }

    // Every notice of the window so far: the one shown and those waiting.
    QStringList notices() const { return noticesOf(navigator.get()); }

    // Lets the providers' workers deliver and the screens rebuild.
    void settle() { testing::settle(*container); }

    FixedClock clock{on(2025, 3, 15, 9, 30)};
    ScopedClockOverride clockOverride{clock};
    FakePlatform fakes;
    TempDatabase db;
    std::unique_ptr<state::ProviderContainer> container;
    std::unique_ptr<Navigator> navigator;
};

} // namespace tavrel::testing
