// However the first operation of a queue finishes, the operations behind it
// start as they would have, each runs once, and every state only moves forward.
#include "Online/OnlineAsyncOpQueue.h"

#include "Core/Frame.h"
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
// Runs the five ways for A to finish against the three queue kinds, 15 runs in all, with B and C
// queued behind A.
TEST(QueueEntryFinishTest, TheOperationsBehindTheFirstOneRunOnceHoweverItFinishes)
{
    struct FHowAFinishes
    {
        const char* Name;
        bool bFailInFirstStep;
        // Applied to A after the three operations are queued, before any frame.
        void (*WhileWaiting)(FTracedOp& A);
        // Expected runs of A's first and second step: {1, 0} means that the first step completed A
        // and the second was skipped.
        int32 StepRuns[2];
        EAsyncOpState FinalState;
        const char* CallbackError;
    };
    // The first two rows give the callback the same error and differ in A's state: SetError leaves
    // Complete, SetResultAndState sets Canceled. The last row cancels the handle alone: both steps
    // still run and A completes, but the callback is told of a cancellation.
    const FHowAFinishes Hows[] = {
        {"completed before its start",
         false,
         [](FTracedOp& A) { A.Op->SetError(Errors::Canceled()); },
         {0, 0},
         EAsyncOpState::Complete,
         "cancelled"},
        {"cancelled while waiting",
         false,
         [](FTracedOp& A)
         { A.Op->SetResultAndState(TOnlineResult<FChainOp>(Errors::Canceled()), EAsyncOpState::Canceled); },
         {0, 0},
         EAsyncOpState::Canceled,
         "cancelled"},
        {"completed inside its own first step",
         true,
         [](FTracedOp&) {},
         {1, 0},
         EAsyncOpState::Complete,
         "request_failure"},
        {"its operation object released while waiting",
         false,
         [](FTracedOp& A) { A.Op.Reset(); },
         {1, 1},
         EAsyncOpState::Complete,
         "ok"},
        {"a handle of it cancelled while waiting",
         false,
         [](FTracedOp& A) { A.Handle.Cancel(Errors::Canceled()); },
         {1, 1},
         EAsyncOpState::Complete,
         "cancelled"},
    };
    for (const FQueueKind& Kind : QueueKinds)
    {
        for (const FHowAFinishes& How : Hows)
        {
            SCOPED_TRACE(std::string(Kind.Name) + ", A " + How.Name);
            FTraceBook Book;
            auto Services = FTestServices::Make();
            // These references stay valid while the book grows, because its vector holds pointers
            // to the traces, not the traces themselves.
            FTracedOp& A = Book.Add(*Services, "A", How.bFailInFirstStep);
            FTracedOp& B = Book.Add(*Services, "B");
            FTracedOp& C = Book.Add(*Services, "C");
            FOnlineAsyncOpQueue& Queue = Kind.Queue(*Services);
            for (FTracedOp* Trace : {&A, &B, &C})
            {
                Trace->Op->Enqueue(Queue);
                // A trace notes its state by itself only when it is made and at its own events, so
                // the state after queueing is noted by hand.
                Trace->NoteState();
            }
            How.WhileWaiting(A);
            // Works even when A.Op has been released, since the trace keeps its own reference to
            // the shared state.
            A.NoteState();

            // Every step runs at once on the game thread, so one frame finishes all.
            RunCoreFrame(0.016f);
            for (FTracedOp* Trace : {&A, &B, &C})
            {
                EXPECT_TRUE(Trace->IsFinished()) << Trace->Tag;
                Trace->NoteState();
            }
            // A second frame with nothing left to do: an entry started again would raise the
            // counts checked below.
            RunCoreFrame(0.016f);

            EXPECT_EQ(A.StepRuns[0], How.StepRuns[0]);
            EXPECT_EQ(A.StepRuns[1], How.StepRuns[1]);
            EXPECT_EQ(A.State(), How.FinalState);
            EXPECT_EQ(A.CallbackError, How.CallbackError);
            for (FTracedOp* Later : {&B, &C})
            {
                EXPECT_EQ(Later->StepRuns[0], 1) << Later->Tag;
                EXPECT_EQ(Later->StepRuns[1], 1) << Later->Tag;
                EXPECT_EQ(Later->State(), EAsyncOpState::Complete) << Later->Tag;
                EXPECT_EQ(Later->CallbackError, "ok") << Later->Tag;
            }
            for (FTracedOp* Trace : {&A, &B, &C})
            {
                // Holds for A too when it finished before its start: the started event is still
                // raised once.
                EXPECT_EQ(Trace->Starts, 1) << Trace->Tag;
                EXPECT_EQ(Trace->Completions, 1) << Trace->Tag;
                EXPECT_EQ(Trace->Callbacks, 1) << Trace->Tag;
                EXPECT_TRUE(Trace->StatesMovedForwardOnly()) << Trace->Tag;
            }
            if (Kind.bOneAtATime)
            {
                // Each starts only once the one before it has completed.
                EXPECT_GT(B.Position(".started"), A.Position(".completed"));
                // Position gives -1 for a missing line, which would let a missing .completed pass
                // here; the Completions check above rules that out.
                EXPECT_GT(C.Position(".started"), B.Position(".completed"));
            }
            // Finished operations are still counted here, so the number is 3 for the serial kinds
            // too, whose entries end up in the parallel queue.
            EXPECT_EQ(Services->GetParallelQueue().GetRunningEntries().Num(), 3);
        }
    }
}
} // namespace
