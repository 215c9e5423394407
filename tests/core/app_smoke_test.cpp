// Starts the application's real entry with fake platform services, as the desktop
// program would, and checks that closing the window ends the event loop.

#include "app.h"
#include "main.h"
#include "core/widgets/snack_bar_utils.h"
#include "support/fake_platform.h"
#include "support/file_modes.h"
#include "support/notices.h"
#include "support/test_process.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

class AppSmokeTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { tavrel::testing::prepareTestProcess(); }

private Q_SLOTS:
    void windowOpensAndClosingItEndsTheLoop()
    {
        tavrel::testing::FakePlatform fakes;
        QApplication::setQuitOnLastWindowClosed(true);
        auto* window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        tavrel::runApp(*window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrel"));
        QVERIFY(window->findChild<tavrel::TavrelApp*>() != nullptr);
        // After the first frame the birthday reminders are scheduled anew.
        QTRY_VERIFY(fakes.notifications.cancelAllCalls >= 1);

        bool closed = false;
        QTimer::singleShot(50, window, [&] { closed = window->close(); });
        QTimer failsafe;
        failsafe.setSingleShot(true);
        connect(&failsafe, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        failsafe.start(10000);
        const int result = QCoreApplication::exec();
        QVERIFY(closed);
        QCOMPARE(result, 0);
    }

    void failingReminderScheduleLeavesTheWindowQuiet()
    {
        tavrel::testing::FakePlatform fakes;
        fakes.notifications.failSchedule = true;
        // A database that cannot be opened makes the scheduling fail too.
        QFile notSqlite(QDir(fakes.documentsDir()).filePath(QStringLiteral("tavrel.sqlite")));
        QVERIFY(notSqlite.open(QIODevice::WriteOnly));
        notSqlite.write(QByteArray(4096, 'x'));
        notSqlite.close();
        QMainWindow window;
        tavrel::runApp(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The reminders are scheduled right after the first frame, as a posted event.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(window.isVisible());
        QCOMPARE(fakes.notifications.scheduled.size(), 0);
        window.close();
    }

    // Member data that other users of the machine can reach and whose modes could not be
    // narrowed: once the window shows, it says so in a warning that stays until closed.
    void memberDataOpenToOthersIsToldInTheWindow()
    {
        tavrel::testing::FakePlatform fakes;
        const QString documents = fakes.documentsDir();
        tavrel::testing::setFileMode(documents, 0755);
        tavrel::platform::Platform::registerDirectories(
            std::make_unique<tavrel::testing::ModeRefusingDirectories>(QFileInfo(documents).path()));
        QMainWindow window;
        tavrel::runApp(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString expected =
            QStringLiteral("Andere Benutzer dieses Rechners können auf die Mitgliederdaten in „%1“ zugreifen: Die "
                           "Zugriffsrechte ließen sich nicht auf das eigene Benutzerkonto beschränken. %2")
                .arg(documents, tavrel::testing::ModeRefusingDirectories::refusal());
        QTRY_COMPARE(tavrel::testing::noticesOf(&window), QStringList{expected});
        const tavrel::NoticeHost* host = tavrel::NoticeHost::existingFor(&window);
        QCOMPARE(host->currentDisplayTimeMs(), 0);
        QCOMPARE(host->currentBackground(), tavrel::SnackBarUtils::warningColor);
        window.close();
    }

    // Qt's own texts (the context menu of every text field, the file dialog) follow the
    // rest of the window into German once the program has started.
    void qtOwnTextsAreGerman()
    {
        tavrel::testing::FakePlatform fakes;
        QMainWindow window;
        tavrel::runApp(window);

        QLineEdit field;
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        QVERIFY2(entries.contains(QStringLiteral("Rückgängig")), qPrintable(entries.join(QLatin1Char('|'))));
        QVERIFY(entries.contains(QStringLiteral("Kopieren")));
        QVERIFY(entries.contains(QStringLiteral("Einfügen")));
        QVERIFY(entries.contains(QStringLiteral("Alles auswählen")));

        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE(lookIn->text(), QStringLiteral("Suchen in:"));
        QStringList buttons;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text().remove(QLatin1Char('&'));
        QVERIFY2(buttons.contains(QStringLiteral("Öffnen")), qPrintable(buttons.join(QLatin1Char('|'))));
        QVERIFY(buttons.contains(QStringLiteral("Abbrechen")));
    }
};

QTEST_MAIN(AppSmokeTest)
#include "app_smoke_test.moc"
