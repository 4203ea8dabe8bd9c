// TOnlineAsyncOpHandleState<Op>: the state behind one caller's operation handle.
//
// Every TOnlineAsyncOp<Op>::GetHandle makes one handle state, in one allocation
// with its counts; the caller's TOnlineAsyncOpHandle and its copies share it.
// It keeps the caller's completion callback, a cancelled flag, a strong
// reference to the operation's shared state (result and state outlive the
// operation object) and a weak reference to the operation object.
//
// Ownership: the operation holds a strong reference to each handle state that
// still waits for it (its Handles list); a handle state never holds the
// operation strongly. So a caller may give a callback and drop its handle at
// once: the operation keeps the handle state alive until the callback has run.
//
//     attached --completion fires a bound, safe callback--> detached
//        |     --Cancel with a bound, safe callback------->    |
//        |                                                     |
//        `--the operation object is destroyed--> orphaned (behaves as detached)
//
//   attached: WeakOp leads to a live operation whose Handles list holds this
//             state exactly once.
//   detached: WeakOp is empty; it is never attached again.
//
// A detached or orphaned state keeps answering GetState from the shared state.
// OnComplete on it runs the callback at once when the operation has finished;
// otherwise the callback is kept and nothing will run it. Cancel on it does
// nothing.
//
// Re-entry: callbacks run synchronously inside OnComplete, Cancel or the
// operation's completion. A callback may drop the caller's last handle (even the
// one it was given through), make new handles, and call OnComplete, Cancel or
// GetState on any handle: the state pins itself for the length of the call and
// moves the callback out before running it.
//
// Threads: one thread at a time; no locks. Only the reference counts are
// atomic. A completion on a worker fires the callbacks there; each callback is
// then released on the game thread (ReleaseOnGameThread), as everything else
// that the game thread gave the operation.
#pragma once

#include "Core/Delegate.h"
#include "Core/GameThreadTaskBatch.h"
#include "Core/SharedPointer.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineAsyncOpSharedState.h"
#include "Online/OnlineError.h"
#include "Online/OnlineResult.h"

#include <utility>

namespace QZ::Online
{
template <typename Op>
class TOnlineAsyncOp;

template <typename Op>
class TOnlineAsyncOpHandleState final : public IOnlineAsyncOpHandleState<Op>,
                                        public TSharedFromThis<TOnlineAsyncOpHandleState<Op>>
{
public:
    using FCompletionDelegate = typename IOnlineAsyncOpHandleState<Op>::FCompletionDelegate;
    using FAuxiliaryDelegate = typename IOnlineAsyncOpHandleState<Op>::FAuxiliaryDelegate;

    // Made only by TOnlineAsyncOp<Op>::GetHandle, through MakeShared.
    TOnlineAsyncOpHandleState(const TSharedRef<TOnlineAsyncOpSharedState<Op>>& InSharedState,
                              TWeakPtr<TOnlineAsyncOp<Op>>&& InWeakOp)
        : SharedState(InSharedState), WeakOp(std::move(InWeakOp))
    {
    }
    TOnlineAsyncOpHandleState(const TOnlineAsyncOpHandleState&) = delete;
    TOnlineAsyncOpHandleState& operator=(const TOnlineAsyncOpHandleState&) = delete;

    // Never attached by now, so detaching only empties WeakOp. A callback still
    // stored is destroyed without being run.
    ~TOnlineAsyncOpHandleState() override { Detach(); }

    // Completes this handle, and only this one, with a copy of Error while the
    // operation lives and this state is attached; otherwise does nothing. The
    // operation goes on: its result, its state and its other handles are not
    // touched. Without a callback, only the cancelled flag is set.
    void Cancel(const FOnlineError& Error) override
    {
        const TSharedPtr<TOnlineAsyncOp<Op>> PinnedOp = WeakOp.Pin();
        if (!PinnedOp)
        {
            return;
        }
        // Set first, so that the callback already sees Canceled.
        bCancelled = true;
        const TOnlineResult<Op> CancelResult(Error);
        FireOnComplete(CancelResult);
    }

    // Canceled once this handle was cancelled, else the operation's state.
    EAsyncOpState GetState() const override
    {
        return bCancelled ? EAsyncOpState::Canceled : SharedState->State;
    }

    // Stored; nothing runs them.
    void SetAuxiliaryDelegateA(const FAuxiliaryDelegate& Delegate) override { AuxiliaryDelegateA = Delegate; }
    void SetAuxiliaryDelegateB(const FAuxiliaryDelegate& Delegate) override { AuxiliaryDelegateB = Delegate; }

    // Replaces the callback; runs it at once, inside this call, when the
    // operation has finished (Complete or Canceled), with the operation's result.
    void OnComplete(const FCompletionDelegate& Delegate) override
    {
        CompletionDelegate = Delegate;
        if (IsFinished(SharedState->State))
        {
            FireOnComplete(SharedState->Result);
        }
    }

    // Runs the callback with Result if it is bound and safe to execute, then
    // detaches; without one, nothing changes and the state stays attached.
    void FireOnComplete(const TOnlineResult<Op>& Result)
    {
        if (!CompletionDelegate.IsSafeToExecute())
        {
            return;
        }
        // The callback may release the last handle to this state.
        const TSharedRef<TOnlineAsyncOpHandleState> Self = this->AsShared();
        // Moved out: a callback runs at most once per OnComplete.
        FCompletionDelegate Callback = std::move(CompletionDelegate);
        Callback.Execute(Result);
        // Run on a worker, the caller's callback and what it captured still go
        // on the game thread.
        ReleaseOnGameThread(std::move(Callback));
        Detach();
    }

    // Cuts the link to the operation: empties WeakOp and, while the operation
    // lives, removes this state from its Handles list. A second call does nothing.
    void Detach()
    {
        const TSharedPtr<TOnlineAsyncOp<Op>> PinnedOp = WeakOp.Pin();
        WeakOp.Reset();
        if (PinnedOp)
        {
            // The list's reference may be the last one: this state may be
            // destroyed when Self goes, and is not touched after that.
            const TSharedPtr<TOnlineAsyncOpHandleState> Self = this->AsWeak().Pin();
            PinnedOp->Handles.Remove(this);
        }
    }

    // Whether WeakOp still leads to a live operation.
    bool IsAttached() const { return WeakOp.IsValid(); }

private:
    FAuxiliaryDelegate AuxiliaryDelegateA;
    FAuxiliaryDelegate AuxiliaryDelegateB;
    FCompletionDelegate CompletionDelegate;
    bool bCancelled = false;
    TSharedRef<TOnlineAsyncOpSharedState<Op>> SharedState;
    TWeakPtr<TOnlineAsyncOp<Op>> WeakOp;
};
} // namespace QZ::Online
