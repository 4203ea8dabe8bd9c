// Operation objects: FOnlineAsyncOp and TOnlineAsyncOp<Op>.
//
// Every asynchronous operation is carried out by one TOnlineAsyncOp<Op>, where
// Op is the operation record (FAuthLogin, FCreateLobby, ...). A component makes
// it with GetOp (TOnlineComponent<I>::GetOp or FOnlineServicesCommon::GetOp),
// then completes it at once or hands it to a queue, and returns GetHandle() to
// its caller:
//
//     TSharedRef<TOnlineAsyncOp<FAuthLogout>> Op = GetOp<FAuthLogout>(std::move(Params));
//     Op->SetError(Errors::NotImplemented());
//     return Op->GetHandle();
//
// What the operation holds:
//   - SharedState: Params, Result (the "unknown" error until completion) and
//     State, shared with every handle state, so that they outlive the operation;
//   - Data: a keyed store of working data (OnlineAsyncOpData.h); creation stores
//     the caller's account under "LocalUserId" for records whose Params have a
//     LocalUserId;
//   - Handles: the handle states still waiting for it, in order of creation;
//   - Steps and NextStepIndex: the chain of a multi-step operation (Then);
//   - StartedEvent and CompletedEvent (OnStarted, OnCompleted).
//
// A multi-step operation appends its steps with Then (OnlineAsyncOpStep.h,
// OnlineAsyncOpContinuation.h), then queues itself with Enqueue; the queue
// starts it (OnlineAsyncOpQueue.h) and the chain runs:
//
//     TSharedRef<TOnlineAsyncOp<FOp>> Op = GetOp<FOp>(std::move(Params));
//     Op->Then([](TOnlineAsyncOp<FOp>& Op) { ... }, EOnlineAsyncExecutionPolicy::GameThread)
//         .Then([](TOnlineAsyncOp<FOp>& Op) { Op.SetResult(...); }, EOnlineAsyncExecutionPolicy::GameThread);
//     Op->Enqueue(Services.GetParallelQueue());
//     return Op->GetHandle();
//
// The chain ends when a step completes the operation (the last step should),
// when the steps run out (the operation then stays Running and nobody is told),
// or when the operation object is gone: deferred steps and late futures then do
// nothing.
//
// Ownership: the operation lives in one shared allocation with its counts and is
// always owned by a shared reference (GetOp makes it so). The creator holds the
// only strong reference; handle states and steps hold weak ones, a queue entry a
// strong one. A component that completes its operation at once releases it on
// return, and the handles live on with the shared state.
//
// Completion (SetError, SetResult, SetResultAndState) is synchronous. In order:
// StartedEvent is broadcast if no queue started the operation (its handlers see
// the old result and state); the result and then the state are stored; each
// waiting handle with a bound, safe callback runs it, in order of creation, and
// is detached; then CompletedEvent is broadcast. Handles without a callback stay
// attached, so an OnComplete given later runs at once. Completing again repeats
// all of it except the started event; handles that already fired are not told
// again.
//
// Re-entry: callbacks and event handlers may drop handles (also the last one to
// the operation held elsewhere), make new handles (not told by the running pass;
// their OnComplete runs at once), and call OnComplete, Cancel or GetState on any
// handle. The operation and every handle state of the pass are kept alive until
// the pass ends.
//
// Threads: one thread at a time uses an operation; nothing here takes a lock.
// Steps may run on workers (EOnlineAsyncExecutionPolicy), and a step that
// completes its operation there runs the completion there: the callbacks and
// the completed event's handlers run on the worker, inside SetResult. What the
// library does for the game thread in answer (the queue entry's report, a
// game-thread step after a worker's step) is posted only once the worker's step
// has returned (FGameThreadTaskBatch), so when the game thread learns of the
// completion (a callback of its own has run, a queue has moved on) the worker is
// done with the operation, and the game thread may at once let go of the entry,
// the handles, the operation and the service object.
//
// A worker never destroys an operation: its reference (a running step's, a
// future's continuation's, a completion's) is handed to the game thread and
// released there at the next frame, after what the worker posted. So are the
// caller's callbacks that ran on the worker and the handle states whose callers
// let go: what the game thread handed in is destroyed on the game thread.
//
// Not guarded: using an operation on the game thread while a worker completes
// it. A handle's Cancel, OnComplete or GetState, GetHandle, or a subscription
// to its events made or undone then races with the completion. The safe form:
// a step that works on a worker hands its value to a game-thread step, which
// completes the operation:
//
//     Op->Then([](TOnlineAsyncOp<FOp>&) { return Compute(); }, EOnlineAsyncExecutionPolicy::ThreadPool)
//         .Then([](TOnlineAsyncOp<FOp>& Op, FOp::Result& Result) { Op.SetResult(std::move(Result)); },
//               EOnlineAsyncExecutionPolicy::GameThread);
#pragma once

#include "Core/CoreTypes.h"
#include "Core/GameThreadTaskBatch.h"
#include "Core/SharedPointer.h"
#include "Core/Tasks.h"
#include "Core/Threading.h"
#include "Online/OnlineAsyncOpContinuation.h"
#include "Online/OnlineAsyncOpData.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineAsyncOpHandleList.h"
#include "Online/OnlineAsyncOpHandleState.h"
#include "Online/OnlineAsyncOpQueue.h"
#include "Online/OnlineAsyncOpSharedState.h"
#include "Online/OnlineAsyncOpStep.h"
#include "Online/OnlineError.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineResult.h"

#include <type_traits>
#include <utility>

namespace QZ::Online
{
class FOnlineServicesCommon;
template <typename OpType>
class TOnlineAsyncOpQueueEntry;

// The part of every operation that does not depend on its record.
class FOnlineAsyncOp
{
public:
    FOnlineAsyncOp() = default;
    FOnlineAsyncOp(const FOnlineAsyncOp&) = delete;
    FOnlineAsyncOp& operator=(const FOnlineAsyncOp&) = delete;
    virtual ~FOnlineAsyncOp() = default;

    // Completes the operation with Error, which it consumes.
    virtual void SetError(FOnlineError&& Error) = 0;

    FOnlineAsyncOpData Data;
};

template <typename Op>
class TOnlineAsyncOp : public FOnlineAsyncOp, public TSharedFromThis<TOnlineAsyncOp<Op>>
{
public:
    using FSharedState = TOnlineAsyncOpSharedState<Op>;
    using FHandleState = TOnlineAsyncOpHandleState<Op>;
    using FStartedSignature = void(TOnlineAsyncOp&);
    using FCompletedSignature = void(TOnlineAsyncOp&, const TOnlineResult<Op>&);

    // Made only by GetOp, through MakeShared.
    TOnlineAsyncOp(FOnlineServicesCommon& InServices, typename Op::Params&& InParams)
        : Services(InServices), SharedState(MakeShared<FSharedState>(std::move(InParams))),
          StartedEvent(MakeOnlineEventStorage<FStartedSignature>()),
          CompletedEvent(MakeOnlineEventStorage<FCompletedSignature>())
    {
    }

    // Members go in reverse order: the events with their handlers, the steps
    // first to last, the handle references (attached handle states become
    // orphaned), the shared state reference, then the data store.
    ~TOnlineAsyncOp() override = default;

    void SetError(FOnlineError&& Error) override
    {
        SetResultAndState(TOnlineResult<Op>(std::move(Error)), EAsyncOpState::Complete);
    }

    void SetResult(typename Op::Result&& Result)
    {
        SetResultAndState(TOnlineResult<Op>(std::move(Result)), EAsyncOpState::Complete);
    }

    // Stores NewResult and NewState and tells the handles and CompletedEvent (see
    // the top of this file). Does not test whether the operation had finished.
    void SetResultAndState(TOnlineResult<Op>&& NewResult, EAsyncOpState NewState)
    {
        // Off the game thread, what the completion posts for the game thread
        // (the queue entry's report) waits until the completion has returned.
        const FGameThreadTaskBatch Batch;
        // Handlers may release every other reference to the operation.
        TSharedPtr<TOnlineAsyncOp> Self = this->AsShared();
        if (IsNotStarted(SharedState->State))
        {
            StartedEvent->Broadcast(*this);
        }
        SharedState->Result = std::move(NewResult);
        SharedState->State = NewState;
        NotifyCompletion(SharedState->Result);
        ReleaseOnGameThread(std::move(Self));
    }

    // A new handle, with a handle state of its own, appended to Handles. Runs no
    // callback; works in any state.
    TOnlineAsyncOpHandle<Op> GetHandle()
    {
        TWeakPtr<TOnlineAsyncOp> WeakSelf = this->AsWeak();
        if (!WeakSelf.IsValid())
        {
            // No shared reference owns the operation: AsShared's fatal check stops here.
            this->AsShared();
        }
        const TSharedRef<FHandleState> HandleState =
            MakeShared<FHandleState>(SharedState, std::move(WeakSelf));
        Handles.Add(HandleState);
        return TOnlineAsyncOpHandle<Op>(HandleState);
    }

    // Raised with the operation when it starts: by its queue entry, or on
    // completion when no queue had started it.
    TOnlineEvent<FStartedSignature> OnStarted() { return TOnlineEvent<FStartedSignature>(&StartedEvent); }
    // Raised with the operation and its result after its handles were told.
    TOnlineEvent<FCompletedSignature> OnCompleted()
    {
        return TOnlineEvent<FCompletedSignature>(&CompletedEvent);
    }

    // Appends the first step of the chain: Callable takes the operation by
    // reference and returns nothing, a value, or a TAsyncFuture of a value or of
    // nothing; it runs where Policy says. Runs nothing now.
    template <typename F>
    auto Then(F&& Callable, EOnlineAsyncExecutionPolicy Policy)
    {
        return Private::AppendStep(*this, static_cast<void*>(nullptr), std::forward<F>(Callable), Policy);
    }

    // Runs the next step, if any, according to its policy. Does nothing once the
    // operation has finished (NextStepIndex is then left alone). Called by the
    // queue entry's Start for the first step, then by each step when its work is
    // done.
    void ExecuteNextStep()
    {
        if (IsFinished(SharedState->State))
        {
            return;
        }
        const int32 StepIndex = NextStepIndex++;
        if (StepIndex >= Steps.Num())
        {
            return;
        }
        // Held until the dispatch returns: a step run at once may release every
        // other reference to the operation.
        const TSharedRef<TOnlineAsyncOp> Self = this->AsShared();
        DispatchStep(Steps[StepIndex].GetExecutionPolicy(), StepIndex);
    }

    // Queues the operation on Queue, which starts it. Once only, before the
    // operation has been queued or has finished (fatal check).
    void Enqueue(FOnlineAsyncOpQueue& Queue)
    {
        QZ_CHECK(SharedState->State < EAsyncOpState::Queued);
        SharedState->State = EAsyncOpState::Queued;
        Queue.Enqueue(MakeShared<TOnlineAsyncOpQueueEntry<Op>>(this->AsShared()));
    }

    FOnlineServicesCommon& Services;
    // Never replaced; handle states hold further references to it.
    const TSharedRef<FSharedState> SharedState;
    TOnlineAsyncOpHandleList<FHandleState> Handles;
    FOnlineAsyncOpStepList Steps;
    TSharedRef<TOnlineEventStorage<FStartedSignature>> StartedEvent;
    TSharedRef<TOnlineEventStorage<FCompletedSignature>> CompletedEvent;
    // The next step of Steps to run.
    int32 NextStepIndex = 0;

private:
    // A deferred run of one step: the step's index and the operation, which the
    // run reaches only if it still exists.
    struct FStepRun
    {
        TOnlineAsyncOp* Operation;
        int32 StepIndex;
        TWeakPtr<TOnlineAsyncOp> WeakOperation;
    };

    // Runs step StepIndex at once or hands a run of it to the thread that Policy
    // names; the future of a deferred run is dropped. Any other policy value
    // runs nothing. A step run at once needs no weak reference: the caller
    // holds the operation for the length of the call.
    void DispatchStep(EOnlineAsyncExecutionPolicy Policy, int32 StepIndex)
    {
        switch (Policy)
        {
            case EOnlineAsyncExecutionPolicy::GameThread:
                if (IsInGameThread())
                {
                    Steps[StepIndex].Execute();
                }
                else
                {
                    DeferStep(EAsyncExecutor::GameThread, StepIndex);
                }
                break;
            case EOnlineAsyncExecutionPolicy::GameThreadTask:
                DeferStep(EAsyncExecutor::GameThread, StepIndex);
                break;
            case EOnlineAsyncExecutionPolicy::ThreadPool:
                DeferStep(EAsyncExecutor::ThreadPool, StepIndex);
                break;
            case EOnlineAsyncExecutionPolicy::TaskGraph:
                DeferStep(EAsyncExecutor::TaskGraph, StepIndex);
                break;
            case EOnlineAsyncExecutionPolicy::Immediate:
                Steps[StepIndex].Execute();
                break;
        }
    }

    void DeferStep(EAsyncExecutor Executor, int32 StepIndex)
    {
        FStepRun Run{this, StepIndex, this->AsWeak()};
        if (Executor == EAsyncExecutor::GameThread)
        {
            // From a worker, held until the worker's own run has returned.
            FGameThreadTaskBatch::Post([Run = std::move(Run)]() { RunStep(Run); });
            return;
        }
        RunAsync(Executor, [Run = std::move(Run)]() { RunStep(Run); });
    }

    // Runs the step Run names, if the operation still exists. On a worker, what
    // the step posts for the game thread (a game-thread step after it, the
    // queue entry's report of a completion) goes there once the step has
    // returned, and the worker's reference to the operation goes with it: a
    // worker never destroys an operation.
    static void RunStep(const FStepRun& Run)
    {
        const FGameThreadTaskBatch Batch;
        TSharedPtr<TOnlineAsyncOp> Pinned = Run.WeakOperation.Pin();
        if (!Pinned)
        {
            return;
        }
        Run.Operation->Steps[Run.StepIndex].Execute();
        ReleaseOnGameThread(std::move(Pinned));
    }

    void NotifyCompletion(const TOnlineResult<Op>& Result)
    {
        // A copy: it keeps every handle state of the pass alive, and handles made
        // or detached by the callbacks do not disturb it.
        TOnlineAsyncOpHandleList<FHandleState> Waiting = Handles;
        for (int32 Index = 0; Index < Waiting.Num(); ++Index)
        {
            Waiting[Index].FireOnComplete(Result);
        }
        CompletedEvent->Broadcast(*this, Result);
        // A handle state whose caller has let go is destroyed on the game thread.
        ReleaseOnGameThread(std::move(Waiting));
    }
};

// Whether the Params record P has a LocalUserId field: creation stores it in the
// operation's data under "LocalUserId".
template <typename P>
inline constexpr bool bParamsHaveLocalUserId = requires(const P& Params)
{
    Params.LocalUserId;
};

namespace Private
{
// The name of the entry creation stores the caller's account under, hashed once.
const FOnlineAsyncOpDataName& GetLocalUserIdDataName();
} // namespace Private
} // namespace QZ::Online

// The entry that Enqueue makes needs the whole operation class.
#include "Online/OnlineAsyncOpQueueEntry.h"
