// Steps that cross threads: the thread pool and task-graph policies, futures
// fulfilled on workers, and a game-thread step after them.
#include "Online/OnlineAsyncOp.h"

#include "Core/Frame.h"
#include "Core/Future.h"
#include "Core/Tasks.h"
#include "OnlineServicesCommon/ChainTestSupport.h"
#include "Support/ScopedThreadPool.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// The thread ids show where each step ran. A default-constructed id belongs to no thread, so it
// also serves as "has not run yet".
TEST(StepThreadsTest, AThreadPoolStepRunsOnAWorkerAndTheNextGameThreadStepOnTheNextFrame)
{
    FScopedThreadPool Pool(1);
    auto Services = FTestServices::Make();
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    const std::thread::id GameThread = std::this_thread::get_id();
    std::thread::id PoolThread;
    std::thread::id LastThread;
    Op->Then(
          [&PoolThread](FChainAsyncOp&)
          {
              PoolThread = std::this_thread::get_id();
              return 5;
          },
          EOnlineAsyncExecutionPolicy::ThreadPool)
        .Then(
            [&LastThread](FChainAsyncOp& Self, int32& Value)
            {
                LastThread = std::this_thread::get_id();
                Self.SetResult(ChainResult(Value));
            },
            EOnlineAsyncExecutionPolicy::GameThread);

    Op->Enqueue(Services->GetParallelQueue());
    // This frame starts the operation, and that hands the first step to the pool.
    RunCoreFrame(0.016f);
    // PoolThread is written on the worker, so it is read only after the pool has drained.
    Pool.Drain();

    EXPECT_NE(PoolThread, std::thread::id());
    EXPECT_NE(PoolThread, GameThread);
    // Dispatched from the worker, the game-thread step waits for a frame.
    EXPECT_EQ(LastThread, std::thread::id());
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 1);

    // The worker could only post the second step; this frame runs it on the game thread, with the
    // 5 still stored in the first step.
    RunCoreFrame(0.016f);

    EXPECT_EQ(LastThread, GameThread);
    EXPECT_EQ(Op->SharedState->Result.GetOkValue().Value, 5);
}

// A step queued on the pool must not keep its operation alive, just as a posted game-thread task
// must not.
TEST(StepThreadsTest, AThreadPoolTaskWhoseOperationIsGoneDoesNothing)
{
    FScopedThreadPool Pool(1);
    FWorkerGate Gate;
    // The pool has one worker, so holding it at the gate makes sure that the step cannot start
    // before the operation is gone.
    Pool.Block(Gate);
    bool bRan = false;
    {
        auto Services = FTestServices::Make();
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
        Op->Then([&bRan](FChainAsyncOp&) { bRan = true; }, EOnlineAsyncExecutionPolicy::ThreadPool);
        Op->ExecuteNextStep();
        // The task waits behind the gate while the last reference goes.
    }
    // Opened only after the scope has closed. The drain then lets the queued task finish before
    // bRan is read.
    Gate.Open();
    Pool.Drain();

    EXPECT_FALSE(bRan);
}

// No frame is run here: neither TaskGraph nor Immediate needs the game thread to go on.
TEST(StepThreadsTest, ATaskGraphStepRunsOnAWorkerAndHandsItsValueOn)
{
    auto Services = FTestServices::Make();
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    std::thread::id StepThread;
    std::thread::id NextThread;
    int32 Seen = 0;
    std::promise<void> Done;
    Op->Then(
          [&StepThread](FChainAsyncOp&)
          {
              StepThread = std::this_thread::get_id();
              return 8;
          },
          EOnlineAsyncExecutionPolicy::TaskGraph)
        .Then(
            [&](FChainAsyncOp&, int32& Value)
            {
                NextThread = std::this_thread::get_id();
                Seen = Value;
                // Set last, after NextThread and Seen are written. The wait below returns only
                // after this, so the test can read all three variables without a race.
                Done.set_value();
            },
            EOnlineAsyncExecutionPolicy::Immediate);

    Op->ExecuteNextStep();
    Done.get_future().wait();

    EXPECT_NE(StepThread, std::this_thread::get_id());
    // Immediate runs on whatever thread dispatches: the worker.
    EXPECT_EQ(NextThread, StepThread);
    EXPECT_EQ(Seen, 8);
}

// The worker that fulfils the future also dispatches the next step. As that step is bound to the
// game thread, the worker may only post it.
TEST(StepThreadsTest, AFutureFulfilledOnAWorkerPostsTheNextGameThreadStep)
{
    auto Services = FTestServices::Make();
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    TAsyncPromise<int32> Promise;
    TAsyncFuture<int32> Future = Promise.TakeFuture();
    std::thread::id NextThread;
    int32 Seen = 0;
    Op->Then([&Future](FChainAsyncOp&) { return std::move(Future); }, EOnlineAsyncExecutionPolicy::GameThread)
        .Then(
            [&](FChainAsyncOp& Self, int32& Value)
            {
                NextThread = std::this_thread::get_id();
                Seen = Value;
                Self.SetResult(ChainResult(Value));
            },
            EOnlineAsyncExecutionPolicy::GameThread);
    Op->Enqueue(Services->GetParallelQueue());
    // Runs the first step, which returns the unfulfilled future, so the chain waits and nothing is
    // queued yet.
    RunCoreFrame(0.016f);

    // The continuation runs inside Fulfil, on the worker, before its task ends.
    RunAsync(EAsyncExecutor::ThreadPool, [&Promise] { Promise.Fulfil(9); }).Get();

    // Get has waited for the worker, so Fulfil is over: the step is queued, but its body has not
    // run.
    EXPECT_EQ(Seen, 0);
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 1);

    // The posted step runs in this frame, reads the 9 and completes the operation.
    RunCoreFrame(0.016f);

    EXPECT_EQ(NextThread, std::this_thread::get_id());
    EXPECT_EQ(Seen, 9);
    EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Complete);
}
} // namespace
