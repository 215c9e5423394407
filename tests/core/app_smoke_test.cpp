// Starts the application's real entry with fake platform services, as the desktop
// program would, and checks that closing the window ends the event loop.

#include "app.h"
#include "main.h"
#include "support/fake_platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QtTest>

class AppSmokeTest : public QObject {
    Q_OBJECT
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
};

QTEST_MAIN(AppSmokeTest)
#include "app_smoke_test.moc"
