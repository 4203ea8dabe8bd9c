/*
 * Pins down what one call of RunCoreFrame does and in which order: it first runs the game thread
 * tasks that were waiting, then the core ticker. Work queued while a frame runs, by a task or by a
 * ticker, waits for the next call. The queue and the ticker are reached through static getters, so
 * the tests act on the same ones that RunCoreFrame uses.
 */
#include "Core/Frame.h"

#include "Core/Array.h"
#include "Core/String.h"
#include "Core/Tasks.h"
#include "Core/Threading.h"
#include "Core/Ticker.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(FrameTest, GameThreadTaskRunsOnlyWhenTheFrameDrainsTheQueue)
{
    int32 Runs = 0;
    FGameThreadTaskQueue::Get().Enqueue([&Runs] { ++Runs; });
    EXPECT_EQ(Runs, 0);
    // Counts the whole shared queue, so it relies on nothing being left there beforehand.
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 1);
    RunCoreFrame(0.0f);
    EXPECT_EQ(Runs, 1);
    RunCoreFrame(0.0f);
    EXPECT_EQ(Runs, 1);
}

TEST(FrameTest, TaskQueuedByATaskRunsAtTheNextFrame)
{
    TArray<int32> Ran;
    // Each link queues the next: one link per frame.
    TUniqueCallable<void()> Third = [&Ran]
    {
        Ran.Add(3);
    };
    // The links are built from last to first because each one owns the next. The lambda is mutable
    // so that it can move its captured link into the queue.
    TUniqueCallable<void()> Second = [&Ran, Third = std::move(Third)]() mutable
    {
        Ran.Add(2);
        FGameThreadTaskQueue::Get().Enqueue(std::move(Third));
    };
    FGameThreadTaskQueue::Get().Enqueue(
        [&Ran, Second = std::move(Second)]() mutable
        {
            Ran.Add(1);
            FGameThreadTaskQueue::Get().Enqueue(std::move(Second));
        });

    // A drain that went on until the queue was empty would reach 1, 2, 3 in this single frame.
    RunCoreFrame(0.0f);
    EXPECT_EQ(Ran, (TArray<int32>{1}));
    RunCoreFrame(0.0f);
    EXPECT_EQ(Ran, (TArray<int32>{1, 2}));
    RunCoreFrame(0.0f);
    EXPECT_EQ(Ran, (TArray<int32>{1, 2, 3}));
}

TEST(FrameTest, TasksRunBeforeTheTickerAndTickerWorkWaitsForTheNextFrame)
{
    TArray<FString> Calls;
    FTSTicker::GetCoreTicker().AddTicker(TEXT("Frame"), 0.0f,
                                         [&Calls](float DeltaTime)
                                         {
                                             Calls.Add(FString::Printf(TEXT("ticker %.1f"), DeltaTime));
                                             FGameThreadTaskQueue::Get().Enqueue(
                                                 [&Calls] { Calls.Add(TEXT("task from ticker")); });
                                             // Ends the ticker after one call, so the second frame
                                             // adds no further ticker line.
                                             return false;
                                         });
    // Queued after the ticker was added and still listed first, so the order comes from the frame
    // and not from registration.
    FGameThreadTaskQueue::Get().Enqueue([&Calls] { Calls.Add(TEXT("task")); });

    RunCoreFrame(0.5f);
    EXPECT_EQ(Calls, (TArray<FString>{TEXT("task"), TEXT("ticker 0.5")}));
    RunCoreFrame(0.5f);
    EXPECT_EQ(Calls, (TArray<FString>{TEXT("task"), TEXT("ticker 0.5"), TEXT("task from ticker")}));
}

TEST(FrameTest, GameThreadExecutorNeverRunsAtOnce)
{
    bool bRan = false;
    // The call is already on the game thread, yet the work is queued and not run in place.
    TAsyncFuture<int32> Future = RunAsync(EAsyncExecutor::GameThread,
                                          [&bRan]
                                          {
                                              bRan = true;
                                              return 7;
                                          });
    EXPECT_FALSE(bRan);
    EXPECT_FALSE(Future.IsReady());
    RunCoreFrame(0.0f);
    EXPECT_TRUE(bRan);
    ASSERT_TRUE(Future.IsReady());
    EXPECT_EQ(Future.Get(), 7);
}

TEST(FrameDeathTest, FrameOutsideTheGameThreadOrInsideAFrame)
{
    // The thread is started inside the death statement, so the failing check stops the child
    // process.
    EXPECT_DEATH(std::thread([] { RunCoreFrame(0.0f); }).join(),
                 "Fatal check failed: IsInGameThread\\(\\).*RunCoreFrame runs on the game thread only");

    // The outer frame runs this task while it is in progress, so the inner call passes the thread
    // check and stops at bInFrame.
    FGameThreadTaskQueue::Get().Enqueue([] { RunCoreFrame(0.0f); });
    EXPECT_DEATH(RunCoreFrame(0.0f), "Fatal check failed: !bInFrame.*RunCoreFrame is not re-entrant");
}
} // namespace
