#pragma once

// A navigator over a database of the test's own with a home page, and the small steps
// the settings screens' tests share.

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "presentation/common/background_write.h"
#include "data/database/tables/settings_table.h"
#include "presentation/settings/settings_screen.h"
#include "presentation/settings/settings_section.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace tavrel::testing {

// Answers the next confirmation with its accepting (or its cancel) button and tells its
// title.
inline void answerConfirmation(FakeMessageBoxes& boxes, bool accept, QString* title = nullptr)
{
    boxes.dialogHandlers.push_back([accept, title](QDialog& dialog) {
        if (title)
            *title = dialog.windowTitle();
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
}

class SettingsUiTest : public ScreenTest {
protected:
    void SetUp() override
    {
        home = new Page;
        home->setTitle(QStringLiteral("Start"));
        navigator.push(home);
    }

    SettingsScreen* openSettings()
    {
        auto* screen = new SettingsScreen(container);
        navigator.push(screen);
        EXPECT_TRUE(waitFor([screen] { return screen->isLoaded(); }));
        return screen;
    }

    // Opens a section of the settings screen and gives its content.
    QWidget* expand(SettingsScreen* screen, const QString& title)
    {
        SettingsSection* section = screen->section(title);
        EXPECT_NE(section, nullptr) << title.toStdString();
        if (!section)
            return nullptr;
        section->setExpanded(true);
        return section->content();
    }

    // Answers the next modal dialog with `handler`.
    void answerDialog(std::function<int(QDialog&)> handler)
    {
        fakes.messageBoxes.dialogHandlers.push_back(std::move(handler));
    }
    void answerConfirmation(bool accept, QString* title = nullptr)
    {
        tavrel::testing::answerConfirmation(fakes.messageBoxes, accept, title);
    }

    void writeSettings(const SettingsChanges& changes) { db->updateSettings(changes); }
    SettingsData stored() { return db->getSettings(); }

    Page* home = nullptr;
};

} // namespace tavrel::testing
