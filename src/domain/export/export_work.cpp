#include "domain/export/export_work.h"

#include <QPointer>

namespace tavrel {

jobs::JobRunner& exportJobs()
{
    // Made on the window's thread with the first export; the application's end ends it.
    static QPointer<jobs::JobRunner> runner;
    if (!runner)
        runner = new jobs::JobRunner(QCoreApplication::instance());
    return *runner;
}

} // namespace tavrel
