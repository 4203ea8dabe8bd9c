// Operations queued while a queue is walked: from inside a start, a step or a
// completion they run once, in their turn; from inside a cancellation that a
// queue's destruction makes, they are cancelled too and their callers told.
#include "Online/OnlineAsyncOpQueue.h"

#include "Core/Frame.h"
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
// Nine runs, three queue kinds by three hook places. B is queued before the frame starts, so in a
// serial queue it is ahead of F wherever A's hook fires.
TEST(QueueReentryTest, AnOperationQueuedFromInsideAStartAStepOrACompletionRunsOnceInItsTurn)
{
    for (const FQueueKind& Kind : QueueKinds)
    {
        for (const FHookPlace& Place : HookPlaces)
        {
            SCOPED_TRACE(std::string(Kind.Name) + ", queued from inside A's " + Place.Name);
            FTraceBook Book;
            auto Services = FTestServices::Make();
            FOnlineAsyncOpQueue& Queue = Kind.Queue(*Services);
            FTracedOp& A = Book.Add(*Services, "A");
            FTracedOp& B = Book.Add(*Services, "B");
            // Null until A's hook runs; the ASSERT_NE below ends the test before the loop would
            // read it.
            FTracedOp* F = nullptr;
            // Place.Hook is a pointer to a member, so this sets InStart, InFirstStep or InCallback
            // of A. F gets no hook of its own, so the queueing ends with it. Adding F may grow the
            // book's vector, which leaves the references A and B valid.
            A.*Place.Hook = [&](FTracedOp&)
            {
                F = &Book.Add(*Services, "F");
                F->Op->Enqueue(Queue);
            };
            A.Op->Enqueue(Queue);
            B.Op->Enqueue(Queue);

            RunCoreFrame(0.016f);
            // Which frame runs F is left open; after two it must be finished, and a second run of
            // an operation would show in the counts.
            RunCoreFrame(0.016f);

            ASSERT_NE(F, nullptr);
            for (FTracedOp* Trace : {&A, &B, F})
            {
                EXPECT_EQ(Trace->State(), EAsyncOpState::Complete) << Trace->Tag;
                EXPECT_EQ(Trace->Starts, 1) << Trace->Tag;
                EXPECT_EQ(Trace->StepRuns[0], 1) << Trace->Tag;
                EXPECT_EQ(Trace->StepRuns[1], 1) << Trace->Tag;
                EXPECT_EQ(Trace->Completions, 1) << Trace->Tag;
                EXPECT_EQ(Trace->Callbacks, 1) << Trace->Tag;
            }
            // For the parallel queue no order is checked, so there the states and counts alone
            // decide.
            if (Kind.bOneAtATime)
            {
                // A, then B, which waited before F was queued, then F.
                EXPECT_GT(B.Position(".started"), A.Position(".completed"));
                EXPECT_GT(F->Position(".started"), B.Position(".completed"));
            }
        }
    }
}

// A queue, destroyed with Victim still waiting in it, whose cancellation
// callback queues a follow-up operation.
struct FCancelScene
{
    FTraceBook Book;
    // Members are destroyed in reverse order, so Services goes before Book. RawServices is
    // initialised from it and needs it declared first.
    TSharedPtr<FTestServices> Services = FTestServices::Make();
    // What the callbacks make operations with, also while Services goes.
    FTestServices* const RawServices = Services.Get();
    // Stays null when the victim waits in a parallel queue.
    FTracedOp* Running = nullptr;
    FTracedOp* Victim = nullptr;
    FTracedOp* FollowUp = nullptr;

    // Victim waits in Queue (behind another operation, when the queue is serial),
    // and its cancellation callback queues the follow-up on FollowUpQueue.
    void Queue(FOnlineAsyncOpQueue& Queue, bool bSerial, std::function<FOnlineAsyncOpQueue&()> FollowUpQueue)
    {
        // A serial queue hands its first operation on at once, so a lone victim would not be
        // waiting in it. In a parallel queue an operation waits for the next tick, with nothing
        // needed ahead of it.
        if (bSerial)
        {
            Running = &Book.Add(*Services, "running");
            Running->Op->Enqueue(Queue);
        }
        Victim = &Book.Add(*Services, "victim");
        // FollowUpQueue is kept by value and called only inside the callback, so the queue is
        // looked up in the middle of the destruction.
        Victim->InCallback = [this, FollowUpQueue](FTracedOp&)
        {
            FollowUp = &Book.Add(*RawServices, "follow-up");
            FollowUp->Op->Enqueue(FollowUpQueue());
        };
        Victim->Op->Enqueue(Queue);
    }
};

TEST(QueueReentryTest, AnOperationQueuedFromInsideACancellationOfAQueuesDestructionIsCancelledToo)
{
    struct FCase
    {
        const char* Name;
        void (*Run)(FCancelScene& Scene);
    };
    const FCase Cases[] = {
        {"a serial queue of its own, onto itself",
         [](FCancelScene& Scene)
         {
             auto Queue = std::make_unique<FOnlineAsyncOpQueueSerial>(Scene.Services->GetParallelQueue());
             // std::unique_ptr::reset clears the pointer before it destroys the queue, so the
             // callback could not reach the queue through Queue; Raw still points to it.
             FOnlineAsyncOpQueueSerial* Raw = Queue.get();
             Scene.Queue(*Queue, true, [Raw]() -> FOnlineAsyncOpQueue& { return *Raw; });
             Queue.reset();
         }},
        {"a parallel queue of its own, onto itself",
         [](FCancelScene& Scene)
         {
             auto Queue = std::make_unique<FOnlineAsyncOpQueueParallel>();
             FOnlineAsyncOpQueueParallel* Raw = Queue.get();
             Scene.Queue(*Queue, false, [Raw]() -> FOnlineAsyncOpQueue& { return *Raw; });
             Queue.reset();
         }},
        {"the service object, a per-account queue onto itself",
         [](FCancelScene& Scene)
         {
             FTestServices* Services = Scene.Services.Get();
             Scene.Queue(Services->GetSerialQueue(QueueAccount), true,
                         [Services]() -> FOnlineAsyncOpQueue&
                         { return Services->GetSerialQueue(QueueAccount); });
             Scene.Services.Reset();
         }},
        {"the service object, its default serial queue onto a per-account queue",
         [](FCancelScene& Scene)
         {
             FTestServices* Services = Scene.Services.Get();
             // The per-account queue is first asked for inside the callback, while the service
             // object is already going, and the follow-up must still be cancelled.
             Scene.Queue(Services->GetSerialQueue(), true,
                         [Services]() -> FOnlineAsyncOpQueue&
                         { return Services->GetSerialQueue(QueueAccount); });
             Scene.Services.Reset();
         }},
        {"the service object, its parallel queue onto its default serial queue",
         [](FCancelScene& Scene)
         {
             FTestServices* Services = Scene.Services.Get();
             // The service object's serial queues go before its parallel queue, so the follow-up
             // lands on a queue whose turn has already passed.
             Scene.Queue(Services->GetParallelQueue(), false,
                         [Services]() -> FOnlineAsyncOpQueue& { return Services->GetSerialQueue(); });
             Scene.Services.Reset();
         }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FCancelScene Scene;
        Case.Run(Scene);

        ASSERT_NE(Scene.FollowUp, nullptr);
        // No frame runs before these checks: the follow-up has to be cancelled before the
        // destruction returns, and its callback count shows that its caller was told once.
        for (FTracedOp* Trace : {Scene.Victim, Scene.FollowUp})
        {
            EXPECT_EQ(Trace->State(), EAsyncOpState::Canceled) << Trace->Tag;
            EXPECT_EQ(Trace->CallbackError, "cancelled") << Trace->Tag;
            EXPECT_EQ(Trace->Callbacks, 1) << Trace->Tag;
            EXPECT_EQ(Trace->StepRuns[0], 0) << Trace->Tag;
        }
        // What was not waiting is not cancelled.
        if (Scene.Running && Scene.Services)
        {
            // Reached by the first case alone: with a parallel queue Running is null, and the
            // other cases have reset Services. Running had been handed to the parallel queue,
            // which outlives the serial one, so a frame finishes it.
            RunCoreFrame(0.016f);
            EXPECT_EQ(Scene.Running->State(), EAsyncOpState::Complete);
        }
    }
}
} // namespace
