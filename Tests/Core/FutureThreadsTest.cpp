/*
 * Exercises futures across two threads: a worker calls Fulfil while the test thread attaches
 * continuations or blocks in Get. Each worker captures the promise by reference, so it is joined
 * before that promise leaves scope.
 */
#include "Core/Future.h"

#include "Core/Array.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST(FutureThreadsTest, ContinuationRunsOnTheFulfillingThread)
{
    TAsyncPromise<int32> Promise;
    std::thread::id ContinuationThread;
    // Attached before the worker starts. Were the promise already fulfilled, Then would run the
    // continuation on the test thread and the comparison below would fail.
    TAsyncFuture<int32> Next = Promise.TakeFuture().Then(
        [&ContinuationThread](int32 Value)
        {
            ContinuationThread = std::this_thread::get_id();
            return Value + 1;
        });

    std::thread Worker([&Promise] { Promise.Fulfil(1); });
    // Has to be read before join, after which get_id no longer identifies the thread.
    const std::thread::id WorkerThread = Worker.get_id();
    EXPECT_EQ(Next.Get(), 2); // blocks until the worker has run the continuation
    Worker.join();

    EXPECT_EQ(ContinuationThread, WorkerThread);
    EXPECT_NE(ContinuationThread, std::this_thread::get_id());
}

TEST(FutureThreadsTest, GetWaitsForAValueFromAnotherThread)
{
    TAsyncPromise<FString> Promise;
    TAsyncFuture<FString> Future = Promise.TakeFuture();
    std::thread Worker([&Promise] { Promise.Fulfil(FString(TEXT("Done"))); });
    EXPECT_EQ(Future.Get(), FString(TEXT("Done")));
    Worker.join();
}

// Then and Fulfil racing on two threads: the continuation runs exactly once,
// whichever side wins.
TEST(FutureThreadsTest, ThenRacingFulfilRunsTheContinuationOnce)
{
    // The winner varies with scheduling, so many rounds give both orders a chance to occur.
    constexpr int32 Rounds = 500;
    std::atomic<int32> Runs{0};
    for (int32 Round = 0; Round < Rounds; ++Round)
    {
        TAsyncPromise<int32> Promise;
        TAsyncFuture<int32> Future = Promise.TakeFuture();
        std::thread Worker([&Promise, Round] { Promise.Fulfil(Round); });
        TAsyncFuture<int32> Next = Future.Then(
            [&Runs](int32 Value)
            {
                Runs.fetch_add(1);
                return Value;
            });
        // Next becomes ready only through the continuation, so Get returning Round shows that it
        // ran and received this round's value.
        EXPECT_EQ(Next.Get(), Round);
        Worker.join();
    }
    EXPECT_EQ(Runs.load(), Rounds);
}
} // namespace
