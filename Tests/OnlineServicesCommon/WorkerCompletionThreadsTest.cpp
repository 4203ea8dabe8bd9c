// An operation completed by a step on a worker thread, and the game thread that
// lets everything go as soon as it has seen that completion: the entries, the
// handles, the operations and the service object. Under ThreadSanitizer these
// tests fail on any write of the worker's that the game thread's releases are
// not ordered after, and under AddressSanitizer on anything freed too early.
// Every caller is told exactly once, whichever queue the operations wait in.
#include "Online/OnlineAsyncOp.h"

#include "Core/Frame.h"
#include "Core/Tasks.h"
#include "Core/Threading.h"
#include "Online/OnlineAsyncOpQueue.h"
#include "Online/OnlineErrorDefinitions.h"
#include "OnlineServicesCommon/ChainTestSupport.h"
#include "OnlineServicesCommon/QueueTestSupport.h"
#include "Support/ScopedThreadPool.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// What one caller was told: how often, and the last result's error id ("ok" for
// a result). Written by the callback on whichever thread completes the
// operation, read by the game thread once Told() says so.
struct FToldCaller
{
    std::atomic<int32> Times{0};
    int32 Value = -1;
    std::string ErrorId;

    void Note(const TOnlineResult<FChainOp>& Result)
    {
        ErrorId = Result.IsOk() ? std::string("ok") : Result.GetErrorValue().GetErrorId().ToUtf8();
        Value = Result.IsOk() ? Result.GetOkValue().Value : -1;
        Times.fetch_add(1, std::memory_order_release);
    }
    bool Told() const { return Times.load(std::memory_order_acquire) > 0; }
};

// Runs frames until Done() holds; a guard of some seconds of wall time keeps a
// broken build from hanging the suite.
void RunFramesUntil(const std::function<bool()>& Done)
{
    const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Done() && std::chrono::steady_clock::now() < GiveUp)
    {
        RunCoreFrame(0.016f);
        std::this_thread::yield();
    }
    ASSERT_TRUE(Done()) << "the operations never finished";
}

// A: one thread-pool step that completes it with ChainResult(1). B: one
// game-thread step that completes it with ChainResult(2), after running InB.
// C, made only by the tests that need it, waits behind B.
struct FWorkerPair
{
    explicit FWorkerPair(FOnlineServicesCommon& Services)
        : A(MakeChainOp(Services)), B(MakeChainOp(Services)), AHandle(A->GetHandle()), BHandle(B->GetHandle())
    {
        A->Then([](FChainAsyncOp& Self) { Self.SetResult(ChainResult(1)); },
                EOnlineAsyncExecutionPolicy::ThreadPool);
        B->Then(
            [this](FChainAsyncOp& Self)
            {
                if (InB)
                {
                    InB();
                }
                Self.SetResult(ChainResult(2));
            },
            EOnlineAsyncExecutionPolicy::GameThread);
        AHandle->OnComplete([this](const TOnlineResult<FChainOp>& Result) { ATold.Note(Result); });
        BHandle->OnComplete([this](const TOnlineResult<FChainOp>& Result) { BTold.Note(Result); });
    }

    void Enqueue(FOnlineAsyncOpQueue& Queue)
    {
        A->Enqueue(Queue);
        B->Enqueue(Queue);
    }

    // Drops the test's own references to the operations and their handles.
    void ReleaseOperations()
    {
        A.Reset();
        B.Reset();
        AHandle.reset();
        BHandle.reset();
    }

    TSharedPtr<FChainAsyncOp> A;
    TSharedPtr<FChainAsyncOp> B;
    std::optional<TOnlineAsyncOpHandle<FChainOp>> AHandle;
    std::optional<TOnlineAsyncOpHandle<FChainOp>> BHandle;
    FToldCaller ATold;
    FToldCaller BTold;
    std::function<void()> InB;
};

void ExpectToldOnce(const FToldCaller& Caller, const char* Name, const std::string& ErrorId, int32 Value)
{
    EXPECT_EQ(Caller.Times.load(), 1) << Name;
    EXPECT_EQ(Caller.ErrorId, ErrorId) << Name;
    EXPECT_EQ(Caller.Value, Value) << Name;
}

// When the game thread has seen both completions: a serial queue has moved on
// from A (B's callback has run, on the game thread); on the parallel queue, A's
// callback has run on its worker.
bool BothTold(const FWorkerPair& Pair)
{
    return Pair.ATold.Told() && Pair.BTold.Told();
}

// Lets go of all that the game thread holds: the operations, their handles and
// the service object; then runs frames until the worker's reference to A, which
// goes on the game thread, has gone too.
void ReleaseEverything(FWorkerPair& Pair, TSharedPtr<FTestServices>& Services, FScopedThreadPool& Pool)
{
    const TWeakPtr<FChainAsyncOp> WeakA(Pair.A);
    Pair.ReleaseOperations();
    Services->Destroy();
    Services.Reset();
    RunFramesUntil([&WeakA] { return !WeakA.IsValid(); });
    Pool.Drain();
}

TEST(WorkerCompletionThreadsTest, EverythingReleasedOnceTheCompletionWasSeen)
{
    for (const FQueueKind& Kind : QueueKinds)
    {
        for (const bool bTwoMoreFrames : {true, false})
        {
            SCOPED_TRACE(std::string(Kind.Name) + (bTwoMoreFrames ? ", two frames later" : ", at once"));
            FScopedThreadPool Pool(1);
            TSharedPtr<FTestServices> Services = FTestServices::Make();
            Services->Init();
            FWorkerPair Pair(*Services);
            Pair.Enqueue(Kind.Queue(*Services));

            RunFramesUntil([&Pair] { return BothTold(Pair); });
            if (bTwoMoreFrames)
            {
                RunCoreFrame(0.016f);
                RunCoreFrame(0.016f);
            }
            ReleaseEverything(Pair, Services, Pool);
            ExpectToldOnce(Pair.ATold, "A", "ok", 1);
            ExpectToldOnce(Pair.BTold, "B", "ok", 2);
        }
    }
}

TEST(WorkerCompletionThreadsTest,
     AStepAfterTheWorkersCompletionDestroysTheServiceObjectWithAnOperationWaiting)
{
    for (const FQueueKind& Kind : QueueKinds)
    {
        SCOPED_TRACE(Kind.Name);
        FScopedThreadPool Pool(1);
        TSharedPtr<FTestServices> Services = FTestServices::Make();
        Services->Init();
        FWorkerPair Pair(*Services);
        TSharedRef<FChainAsyncOp> C = MakeChainOp(*Services);
        C->Then([](FChainAsyncOp& Self) { Self.SetResult(ChainResult(3)); },
                EOnlineAsyncExecutionPolicy::GameThread);
        FToldCaller CTold;
        C->GetHandle().OnComplete([&CTold](const TOnlineResult<FChainOp>& Result) { CTold.Note(Result); });
        // On a serial queue B starts once the queue has moved on from A; C
        // waits behind B. On the parallel queue, C is queued by B's step and
        // waits for the running Tick to reach it.
        Pair.InB = [&]()
        {
            if (!Kind.bOneAtATime)
            {
                C->Enqueue(Kind.Queue(*Services));
            }
            Services->Destroy();
            Services.Reset();
        };
        if (Kind.bOneAtATime)
        {
            Pair.Enqueue(Kind.Queue(*Services));
            C->Enqueue(Kind.Queue(*Services));
        }
        else
        {
            // B is queued once A's completion was seen, so that it runs later.
            Pair.A->Enqueue(Kind.Queue(*Services));
            RunFramesUntil([&Pair] { return Pair.ATold.Told(); });
            Pair.B->Enqueue(Kind.Queue(*Services));
        }

        RunFramesUntil([&] { return BothTold(Pair) && CTold.Told(); });
        Pair.ReleaseOperations();
        RunCoreFrame(0.016f);
        Pool.Drain();
        ExpectToldOnce(Pair.ATold, "A", "ok", 1);
        ExpectToldOnce(Pair.BTold, "B", "ok", 2);
        ExpectToldOnce(CTold, "C", "cancelled", -1);
        EXPECT_EQ(C->SharedState->State, EAsyncOpState::Canceled);
    }
}

TEST(WorkerCompletionThreadsTest, TheServiceObjectDestroyedAsSoonAsTheWorkerHasToldItsCaller)
{
    for (const FQueueKind& Kind : QueueKinds)
    {
        SCOPED_TRACE(Kind.Name);
        FScopedThreadPool Pool(1);
        TSharedPtr<FTestServices> Services = FTestServices::Make();
        Services->Init();
        FWorkerPair Pair(*Services);
        Pair.Enqueue(Kind.Queue(*Services));

        // A's callback runs on the worker, which is still inside A's
        // completion; the queue has not moved on yet.
        RunFramesUntil([&Pair] { return Pair.ATold.Told(); });
        ReleaseEverything(Pair, Services, Pool);
        RunCoreFrame(0.016f);
        ExpectToldOnce(Pair.ATold, "A", "ok", 1);
        // On a serial queue B still waited behind A and is cancelled; on the
        // parallel queue it ran in the first frame.
        if (Kind.bOneAtATime)
        {
            ExpectToldOnce(Pair.BTold, "B", "cancelled", -1);
        }
        else
        {
            ExpectToldOnce(Pair.BTold, "B", "ok", 2);
        }
    }
}

// Notes, when it is destroyed, whether that happened on the game thread.
struct FReleaseNote
{
    explicit FReleaseNote(std::atomic<int32>& InOnWorker, std::atomic<int32>& InOnGameThread)
        : OnWorker(InOnWorker), OnGameThread(InOnGameThread)
    {
    }
    ~FReleaseNote() { (IsInGameThread() ? OnGameThread : OnWorker).fetch_add(1); }
    std::atomic<int32>& OnWorker;
    std::atomic<int32>& OnGameThread;
};

TEST(WorkerCompletionThreadsTest, AWorkerThatHoldsTheLastReferenceLeavesItsOperationToTheGameThread)
{
    for (const FQueueKind& Kind : QueueKinds)
    {
        for (const bool bCompletesOnTheWorker : {true, false})
        {
            SCOPED_TRACE(std::string(Kind.Name) + (bCompletesOnTheWorker
                                                       ? ", completed on the worker"
                                                       : ", completed by a game-thread step"));
            FScopedThreadPool Pool(1);
            FWorkerGate Gate;
            std::promise<void> Entered;
            std::atomic<int32> OnWorker{0};
            std::atomic<int32> OnGameThread{0};
            FToldCaller Told;
            TWeakPtr<FChainAsyncOp> WeakOp;
            {
                TSharedPtr<FTestServices> Services = FTestServices::Make();
                Services->Init();
                TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
                WeakOp = Op.ToWeakPtr();
                // What the game thread handed in: the steps, the caller's
                // callback, and a handle that the caller drops without one.
                Op->Then(
                      [&, Note = std::make_shared<FReleaseNote>(OnWorker, OnGameThread)](FChainAsyncOp& Self)
                      {
                          Entered.set_value();
                          Gate.Wait();
                          if (bCompletesOnTheWorker)
                          {
                              Self.SetResult(ChainResult(7));
                          }
                          return 7;
                      },
                      EOnlineAsyncExecutionPolicy::ThreadPool)
                    .Then([Note = std::make_shared<FReleaseNote>(OnWorker, OnGameThread)](
                              FChainAsyncOp& Self, int32& Value) { Self.SetResult(ChainResult(Value)); },
                          EOnlineAsyncExecutionPolicy::GameThread);
                Op->GetHandle().OnComplete(
                    [&Told, Note = std::make_shared<FReleaseNote>(OnWorker, OnGameThread)](
                        const TOnlineResult<FChainOp>& Result) { Told.Note(Result); });
                (void)Op->GetHandle();
                Op->Enqueue(Kind.Queue(*Services));
                RunCoreFrame(0.016f);
                Entered.get_future().wait();

                // The step waits on its worker while the game thread lets go
                // of everything: the worker's is the last reference.
                Services->Destroy();
            }
            ASSERT_TRUE(WeakOp.IsValid());
            Gate.Open();
            RunFramesUntil([&WeakOp] { return !WeakOp.IsValid(); });
            Pool.Drain();

            // The worker's reference went at the frame after its step, so a
            // game-thread step it handed its value to still ran.
            ExpectToldOnce(Told, "the caller", "ok", 7);
            EXPECT_EQ(OnWorker.load(), 0);
            EXPECT_EQ(OnGameThread.load(), 3);
        }
    }
}
} // namespace
