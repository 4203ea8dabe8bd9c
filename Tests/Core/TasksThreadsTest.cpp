/*
 * Follows work from the game thread to worker threads and back. RunAsync hands a callable to a
 * pool and returns a future, while FGameThreadTaskQueue takes tasks from any thread and
 * RunCoreFrame runs them on the game thread. The tests wait on the futures before they run a
 * frame, which makes the outcome independent of thread timing.
 */
#include "Core/Array.h"
#include "Core/Frame.h"
#include "Core/Tasks.h"
#include "Core/Threading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct FWhere
{
    std::thread::id Thread;
    bool bGameThread = true;
};

FWhere Here()
{
    return FWhere{std::this_thread::get_id(), IsInGameThread()};
}

TEST(TasksThreadsTest, PoolExecutorsRunOffTheGameThread)
{
    struct FCase
    {
        const char* Name;
        EAsyncExecutor Executor;
    };
    const FCase Cases[] = {
        {"thread pool", EAsyncExecutor::ThreadPool},
        {"task graph", EAsyncExecutor::TaskGraph},
    };
    ASSERT_TRUE(IsInGameThread());
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The callable records its own thread, and Get blocks until that record is there, so the
        // comparison below is between the worker and this thread.
        TAsyncFuture<FWhere> Future = RunAsync(Case.Executor, [] { return Here(); });
        const FWhere& Where = Future.Get();
        EXPECT_FALSE(Where.bGameThread);
        EXPECT_NE(Where.Thread, std::this_thread::get_id());
    }
    EXPECT_NE(&GetTaskGraph(), GThreadPool) << "the task graph has workers of its own";
}

TEST(TasksThreadsTest, WorkerQueuesAGameThreadTaskForTheNextFrame)
{
    std::atomic<int32> Runs{0};
    FWhere TaskRanOn;
    // Get returns once the pool callable has finished, so the task is surely queued by then. The
    // count is still 0 because only a frame runs it, and the captured locals outlive both steps.
    RunAsync(EAsyncExecutor::ThreadPool,
             [&Runs, &TaskRanOn]
             {
                 FGameThreadTaskQueue::Get().Enqueue(
                     [&Runs, &TaskRanOn]
                     {
                         TaskRanOn = Here();
                         Runs.fetch_add(1);
                     });
             })
        .Get();
    EXPECT_EQ(Runs.load(), 0);
    RunCoreFrame(0.0f);
    EXPECT_EQ(Runs.load(), 1);
    EXPECT_TRUE(TaskRanOn.bGameThread);
}

TEST(TasksThreadsTest, ShutdownRunsQueuedWorkAndWorkItQueues)
{
    constexpr int32 Items = 200;
    std::atomic<int32> Runs{0};
    {
        FWorkerPool Pool(2);
        for (int32 Index = 0; Index < Items; ++Index)
        {
            Pool.AddWork(
                [&Pool, &Runs]
                {
                    Runs.fetch_add(1);
                    // This may run while the pool is already shutting down, and the item still has
                    // to run before the destructor returns. Each of the 200 items adds one more,
                    // which makes 400 runs.
                    Pool.AddWork([&Runs] { Runs.fetch_add(1); });
                });
        }
    } // the destructor shuts the pool down
    EXPECT_EQ(Runs.load(), 2 * Items);
}

TEST(TasksThreadsTest, ManyThreadsQueueGameThreadTasksAtOnce)
{
    constexpr int32 Producers = 4;
    constexpr int32 PerProducer = 250;
    // A plain integer is enough, since the workers only queue the increments and RunCoreFrame runs
    // them on this thread.
    int32 Runs = 0; // game thread only
    TArray<TAsyncFuture<void>> Done;
    for (int32 Producer = 0; Producer < Producers; ++Producer)
    {
        Done.Add(RunAsync(EAsyncExecutor::TaskGraph,
                          [&Runs]
                          {
                              for (int32 Index = 0; Index < PerProducer; ++Index)
                              {
                                  FGameThreadTaskQueue::Get().Enqueue([&Runs] { ++Runs; });
                              }
                          }));
    }
    // Every producer has to finish before the frame, or tasks queued later would miss it and the
    // total would fall short of 4 * 250 = 1000.
    for (TAsyncFuture<void>& Future : Done)
    {
        Future.Get();
    }
    RunCoreFrame(0.0f);
    EXPECT_EQ(Runs, Producers * PerProducer);
}
} // namespace
