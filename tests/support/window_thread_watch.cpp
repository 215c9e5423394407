#include "support/window_thread_watch.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace tavrel::testing {

namespace {

// The readable name of one frame of backtrace_symbols ("lib.so(mangled+0x1f) [0x...]"),
// or nothing for frames without a name and for the watch itself.
QString frameName(const char* symbol)
{
    const QString text = QString::fromLocal8Bit(symbol);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype plus = text.indexOf(QLatin1Char('+'), open);
    if (open < 0 || plus <= open + 1)
        return {};
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    QString name = status == 0 && demangled ? QString::fromLocal8Bit(demangled) : QString::fromLocal8Bit(mangled);
    std::free(demangled);
    return name;
}

// The program's calls that led to the statement: the frames of our own code outside the
// database layer and this watch, innermost first.
QStringList callers()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    QStringList names;
    for (int i = 0; symbols && i < count && names.size() < 12; ++i) {
        const QString name = frameName(symbols[i]);
        if (!name.startsWith(QLatin1String("tavrel::")) || name.startsWith(QLatin1String("tavrel::db::"))
            || name.startsWith(QLatin1String("tavrel::window_thread::"))
            || name.startsWith(QLatin1String("tavrel::testing::")) || name.startsWith(QLatin1String("tavrel::AppDatabase::"))
            || name.contains(QLatin1String("Statement<")))
            continue;
        names << name.left(220);
    }
    std::free(symbols);
    return names;
}

// A long statement cut to what identifies it: a select's long column list becomes "…".
QString shortened(QString text)
{
    static const QRegularExpression columns(QStringLiteral("^SELECT (.{80,}?) FROM "),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = columns.match(text); match.hasMatch())
        text.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("…"));
    constexpr qsizetype kShown = 300;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral(" …");
}

std::string currentTestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// A test that shows a window plays the user: what it calls (a click, a screen it
// builds) runs as the program's code would.
bool aWindowIsShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) { return window->isVisible(); });
}

void report(const QString& access, window_thread::Role role)
{
    if (role == window_thread::Role::unmarked && !aWindowIsShown())
        return;
    // A transaction's own statements come with the statements inside it, which say more.
    static const QRegularExpression transactionControl(QStringLiteral("^\\s*(BEGIN|COMMIT|ROLLBACK|SAVEPOINT|RELEASE)\\b"),
                                                       QRegularExpression::CaseInsensitiveOption);
    if (transactionControl.match(access).hasMatch())
        return;
    // Each statement once per test: a loop would otherwise repeat the same failure.
    static std::set<std::string> reported;
    const std::string test = currentTestName();
    if (!reported.insert(test + '\n' + access.toStdString()).second)
        return;
    QString message = windowThreadFailureText(access);
    const QStringList calls = callers();
    if (!calls.isEmpty())
        message += QStringLiteral("\nCalled from:\n    ") + calls.join(QStringLiteral("\n    "));
    if (!test.empty())
        ADD_FAILURE() << message.toStdString();
    else
        QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
}

} // namespace

QString windowThreadFailureText(const QString& access)
{
    return QStringLiteral(
               "The program ran a database statement on the window's thread:\n    %1\n"
               "The window must never wait for the disk. Read what a screen shows through a provider that "
               "computes on a worker (AsyncProvider with watchTables, core/state/provider.h); write through the job "
               "runner (core/jobs/job_runner.h) or runOffThread/WriteGate (presentation/common/background_write.h). "
               "If this is the test's own code filling or checking the database (while a window is shown, a "
               "test's body counts as the program's code, and so do a fake's dialog handler and a listener), "
               "use db-> of TempDatabase or mark it with window_thread::TestCodeScope "
               "(tests/support/window_thread_watch.h).")
        .arg(shortened(access.simplified()));
}

void watchTheWindowThread()
{
    window_thread::setWatcher(report);
}

} // namespace tavrel::testing
