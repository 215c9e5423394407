#include "core/jobs/job_runner.h"

#include <QThreadPool>

namespace tavrel::jobs {

JobRunner::JobRunner(QObject* parent, int maxThreads) : QObject(parent), m_workers(std::make_unique<QThreadPool>())
{
    // By default each job has a worker of its own: a job waiting for the database must
    // not keep another from starting.
    m_workers->setMaxThreadCount(maxThreads);
}

JobRunner::~JobRunner()
{
    cancel();
    m_workers->waitForDone();
}

void JobRunner::cancel()
{
    for (const auto& job : m_jobs)
        job->cancelled.store(true);
}

void JobRunner::began(const std::shared_ptr<detail::JobState>& state)
{
    m_jobs.insert(state);
    if (m_running++ == 0)
        Q_EMIT busyChanged(true);
}

void JobRunner::ended(const std::shared_ptr<detail::JobState>& state)
{
    m_jobs.erase(state);
    if (--m_running == 0)
        Q_EMIT busyChanged(false);
}

void JobRunner::onWorker(std::function<void()> task)
{
    m_workers->start(std::move(task));
}

} // namespace tavrel::jobs
