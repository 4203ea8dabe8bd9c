/*
 * Checks the edges of the worker pool on the calling thread: a pool with no workers, or one
 * already shut down, runs work inside AddWork itself. The death tests cover the preconditions
 * whose breach ends the process.
 */
#include "Core/Tasks.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(TasksTest, PoolWithoutWorkersRunsWorkAtOnceOnTheCallingThread)
{
    FWorkerPool Pool(0);
    EXPECT_EQ(Pool.GetNumWorkers(), 0);
    std::thread::id RanOn;
    // The captured local can be read right after the call, because the work has finished by the
    // time AddWork returns.
    Pool.AddWork([&RanOn] { RanOn = std::this_thread::get_id(); });
    EXPECT_EQ(RanOn, std::this_thread::get_id());
}

TEST(TasksTest, UnusedPoolShutsDownWithoutWork)
{
    FWorkerPool Pool(3);
    EXPECT_EQ(Pool.GetNumWorkers(), 3);
    Pool.Shutdown();
    EXPECT_EQ(Pool.GetNumWorkers(), 0);
    bool bRan = false;
    Pool.AddWork([&bRan] { bRan = true; });
    EXPECT_TRUE(bRan) << "a shut-down pool runs work at once";
}

TEST(TasksDeathTest, BrokenInvariants)
{
    EXPECT_DEATH(
        RunAsync(static_cast<EAsyncExecutor>(7), [] {}),
        "Fatal check failed: Executor <= EAsyncExecutor::TaskGraph.*RunAsync on an unknown executor 7");
    EXPECT_DEATH(FGameThreadTaskQueue::Get().Enqueue(nullptr),
                 "Fatal check failed: Task.IsSet\\(\\).*An empty game-thread task");
    // Nothing fulfils the promise, so Get keeps this thread waiting until the check on the worker
    // ends the process.
    EXPECT_DEATH(
        {
            FWorkerPool Pool(1);
            Pool.AddWork([&Pool] { Pool.Shutdown(); });
            TAsyncPromise<void>().TakeFuture().Get(); // the worker ends the process
        },
        "Fatal check failed: !bOnOwnWorker.*A worker pool shut down from one of its own workers");
}
} // namespace
