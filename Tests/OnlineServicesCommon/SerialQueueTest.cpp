// Serial queues: one entry at a time, handed to the parallel queue when the one
// before it has completed.
#include "Online/OnlineAsyncOpQueue.h"

#include "Core/Frame.h"
#include "Core/Future.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"
#include "OnlineServicesCommon/QueueTestSupport.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
class SerialQueueTest : public ::testing::Test
{
protected:
    // An operation whose start and two steps (under Policy) record themselves
    // under Tag; the second step completes it.
    TSharedRef<FChainAsyncOp> MakeRecordingOp(const std::string& Tag, EOnlineAsyncExecutionPolicy Policy)
    {
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
        Subscriptions.push_back(
            Op->OnStarted().Add([this, Tag](FChainAsyncOp&) { Journal.push_back(Tag + ".started"); }));
        Op->Then([this, Tag](FChainAsyncOp&) { Journal.push_back(Tag + ".1"); }, Policy)
            .Then(
                [this, Tag](FChainAsyncOp& Self)
                {
                    Journal.push_back(Tag + ".2");
                    Self.SetResult(ChainResult(2));
                },
                Policy);
        return Op;
    }

    TSharedRef<FTestServices> Services = FTestServices::Make();
    FRunJournal Journal;
    std::vector<FOnlineEventSubscription> Subscriptions;
};

TEST_F(SerialQueueTest, HandsOnTheNextEntryWhenTheCurrentOneCompletes)
{
    struct FCase
    {
        const char* Name;
        EOnlineAsyncExecutionPolicy Policy;
        FRunJournal AfterFrame[3];
    };
    const FCase Cases[] = {
        // A completes inside the tick that starts it, so B starts in that tick.
        {"A completes at once",
         EOnlineAsyncExecutionPolicy::GameThread,
         {{"A.started", "A.1", "A.2", "B.started", "B.1", "B.2"},
          {"A.started", "A.1", "A.2", "B.started", "B.1", "B.2"},
          {"A.started", "A.1", "A.2", "B.started", "B.1", "B.2"}}},
        // A completes in a game-thread task; B starts in that frame's tick.
        {"A completes in a later frame",
         EOnlineAsyncExecutionPolicy::GameThreadTask,
         {{"A.started"}, {"A.started", "A.1"}, {"A.started", "A.1", "A.2", "B.started"}}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Journal.clear();
        FOnlineAsyncOpQueue& Queue = Services->GetSerialQueue();
        TSharedRef<FChainAsyncOp> A = MakeRecordingOp("A", Case.Policy);
        TSharedRef<FChainAsyncOp> B = MakeRecordingOp("B", Case.Policy);
        A->Enqueue(Queue);
        B->Enqueue(Queue);
        EXPECT_TRUE(Journal.empty());

        for (int32 Frame = 0; Frame < 3; ++Frame)
        {
            RunCoreFrame(0.016f);
            EXPECT_EQ(Journal, Case.AfterFrame[Frame]) << "after frame " << Frame + 1;
        }
        RunCoreFrame(0.016f);
        RunCoreFrame(0.016f);
        EXPECT_EQ(B->SharedState->State, EAsyncOpState::Complete);
    }
}

TEST_F(SerialQueueTest, AnEntryCompletedBeforeItStartedDoesNotHoldUpTheNextOne)
{
    FOnlineAsyncOpQueue& Queue = Services->GetSerialQueue();
    TSharedRef<FChainAsyncOp> A = MakeRecordingOp("A", EOnlineAsyncExecutionPolicy::GameThread);
    A->Enqueue(Queue);
    // Handed to the parallel queue, A is completed by someone else before any tick.
    A->SetError(Errors::NotImplemented());
    TSharedRef<FChainAsyncOp> B = MakeRecordingOp("B", EOnlineAsyncExecutionPolicy::GameThread);
    B->Enqueue(Queue);

    RunCoreFrame(0.016f);

    EXPECT_EQ(Journal, (FRunJournal{"A.started", "B.started", "B.1", "B.2"}));
}

TEST_F(SerialQueueTest, AnEntryFinishedWhileItWaitedBehindAnotherIsPassedOverInItsTurn)
{
    FOnlineAsyncOpQueue& Queue = Services->GetSerialQueue();
    TAsyncPromise<void> AMayFinish;
    TSharedRef<FChainAsyncOp> A = MakeOpWaitingFor(*Services, AMayFinish.TakeFuture());
    TSharedRef<FChainAsyncOp> B = MakeRecordingOp("B", EOnlineAsyncExecutionPolicy::GameThread);
    TSharedRef<FChainAsyncOp> C = MakeRecordingOp("C", EOnlineAsyncExecutionPolicy::GameThread);
    A->Enqueue(Queue);
    B->Enqueue(Queue);
    C->Enqueue(Queue);
    RunCoreFrame(0.016f);
    // B finishes while it waits behind A.
    B->SetError(Errors::NotImplemented());

    AMayFinish.Fulfil();
    RunCoreFrame(0.016f);

    // B is handed on, started without running a step, and hands C on.
    EXPECT_EQ(Journal, (FRunJournal{"B.started", "C.started", "C.1", "C.2"}));
    EXPECT_EQ(B->SharedState->Result.GetErrorValue(), Errors::NotImplemented());
    EXPECT_EQ(Services->GetParallelQueue().GetRunningEntries().Num(), 3);
}

TEST_F(SerialQueueTest, ACompletionOfAnEntryTheQueueHasLeftHandsNothingOn)
{
    FOnlineAsyncOpQueue& Queue = Services->GetSerialQueue();
    // A completes twice in one step, in a later frame.
    TSharedRef<FChainAsyncOp> A = MakeChainOp(*Services);
    A->Then(
        [](FChainAsyncOp& Self)
        {
            Self.SetError(Errors::Canceled());
            Self.SetError(Errors::Canceled());
        },
        EOnlineAsyncExecutionPolicy::GameThreadTask);
    TAsyncPromise<void> BMayFinish;
    TSharedRef<FChainAsyncOp> B = MakeOpWaitingFor(*Services, BMayFinish.TakeFuture());
    TSharedRef<FChainAsyncOp> C = MakeRecordingOp("C", EOnlineAsyncExecutionPolicy::GameThread);
    A->Enqueue(Queue);
    B->Enqueue(Queue);
    C->Enqueue(Queue);

    RunCoreFrame(0.016f);
    int32 AEntryCompletions = 0;
    ASSERT_EQ(Services->GetParallelQueue().GetRunningEntries().Num(), 1);
    FOnlineEventSubscription Counting =
        Services->GetParallelQueue().GetRunningEntries()[0]->OnCompleteEvent().Add([&AEntryCompletions]()
                                                                                   { ++AEntryCompletions; });
    RunCoreFrame(0.016f);

    // Each completion is relayed; the first handed B on, the second hands on nothing.
    EXPECT_EQ(AEntryCompletions, 2);
    EXPECT_EQ(B->SharedState->State, EAsyncOpState::Running);
    EXPECT_EQ(C->SharedState->State, EAsyncOpState::Queued);
    RunCoreFrame(0.016f);
    EXPECT_EQ(C->SharedState->State, EAsyncOpState::Queued);

    BMayFinish.Fulfil();
    RunCoreFrame(0.016f);
    EXPECT_EQ(Journal, (FRunJournal{"C.started", "C.1", "C.2"}));
}

TEST_F(SerialQueueTest, AQueueThatCompletedItsLastEntryHandsTheNextOneOnAtOnce)
{
    FOnlineAsyncOpQueue& Queue = Services->GetSerialQueue(FAccountIdHandle(EOnlineServices::Null, 1));
    TSharedRef<FChainAsyncOp> A = MakeRecordingOp("A", EOnlineAsyncExecutionPolicy::GameThread);
    A->Enqueue(Queue);
    RunCoreFrame(0.016f);

    TSharedRef<FChainAsyncOp> B = MakeRecordingOp("B", EOnlineAsyncExecutionPolicy::GameThread);
    B->Enqueue(Queue);
    RunCoreFrame(0.016f);

    EXPECT_EQ(Journal, (FRunJournal{"A.started", "A.1", "A.2", "B.started", "B.1", "B.2"}));
}
} // namespace
