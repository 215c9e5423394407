#include "core/window_thread.h"
#include "support/test_process.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Whatever Qt delivers (clicks, timers, values from workers, queued calls) is the
// program's code, also when a test's body set it off.
class TestApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        const tavrel::window_thread::ProgramCodeScope programCode;
        return QApplication::notify(receiver, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    tavrel::testing::prepareTestProcess();
    TestApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
