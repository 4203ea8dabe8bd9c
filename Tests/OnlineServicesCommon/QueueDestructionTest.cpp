// Destroying queues: what still waits is cancelled, what was handed on or
// started is only released.
#include "Online/OnlineAsyncOpQueue.h"

#include "Core/Frame.h"
#include "Core/Future.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineErrorDefinitions.h"
#include "OnlineServicesCommon/QueueTestSupport.h"
#include "OnlineServicesCommon/TestComponents.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// Records an operation's started event, its handle's callback (with the
// state and the error) and its completed event, under Tag.
struct FCancelRecorder
{
    // The callbacks capture this, so the recorder has to stay where it is built and must outlive
    // the operation's last event. Journal is held by reference and has to live as long.
    FCancelRecorder(FChainAsyncOp& Op, std::string InTag, FRunJournal& InJournal)
        : Tag(std::move(InTag)), Journal(InJournal), Handle(Op.GetHandle())
    {
        Started = Op.OnStarted().Add([this](FChainAsyncOp&) { Journal.push_back(Tag + ".started"); });
        Completed = Op.OnCompleted().Add([this](FChainAsyncOp&, const TOnlineResult<FChainOp>&)
                                         { Journal.push_back(Tag + ".completed"); });
        Handle.OnComplete(
            [this](const TOnlineResult<FChainOp>& Result)
            {
                const bool bCanceled = Result.IsError() && Result.GetErrorValue() == Errors::Canceled();
                const bool bStateCanceled = Handle.GetState() == EAsyncOpState::Canceled;
                // The error and the handle's state must agree: an operation that ends with the
                // cancelled error but in state Complete gives .other, as does a success, so a
                // plain comparison of journals catches both.
                Journal.push_back(Tag + (bCanceled && bStateCanceled ? ".canceled" : ".other"));
            });
    }

    std::string Tag;
    FRunJournal& Journal;
    TOnlineAsyncOpHandle<FChainOp> Handle;
    FOnlineEventSubscription Started;
    FOnlineEventSubscription Completed;
};

TEST(QueueDestructionTest, ASerialQueueDestroyedWhileBusyCancelsOnlyTheWaitingEntry)
{
    auto Services = FTestServices::Make();
    FRunJournal Journal;
    // A's first step waits on this promise, which keeps A running across the queue's destruction
    // until Fulfil.
    TAsyncPromise<void> AMayFinish;
    TSharedRef<FChainAsyncOp> A = MakeOpWaitingFor(*Services, AMayFinish.TakeFuture(), 1);
    TSharedRef<FChainAsyncOp> B = MakeChainOp(*Services);
    bool bBStepRan = false;
    B->Then([&bBStepRan](FChainAsyncOp&) { bBStepRan = true; }, EOnlineAsyncExecutionPolicy::GameThread);
    FCancelRecorder ARecorder(*A, "A", Journal);
    FCancelRecorder BRecorder(*B, "B", Journal);
    {
        // The inner scope ends the serial queue while the service object and its parallel queue
        // live on. The frame starts A, which the serial queue has handed on, and leaves B waiting
        // behind it.
        FOnlineAsyncOpQueueSerial Queue(Services->GetParallelQueue());
        A->Enqueue(Queue);
        B->Enqueue(Queue);
        RunCoreFrame(0.016f);
        // Drops A.started, so that what the journal holds later comes from the queue's destruction
        // alone.
        Journal.clear();
    }

    // A cancelled operation still raises its started event, ahead of the handle's callback and the
    // completed event. B.started therefore does not mean that B ran; bBStepRan tells that.
    EXPECT_EQ(Journal, (FRunJournal{"B.started", "B.canceled", "B.completed"}));
    EXPECT_EQ(B->SharedState->State, EAsyncOpState::Canceled);
    EXPECT_FALSE(bBStepRan);
    EXPECT_EQ(A->SharedState->State, EAsyncOpState::Running);

    // A goes on in the parallel queue.
    AMayFinish.Fulfil();
    // No frame runs between Fulfil and this line, so A's second step has to run inside Fulfil. The
    // 1 is the value given to MakeOpWaitingFor.
    EXPECT_EQ(A->SharedState->Result.GetOkValue().Value, 1);
}

TEST(QueueDestructionTest, TheServiceObjectCancelsWhatWaitsInEachOfItsQueues)
{
    using FQueueOf = FOnlineAsyncOpQueue& (*)(FTestServices&, FGadgetComponent&);
    struct FCase
    {
        const char* Name;
        FQueueOf Queue;
        // A serial queue hands First to the parallel queue and keeps Second. The
        // service object's queues go serial first, then parallel; a component's
        // serial queues go after all of them.
        bool bFirstCanceledFirst;
    };
    const FCase Cases[] = {
        {"parallel",
         [](FTestServices& S, FGadgetComponent&) -> FOnlineAsyncOpQueue& { return S.GetParallelQueue(); },
         true},
        {"serial",
         [](FTestServices& S, FGadgetComponent&) -> FOnlineAsyncOpQueue& { return S.GetSerialQueue(); },
         false},
        {"per-account serial",
         [](FTestServices& S, FGadgetComponent&) -> FOnlineAsyncOpQueue&
         { return S.GetSerialQueue(FAccountIdHandle(EOnlineServices::Null, 3)); },
         false},
        {"component serial",
         [](FTestServices&, FGadgetComponent& C) -> FOnlineAsyncOpQueue& { return C.GetSerialQueue(); },
         true},
        {"component per-account serial",
         [](FTestServices&, FGadgetComponent& C) -> FOnlineAsyncOpQueue&
         { return C.GetSerialQueue(FAccountIdHandle(EOnlineServices::Null, 3)); },
         true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FGadgetComponent* Component = nullptr;
        // The callback passed to Make adds the component and keeps its address. Component is not
        // used after Services.Reset(), which ends the object it was added to.
        TSharedPtr<FTestServices> Services =
            FTestServices::Make(TEXT("Test"), [&Component](FTestServices& Self)
                                { Component = &Self.AddComponent<FGadgetComponent>(Self); });
        Services->Init();
        FRunJournal Journal;
        TSharedRef<FChainAsyncOp> First = MakeChainOp(*Services);
        TSharedRef<FChainAsyncOp> Second = MakeChainOp(*Services);
        FCancelRecorder FirstRecorder(*First, "first", Journal);
        FCancelRecorder SecondRecorder(*Second, "second", Journal);
        FOnlineAsyncOpQueue& Queue = Case.Queue(*Services, *Component);
        First->Enqueue(Queue);
        Second->Enqueue(Queue);

        // No frame has run, so neither operation has started and both can still be cancelled,
        // First included, although a serial queue has already handed it on.
        Services.Reset();

        FRunJournal Expected{"first.started", "first.canceled", "first.completed"};
        const FRunJournal SecondCanceled{"second.started", "second.canceled", "second.completed"};
        // With true, the three lines of first come before the three of second; with false, those
        // of second go to the front. In the serial case Second still waits in the serial queue,
        // which goes before the parallel queue that holds First.
        Expected.insert(Case.bFirstCanceledFirst ? Expected.end() : Expected.begin(), SecondCanceled.begin(),
                        SecondCanceled.end());
        EXPECT_EQ(Journal, Expected);
        EXPECT_EQ(First->SharedState->State, EAsyncOpState::Canceled);
        EXPECT_EQ(Second->SharedState->State, EAsyncOpState::Canceled);
    }
}

TEST(QueueDestructionTest, CancellationCallbacksStillSeeAWholeServiceObject)
{
    TSharedPtr<FTestServices> Services = FTestServices::Make(TEXT("WholeServiceObject"));
    FTestServices* Raw = Services.Get();
    std::vector<FString> Seen;
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    TOnlineAsyncOpHandle<FChainOp> Handle = Op->GetHandle();
    Handle.OnComplete([Raw, &Seen](const TOnlineResult<FChainOp>&) { Seen.push_back(Raw->GetConfigName()); });
    Op->Enqueue(Services->GetSerialQueue());

    Services.Reset();

    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_TRUE(Seen[0].Equals(TEXT("WholeServiceObject"), ECase::Sensitive));
}

// "ok <value>" for a result, else the error's id.
std::string OutcomeOf(const TOnlineResult<FChainOp>& Result)
{
    return Result.IsOk() ? "ok " + std::to_string(Result.GetOkValue().Value)
                         : Result.GetErrorValue().GetErrorId().ToUtf8();
}

TEST(QueueDestructionTest, AnOperationFinishedWhileItWaitedKeepsItsOutcomeWhenItsQueueGoes)
{
    struct FHowBFinishes
    {
        const char* Name;
        void (*Finish)(FChainAsyncOp& B);
        EAsyncOpState State;
        const char* Outcome;
    };
    const FHowBFinishes Hows[] = {
        {"completed with a result", [](FChainAsyncOp& B) { B.SetResult(ChainResult(5)); },
         EAsyncOpState::Complete, "ok 5"},
        {"completed with an error", [](FChainAsyncOp& B) { B.SetError(Errors::RequestFailure()); },
         EAsyncOpState::Complete, "request_failure"},
        {"cancelled by its owner",
         [](FChainAsyncOp& B)
         { B.SetResultAndState(TOnlineResult<FChainOp>(Errors::Canceled()), EAsyncOpState::Canceled); },
         EAsyncOpState::Canceled, "cancelled"},
    };
    for (const FQueueKind& Kind : QueueKinds)
    {
        for (const FHowBFinishes& How : Hows)
        {
            SCOPED_TRACE(std::string(Kind.Name) + ", B " + How.Name);
            FTraceBook Book;
            TSharedPtr<FTestServices> Services = FTestServices::Make();
            // A starts and keeps running; B waits behind it (on the parallel
            // queue, for the next Tick) and is finished by its caller there.
            TAsyncPromise<void> Never;
            TSharedRef<FChainAsyncOp> A = MakeOpWaitingFor(*Services, Never.TakeFuture());
            A->Enqueue(Kind.Queue(*Services));
            RunCoreFrame(0.016f);
            FTracedOp& B = Book.Add(*Services, "B");
            B.Op->Enqueue(Kind.Queue(*Services));
            How.Finish(*B.Op);

            Services.Reset();

            EXPECT_EQ(B.State(), How.State);
            EXPECT_EQ(OutcomeOf(B.Op->SharedState->Result), How.Outcome);
            EXPECT_EQ(B.Starts, 1);
            EXPECT_EQ(B.StepRuns[0], 0);
            EXPECT_EQ(B.Completions, 1);
            EXPECT_EQ(B.Callbacks, 1);
            EXPECT_EQ(B.CallbackError, std::string(How.Outcome).substr(0, 2) == "ok" ? "ok" : How.Outcome);
            EXPECT_TRUE(B.StatesMovedForwardOnly());
            // A caller who asks later is given the same outcome.
            int32 LateCallbacks = 0;
            B.Op->GetHandle().OnComplete(
                [&](const TOnlineResult<FChainOp>& Result)
                {
                    ++LateCallbacks;
                    EXPECT_EQ(OutcomeOf(Result), How.Outcome);
                });
            EXPECT_EQ(LateCallbacks, 1);
            EXPECT_EQ(A->SharedState->State, EAsyncOpState::Running);
        }
    }
}
} // namespace
