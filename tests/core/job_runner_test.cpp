// The shared job runner: work on a worker, progress and outcome on the window's thread,
// the busy flag, failures, cancellation and the runner's end while a job runs.

#include "core/jobs/job_runner.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <semaphore>

using namespace tavrel;
using namespace tavrel::jobs;
namespace {

// A generous limit keeps a slow machine from failing the waits; qWaitFor turns the event loop
// meanwhile, which lets queued progress and outcomes reach this thread.
constexpr int kWaitLimitMs = 15000;

template <typename T>
bool finishes(const QFuture<T>& future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, kWaitLimitMs);
}

} // namespace

TEST(JobRunner, WorksOnAWorkerAndDeliversProgressAndResultOnItsOwnThread)
{
    JobRunner runner;
    QSignalSpy busy(&runner, &JobRunner::busyChanged);
    // Atomic because the worker writes it and the test thread reads it afterwards.
    std::atomic<QThread*> workedOn = nullptr;
    QList<JobProgress> progress;
    QList<QThread*> progressOn;
    // Stays empty if onDone never runs, so the later check fails in that case too.
    std::optional<bool> busyInOnDone;

    QFuture<QString> done = runner.run(
        [&](Job<JobProgress>& job) {
            workedOn = QThread::currentThread();
            job.reportProgress({1, 0.5});
            return QStringLiteral("fertig");
        },
        [&](const QFuture<QString>& outcome) {
            busyInOnDone = runner.isBusy();
            return outcome.result() + QStringLiteral("!");
        },
        [&](const JobProgress& step) {
            progress << step;
            progressOn << QThread::currentThread();
        });
    // The flag is already set when run returns, before the test waits for anything.
    EXPECT_TRUE(runner.isBusy());
    ASSERT_TRUE(finishes(done));

    EXPECT_EQ(done.result(), QStringLiteral("fertig!"));
    EXPECT_NE(workedOn.load(), QThread::currentThread());
    EXPECT_EQ(progress, QList<JobProgress>{(JobProgress{1, 0.5})});
    EXPECT_EQ(progressOn, QList<QThread*>{QThread::currentThread()});
    EXPECT_EQ(busyInOnDone, true) << "busy until the outcome is handled";
    EXPECT_FALSE(runner.isBusy());
    // Exactly one change to true and one back to false: the flag flips once per job, not once per
    // progress report.
    ASSERT_EQ(busy.count(), 2);
    EXPECT_EQ(busy.at(0).at(0).toBool(), true);
    EXPECT_EQ(busy.at(1).at(0).toBool(), false);
}

TEST(JobRunner, AFailureReachesOnDoneAndTheFutureAsThrown)
{
    JobRunner runner;
    QString seen;
    // The ImportException reaches onDone as an AppException; rethrowing it lets the returned
    // future carry the same ImportException, as EXPECT_THROW below shows.
    QFuture<void> done = runner.run(
        [](Job<JobProgress>&) -> int { throw ImportException(QStringLiteral("Datei ist leer")); },
        [&](const QFuture<int>& outcome) {
            try {
                outcome.result();
            } catch (const AppException& e) {
                seen = e.message();
                throw;
            }
        });
    ASSERT_TRUE(finishes(done));
    EXPECT_EQ(seen, QStringLiteral("Datei ist leer"));
    EXPECT_THROW(done.waitForFinished(), ImportException);
    EXPECT_FALSE(runner.isBusy());
}

TEST(JobRunner, OnlyTheLatestProgressIsDeliveredWhenTheWindowIsBusy)
{
    JobRunner runner;
    // Lets the test thread wait for all 1000 reports without running its event loop, so the
    // reports pile up undelivered.
    std::binary_semaphore reported(0);
    QList<qint64> delivered;
    QFuture<void> done = runner.run(
        [&](Job<JobProgress>& job) {
            for (qint64 i = 1; i <= 1000; ++i)
                job.reportProgress({i, std::nullopt});
            reported.release();
        },
        [](const QFuture<void>&) {}, [&](const JobProgress& step) { delivered << step.done; });
    reported.acquire(); // the window's thread handled no event meanwhile
    ASSERT_TRUE(finishes(done));
    ASSERT_FALSE(delivered.isEmpty());
    // Up to two deliveries are allowed, but the last one must be the final count.
    EXPECT_LE(delivered.size(), 2);
    EXPECT_EQ(delivered.last(), 1000);
}

TEST(JobRunner, CancellationIsAskedAndTheWorkStopsWithJobCancelled)
{
    JobRunner runner;
    std::atomic<bool> started = false;
    std::atomic<int> rounds = 0;
    bool onDoneSawCancel = false;
    QFuture<void> done = runner.run(
        [&](Job<JobProgress>& job) {
            started = true;
            while (true) {
                // The loop has no other way out: the JobCancelled thrown here reaches onDone
                // through the future.
                job.throwIfCancelled();
                ++rounds;
                QThread::yieldCurrentThread();
            }
        },
        [&](QFuture<void> outcome) {
            try {
                outcome.waitForFinished();
            } catch (const JobCancelled& e) {
                onDoneSawCancel = true;
                EXPECT_EQ(e.message(), QStringLiteral("Der Vorgang wurde abgebrochen."));
            }
        });
    // Cancelling only after the worker has started covers stopping work in progress, not a job
    // that never began.
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, kWaitLimitMs));
    runner.cancel();
    ASSERT_TRUE(finishes(done));
    EXPECT_TRUE(onDoneSawCancel);
    EXPECT_FALSE(runner.isBusy());
}

TEST(JobRunner, ItsEndStopsTheRunningJobWaitsForItAndDeliversNothing)
{
    std::atomic<bool> started = false;
    std::atomic<bool> ended = false;
    bool delivered = false;
    QFuture<void> done;
    {
        JobRunner runner;
        done = runner.run(
            [&](Job<JobProgress>& job) {
                started = true;
                while (!job.isCancelled())
                    QThread::yieldCurrentThread();
                ended = true;
            },
            [&](const QFuture<void>&) { delivered = true; }, [&](const JobProgress&) { delivered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, kWaitLimitMs));
    }
    EXPECT_TRUE(ended) << "the runner waited for its worker";
    // Flushing posted events after the runner is gone shows that no progress or outcome was left
    // queued for this thread.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(done.isFinished());
    // The returned future ends as canceled rather than with a result.
    EXPECT_TRUE(done.isCanceled());
}
