// A serial queue whose current operation completes on a worker thread moves on
// to its next entry on the game thread, at the next frame.
#include "Online/OnlineAsyncOpQueue.h"

#include "Core/Frame.h"
#include "Core/Tasks.h"
#include "Online/OnlineAsyncOp.h"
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
TEST(SerialQueueThreadsTest, TheHandOverAfterACompletionOnAWorkerRunsOnTheGameThread)
{
    FScopedThreadPool Pool(1);
    auto Services = FTestServices::Make();
    FOnlineAsyncOpQueue& Queue = Services->GetSerialQueue();

    // A completes on a pool worker; a handler of its completed event tells us
    // when the worker has completed it.
    TSharedRef<FChainAsyncOp> A = MakeChainOp(*Services);
    A->Then([](FChainAsyncOp& Self) { Self.SetResult(ChainResult(1)); },
            EOnlineAsyncExecutionPolicy::ThreadPool);
    std::promise<void> ACompleted;
    FOnlineEventSubscription ACompletedSubscription = A->OnCompleted().Add(
        [&ACompleted](FChainAsyncOp&, const TOnlineResult<FChainOp>&) { ACompleted.set_value(); });

    TSharedRef<FChainAsyncOp> B = MakeChainOp(*Services);
    std::thread::id BThread;
    B->Then(
        [&BThread](FChainAsyncOp& Self)
        {
            BThread = std::this_thread::get_id();
            Self.SetResult(ChainResult(2));
        },
        EOnlineAsyncExecutionPolicy::Immediate);

    A->Enqueue(Queue);
    B->Enqueue(Queue);
    RunCoreFrame(0.016f);
    ACompleted.get_future().wait();
    // The report of A's completion reaches the game thread once the worker's
    // step has returned.
    Pool.Drain();

    // B waits for the game thread.
    EXPECT_EQ(B->SharedState->State, EAsyncOpState::Queued);
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 1);

    RunCoreFrame(0.016f);

    EXPECT_EQ(B->SharedState->State, EAsyncOpState::Complete);
    EXPECT_EQ(BThread, std::this_thread::get_id());
    EXPECT_EQ(Services->GetParallelQueue().GetRunningEntries().Num(), 2);
}

TEST(SerialQueueThreadsTest, AHandOverPendingWhenTheServiceObjectGoesDoesNothing)
{
    FScopedThreadPool Pool(1);
    TWeakPtr<FChainAsyncOp> WeakB;
    {
        TSharedPtr<FTestServices> Services = FTestServices::Make();
        FOnlineAsyncOpQueue& Queue = Services->GetSerialQueue();
        TSharedRef<FChainAsyncOp> A = MakeChainOp(*Services);
        A->Then([](FChainAsyncOp& Self) { Self.SetResult(ChainResult(1)); },
                EOnlineAsyncExecutionPolicy::ThreadPool);
        TSharedRef<FChainAsyncOp> B = MakeChainOp(*Services);
        WeakB = B.ToWeakPtr();
        A->Enqueue(Queue);
        B->Enqueue(Queue);
        RunCoreFrame(0.016f);
        Pool.Drain();
        ASSERT_EQ(FGameThreadTaskQueue::Get().Num(), 1);
        // B, still waiting in the serial queue, is cancelled with it.
        TOnlineAsyncOpHandle<FChainOp> Handle = B->GetHandle();
        Services.Reset();
        EXPECT_EQ(Handle.GetState(), EAsyncOpState::Canceled);
    }
    EXPECT_FALSE(WeakB.IsValid());

    // The posted hand-over finds its entry gone.
    RunCoreFrame(0.016f);
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 0);
}
} // namespace
