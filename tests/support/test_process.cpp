/*
 * Sets the time zone, a UTF-8 C locale and, unless one is already chosen, the off-screen Qt
 * platform, then turns on the window-thread watch.
 */
#include "support/test_process.h"

#include "support/window_thread_watch.h"

#include <QByteArray>

#include <clocale>
#include <ctime>

namespace tavrel::testing {

void prepareTestProcess()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    watchTheWindowThread();
}

} // namespace tavrel::testing
