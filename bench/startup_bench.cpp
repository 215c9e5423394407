// Start-up time: from creating the window and calling the application's entry to the
// first frame painted. Prints the cold (first) run and the median of warm runs.

#include "main.h"
#include "support/fake_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

double startOnce()
{
    tavrel::testing::FakePlatform fakes;
    QElapsedTimer timer;
    timer.start();
    QMainWindow window;
    window.resize(1100, 760);
    FirstPaint probe;
    window.installEventFilter(&probe);
    tavrel::runApp(window);
    window.show();
    while (!probe.painted && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = timer.nsecsElapsed() / 1e6;
    window.close();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));

    const double cold = startOnce();
    std::vector<double> warm;
    for (int i = 0; i < 15; ++i)
        warm.push_back(startOnce());
    std::sort(warm.begin(), warm.end());
    std::printf("start-up to first frame: cold %.1f ms, warm median %.1f ms (%zu runs)\n", cold,
                warm[warm.size() / 2], warm.size());
    return 0;
}
