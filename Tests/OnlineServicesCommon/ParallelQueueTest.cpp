// The parallel queue: what starts in which tick, in which order, and what it
// keeps.
#include "Online/OnlineAsyncOpQueue.h"

#include "Core/Frame.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineErrorDefinitions.h"
#include "OnlineServicesCommon/ChainTestSupport.h"
#include "OnlineServicesCommon/TestComponents.h"
#include "Support/FatalCheckPattern.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// Tests here write what happens into one Journal and then compare the whole sequence, which checks
// order and missing or extra runs together. The recorded callbacks capture the fixture, so they
// must not run after it is gone.
class ParallelQueueTest : public ::testing::Test
{
protected:
    // Queues an operation whose started event and two GameThread steps record
    // themselves under Tag; the second step completes it.
    TSharedRef<FChainAsyncOp> QueueRecordingOp(const std::string& Tag)
    {
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
        Subscriptions.push_back(
            Op->OnStarted().Add([this, Tag](FChainAsyncOp&) { Journal.push_back(Tag + ".started"); }));
        // The steps and the started handler are attached before the operation is queued, so the
        // whole chain is in place when the queue starts it.
        Op->Then([this, Tag](FChainAsyncOp&) { Journal.push_back(Tag + ".1"); },
                 EOnlineAsyncExecutionPolicy::GameThread)
            .Then(
                [this, Tag](FChainAsyncOp& Self)
                {
                    Journal.push_back(Tag + ".2");
                    Self.SetResult(ChainResult(2));
                },
                EOnlineAsyncExecutionPolicy::GameThread);
        Op->Enqueue(Services->GetParallelQueue());
        return Op;
    }

    TSharedRef<FTestServices> Services = FTestServices::Make();
    FRunJournal Journal;
    std::vector<FOnlineEventSubscription> Subscriptions;
};

TEST_F(ParallelQueueTest, OperationsQueuedBetweenTwoTicksStartInTheNextTickInQueueOrder)
{
    TSharedRef<FChainAsyncOp> A = QueueRecordingOp("A");
    TOnlineAsyncOpHandle<FChainOp> Handle = A->GetHandle();
    QueueRecordingOp("B");

    // Enqueue only marks the operation as Queued; even the started event waits for the tick.
    EXPECT_TRUE(Journal.empty());
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Queued);

    RunCoreFrame(0.016f);

    // B starts only after A's start has returned, which ran A's whole chain.
    EXPECT_EQ(Journal, (FRunJournal{"A.started", "A.1", "A.2", "B.started", "B.1", "B.2"}));
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);
}

// The queue must also reach entries that are added while it is working through its list, so code
// that changes the list during a tick has to allow for it growing.
TEST_F(ParallelQueueTest, AnOperationQueuedWhileTheQueueTicksStartsInTheSameTick)
{
    TSharedRef<FChainAsyncOp> Outer = MakeChainOp(*Services);
    Outer->Then(
        [this](FChainAsyncOp& Self)
        {
            Journal.push_back("outer");
            QueueRecordingOp("inner");
            Self.SetResult(ChainResult(1));
        },
        EOnlineAsyncExecutionPolicy::GameThread);
    Outer->Enqueue(Services->GetParallelQueue());

    // Only this service object is ticked, and only once, so the inner operation cannot have been
    // started by a later tick.
    Services->Tick(0.016f);

    EXPECT_EQ(Journal, (FRunJournal{"outer", "inner.started", "inner.1", "inner.2"}));
}

// A component whose Tick queues one operation.
class FQueueingComponent : public TOnlineComponent<IGadget>
{
public:
    // The journal is held by reference and must outlive the component.
    FQueueingComponent(FOnlineServicesCommon& InServices, FRunJournal& InJournal)
        : TOnlineComponent(TEXT("Queueing"), InServices), Journal(InJournal)
    {
    }
    // The entry is written after Enqueue. Had queueing started the operation directly, "started"
    // would come first in the journal.
    void Tick(float) override
    {
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(Services);
        Started.push_back(Op->OnStarted().Add([this](FChainAsyncOp&) { Journal.push_back("started"); }));
        Op->Enqueue(Services.GetParallelQueue());
        Journal.push_back("component ticked");
    }

private:
    FRunJournal& Journal;
    std::vector<FOnlineEventSubscription> Started;
};

TEST_F(ParallelQueueTest, TheServiceObjectTicksItsParallelQueueAfterItsComponents)
{
    // The callback adds the component while the service object is being set up, and the later Tick
    // then reaches it.
    auto Ticking = FTestServices::Make(TEXT("Test"), [this](FTestServices& Self)
                                       { Self.AddComponent<FQueueingComponent>(Self, Journal); });
    Ticking->Init();

    EXPECT_TRUE(Ticking->Tick(0.016f));

    // Both entries come from a single Tick, so the queue ran after the component had put its
    // operation there.
    EXPECT_EQ(Journal, (FRunJournal{"component ticked", "started"}));
}

// Completing a waiting operation raises its started event at once, before any tick. The queue then
// has to recognise the finished entry and neither start it again nor run its steps.
TEST_F(ParallelQueueTest, AnOperationCompletedWhileItWaitedKeepsItsResultAndRunsNothing)
{
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    bool bStepRan = false;
    int32 Started = 0;
    FOnlineEventSubscription Subscription = Op->OnStarted().Add([&Started](FChainAsyncOp&) { ++Started; });
    Op->Then([&bStepRan](FChainAsyncOp&) { bStepRan = true; }, EOnlineAsyncExecutionPolicy::GameThread);
    Op->Enqueue(Services->GetParallelQueue());
    Op->SetError(Errors::NotImplemented());
    // Checked before the frame runs, so this one event can only come from SetError.
    ASSERT_EQ(Started, 1);

    RunCoreFrame(0.016f);

    EXPECT_FALSE(bStepRan);
    EXPECT_EQ(Started, 1);
    EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Complete);
    EXPECT_EQ(Op->SharedState->Result.GetErrorValue(), Errors::NotImplemented());
}

TEST(ParallelQueueLifetimeTest, StartedEntriesKeepTheirOperationsAlive)
{
    TSharedPtr<FTestServices> Services = FTestServices::Make();
    // Weak pointers let the test watch the operations without keeping them alive itself.
    std::vector<TWeakPtr<FChainAsyncOp>> Ops;
    for (int32 Index = 0; Index < 10; ++Index)
    {
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services, Index);
        // Each operation returns its own index, so a mixed-up entry would show as a wrong value
        // below.
        Op->Then([](FChainAsyncOp& Self) { Self.SetResult(ChainResult(Self.SharedState->Params.Value)); },
                 EOnlineAsyncExecutionPolicy::GameThread);
        Op->Enqueue(Services->GetParallelQueue());
        Ops.push_back(Op.ToWeakPtr());
    }

    RunCoreFrame(0.016f);
    RunCoreFrame(0.016f);

    // Completed operations stay in the running entries: all ten are still there after a second
    // frame.
    EXPECT_EQ(Services->GetParallelQueue().GetRunningEntries().Num(), 10);
    for (int32 Index = 0; Index < 10; ++Index)
    {
        // The pinned pointer lasts for one pass of the loop only; a strong reference kept longer
        // would make the expiry check at the end fail.
        const TSharedPtr<FChainAsyncOp> Op = Ops[static_cast<size_t>(Index)].Pin();
        ASSERT_TRUE(Op.IsValid()) << Index;
        EXPECT_EQ(Op->SharedState->Result.GetOkValue().Value, Index);
    }
    // The service object's destruction releases them.
    Services.Reset();
    for (const TWeakPtr<FChainAsyncOp>& Op : Ops)
    {
        EXPECT_FALSE(Op.IsValid());
    }
}

// Enqueue accepts an operation only while its state is below Queued. Both the Queued and the
// Complete state fail that check, and the failure is fatal.
TEST(ParallelQueueDeathTest, AnOperationIsQueuedOnceBeforeItFinishes)
{
    struct FCase
    {
        const char* Name;
        bool bCompleteFirst;
    };
    const FCase Cases[] = {{"queued twice", false}, {"queued after completion", true}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The statement runs in a child process that is expected to die, so the service object and
        // operation of one case do not reach the next.
        EXPECT_DEATH(
            {
                auto Services = FTestServices::Make();
                TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
                if (Case.bCompleteFirst)
                {
                    // Completes the operation without it ever having been queued, so the single
                    // Enqueue below is the one that must fail.
                    Op->SetError(Errors::NotImplemented());
                }
                else
                {
                    Op->Enqueue(Services->GetParallelQueue());
                }
                Op->Enqueue(Services->GetParallelQueue());
            },
            FatalCheckPattern("SharedState->State < EAsyncOpState::Queued"));
    }
}
} // namespace
