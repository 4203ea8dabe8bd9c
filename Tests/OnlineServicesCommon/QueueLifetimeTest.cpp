// Queues destroyed while they are walked or while something still refers to
// them: from inside a start, a step or a completion, and serial queues that
// outlive their parallel queue. Nothing freed is touched, what still waits is
// cancelled and its callers told, and what runs finishes once.
#include "Online/OnlineAsyncOpQueue.h"

#include "Core/Frame.h"
#include "Core/Future.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"
#include "OnlineServicesCommon/QueueTestSupport.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
void ExpectCanceledUnrun(const FTracedOp& Trace)
{
    EXPECT_EQ(Trace.State(), EAsyncOpState::Canceled) << Trace.Tag;
    EXPECT_EQ(Trace.CallbackError, "cancelled") << Trace.Tag;
    EXPECT_EQ(Trace.Callbacks, 1) << Trace.Tag;
    EXPECT_EQ(Trace.StepRuns[0], 0) << Trace.Tag;
}

void ExpectRanOnce(const FTracedOp& Trace)
{
    EXPECT_EQ(Trace.State(), EAsyncOpState::Complete) << Trace.Tag;
    EXPECT_EQ(Trace.CallbackError, "ok") << Trace.Tag;
    EXPECT_EQ(Trace.Starts, 1) << Trace.Tag;
    EXPECT_EQ(Trace.StepRuns[0], 1) << Trace.Tag;
    EXPECT_EQ(Trace.StepRuns[1], 1) << Trace.Tag;
    EXPECT_EQ(Trace.Callbacks, 1) << Trace.Tag;
}

TEST(QueueLifetimeTest, TheServiceObjectReleasedFromInsideItsParallelQueuesTickCancelsWhatStillWaits)
{
    for (const FHookPlace& Place : HookPlaces)
    {
        SCOPED_TRACE(std::string("released from inside A's ") + Place.Name);
        FTraceBook Book;
        TSharedPtr<FTestServices> Services = FTestServices::Make();
        FTracedOp& A = Book.Add(*Services, "A");
        FTracedOp& B = Book.Add(*Services, "B");
        FTracedOp& C = Book.Add(*Services, "C");
        A.*Place.Hook = [&Services](FTracedOp&)
        {
            Services.Reset();
        };
        A.Op->Enqueue(Services->GetParallelQueue());
        B.Op->Enqueue(Services->GetParallelQueue());
        C.Op->Enqueue(Services->GetSerialQueue());
        const TWeakPtr<FChainAsyncOp> WeakA(A.Op);
        A.Op.Reset();

        RunCoreFrame(0.016f);

        // A, already started, runs to its end; B and C never start.
        ExpectRanOnce(A);
        ExpectCanceledUnrun(B);
        ExpectCanceledUnrun(C);
        EXPECT_FALSE(WeakA.IsValid());
        RunCoreFrame(0.016f);
    }
}

TEST(QueueLifetimeTest, ASerialQueueDestroyedFromInsideItsCurrentOperationHandsNothingOn)
{
    for (const FHookPlace& Place : HookPlaces)
    {
        SCOPED_TRACE(std::string("destroyed from inside A's ") + Place.Name);
        FTraceBook Book;
        auto Services = FTestServices::Make();
        auto Queue = std::make_unique<FOnlineAsyncOpQueueSerial>(Services->GetParallelQueue());
        FTracedOp& A = Book.Add(*Services, "A");
        FTracedOp& B = Book.Add(*Services, "B");
        A.*Place.Hook = [&Queue](FTracedOp&)
        {
            Queue.reset();
        };
        A.Op->Enqueue(*Queue);
        B.Op->Enqueue(*Queue);

        RunCoreFrame(0.016f);
        RunCoreFrame(0.016f);

        ExpectRanOnce(A);
        ExpectCanceledUnrun(B);
        EXPECT_EQ(Services->GetParallelQueue().GetRunningEntries().Num(), 1);
    }
}

TEST(QueueLifetimeTest, ASerialQueueThatOutlivesItsParallelQueueHandsNothingOnAndCancelsWhatWaitsWhenItGoes)
{
    struct FCase
    {
        const char* Name;
        // Whether the current operation completes after the parallel queue went
        // (else a new operation is queued on the serial queue then).
        bool bCurrentCompletesLater;
    };
    const FCase Cases[] = {{"queued on it afterwards", false},
                           {"its current operation completes afterwards", true}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTraceBook Book;
        auto Services = FTestServices::Make();
        auto Parallel = std::make_unique<FOnlineAsyncOpQueueParallel>();
        auto Serial = std::make_unique<FOnlineAsyncOpQueueSerial>(*Parallel);

        // A waits in its step until AMayFinish is fulfilled.
        TAsyncPromise<void> AMayFinish;
        TSharedRef<FChainAsyncOp> A = MakeOpWaitingFor(*Services, AMayFinish.TakeFuture(), 1);
        FTracedOp& B = Book.Add(*Services, "B");
        A->Enqueue(*Serial);
        Parallel->Tick(0.016f);
        ASSERT_EQ(A->SharedState->State, EAsyncOpState::Running);
        if (Case.bCurrentCompletesLater)
        {
            // B waits behind A; A completes once the parallel queue is gone.
            B.Op->Enqueue(*Serial);
            Parallel.reset();
            AMayFinish.Fulfil();
        }
        else
        {
            // The serial queue is idle when the parallel queue goes.
            AMayFinish.Fulfil();
            Parallel.reset();
            B.Op->Enqueue(*Serial);
        }
        EXPECT_EQ(A->SharedState->State, EAsyncOpState::Complete);
        EXPECT_EQ(B.State(), EAsyncOpState::Queued);

        Serial.reset();
        ExpectCanceledUnrun(B);
    }
}
} // namespace
