// The desktop program: starts Qt, opens the one window, registers the platform services
// and hands the window to the application library. It holds no application logic.

#include "core/platform/platform.h"
#include "core/platform/url_launcher.h"
#include "core/utils/local_time_zone.h"
#include "core/utils/memory_arenas.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/window_placement.h"
#include "main.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <ctime>
#include <future>
#include <memory>

namespace {

// What waits for the window's first paint. The URL launcher's questions to the desktop
// start only then, so that their scripts do not compete with the start. For the
// start-up benchmark, with TAVREL_REPORT_FIRST_FRAME set, the program prints the
// monotonic clock's time of that paint in nanoseconds and ends, so that a launcher
// reading the same clock sees how long the start took.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(tavrel::platform::DesktopUrlLauncher& urlLauncher)
        : m_urlLauncher(urlLauncher), m_report(!qEnvironmentVariableIsEmpty("TAVREL_REPORT_FIRST_FRAME"))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        watched->removeEventFilter(this);
        if (m_report) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first frame ns: %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            return false;
        }
        m_urlLauncher.askUsualSchemes();
        return false;
    }

private:
    tavrel::platform::DesktopUrlLauncher& m_urlLauncher;
    bool m_report;
};

// Loads the font configuration Qt's font database starts from.
void readFontConfiguration()
{
    FcInit();
}

} // namespace

int main(int argc, char* argv[])
{
    // Before any thread: dates are converted in the zone read at the start.
    tavrel::keepProcessTimeZone();
    tavrel::limitMemoryArenas();
    // The first text the window shows needs the font configuration, and reading it (the
    // configuration files and the font caches) is most of what a first use of a font
    // costs. A worker reads it while Qt starts; the window's thread takes it up read.
    std::future<void> fontConfiguration = std::async(std::launch::async, [] { readFontConfiguration(); });
    QApplication application(argc, argv);
    // Drawing the icon's nine sizes (up to 512 pixels, smoothed) would hold the window's
    // thread for several milliseconds before the first frame: a worker draws them while
    // the window is built, and the window has them before it shows.
    std::future<QList<QImage>> iconImages = std::async(std::launch::async, [] { return tavrel::appIconImages(); });
    tavrel::nameApplication(application);
    QApplication::setApplicationVersion(QStringLiteral(TAVREL_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavrel"));
    // On a small screen (800×600) the window starts within it, frame and all.
    tavrel::placeWindowOnScreen(window, QSize(1100, 760));

    using tavrel::platform::Platform;
    Platform::registerFileDialogs(std::make_unique<tavrel::platform::QtFileDialogs>());
    Platform::registerNotifications(std::make_unique<tavrel::platform::DesktopNotifications>());
    auto urlLauncher = std::make_unique<tavrel::platform::DesktopUrlLauncher>();
    FirstFrame firstFrame(*urlLauncher);
    window.installEventFilter(&firstFrame);
    Platform::registerUrlLauncher(std::move(urlLauncher));
    Platform::registerAddressBook(std::make_unique<tavrel::platform::VCardAddressBook>());
    Platform::registerDirectories(std::make_unique<tavrel::platform::StandardDirectories>());
    Platform::registerClipboard(std::make_unique<tavrel::platform::SystemClipboard>());
    Platform::registerFileOpener(std::make_unique<tavrel::platform::DesktopFileOpener>());
    Platform::registerMessageBoxes(std::make_unique<tavrel::platform::QtMessageBoxes>());

    // Qt would read the configuration a second time beside the worker instead of waiting
    // for it: the window's thread waits before its first text.
    tavrel::runApp(window, [&fontConfiguration] { fontConfiguration.wait(); });
    QApplication::setWindowIcon(tavrel::appIcon(iconImages.get()));
    window.show();

    const int result = QApplication::exec();
    Platform::reset();
    return result;
}
