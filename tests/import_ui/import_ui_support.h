#pragma once

// A window with a navigator over a temporary database, and the small steps the import
// page tests share.

#include "core/data_mode.h"
#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar_utils.h"
#include "data/database/tables/members_table.h"
#include "domain/providers/providers.h"
#include "presentation/import/import_page.h"
#include "presentation/import/providers/import_providers.h"
#include "support/fake_platform.h"
#include "support/qt_printers.h"
#include "support/screen_test.h"
#include "support/temp_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrel::testing {

class ImportUiTest : public ScreenTest {
protected:
    void SetUp() override
    {
        home = new Page;
        home->setTitle(QStringLiteral("Start"));
        navigator.push(home);
    }

    static QString fixture(const QString& name)
    {
        return QStringLiteral(TAVREL_FIXTURES_DIR "/import/") + name;
    }
    static QByteArray fixtureBytes(const QString& name)
    {
        QFile file(fixture(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // A file of the test's own in the fake platform's folder.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(fakes.rootDir()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    ImportState importState() { return container.read(importStateProvider); }

    // A line of the outcome card now shown (by object name), or empty.
    static QString cardText(ImportPage* page, const char* name)
    {
        auto* label = page->outcomeCard() ? page->outcomeCard()->findChild<QLabel*>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QString();
    }

    bool waitForOutcome()
    {
        return waitFor([this] {
            const ImportStatus status = importState().status;
            return status == ImportStatus::success || status == ImportStatus::error;
        });
    }

    qint64 memberCount(DataMode mode)
    {
        return db->select(db->members).where(db->members.dataMode.equals(mode.storedText())).count();
    }

    Page* home = nullptr;
};

} // namespace tavrel::testing
