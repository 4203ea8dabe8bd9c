// The caller's handle to an asynchronous operation, and the state behind it.
//
// Every asynchronous operation returns a TOnlineAsyncOpHandle<Op> at once,
// before or after the operation has finished. The handle is a shared reference
// to one handle state (IOnlineAsyncOpHandleState<Op>); copies of a handle share
// that state, so they are one handle: one completion callback, one cancelled
// flag. The implementation of the state comes with the operation object of the
// common layer.
//
// The result reaches the caller through OnComplete: the callback runs once,
// synchronously, inside the call that completes the operation, or inside
// OnComplete itself when the operation has already finished. The callback may
// release the caller's last handle.
//
// States an operation goes through (GetState):
//
//     Created --Enqueue--> Queued --queue starts it--> Running
//        \                   \                            |
//         \                   `--queue destroyed--> Canceled
//          `------------------------------------------> Complete  (result or error set)
//
// A handle that was cancelled (Cancel) reports Canceled whatever the operation does.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/SharedPointer.h"
#include "Online/OnlineError.h"
#include "Online/OnlineResult.h"

#include <type_traits>
#include <utility>

namespace QZ::Online
{
// The state of an operation, one byte.
enum class EAsyncOpState : uint8
{
    Created = 0,
    Queued = 1,
    Running = 2,
    Reserved = 3, // never stored
    Complete = 4,
    Canceled = 5,
};

// Complete or Canceled: the operation has its final result.
inline bool IsFinished(EAsyncOpState State)
{
    return static_cast<uint8>(State) >= static_cast<uint8>(EAsyncOpState::Complete);
}

// Created or Queued: no queue has started the operation.
inline bool IsNotStarted(EAsyncOpState State)
{
    return static_cast<uint8>(State) <= static_cast<uint8>(EAsyncOpState::Queued);
}

template <typename Op>
class IOnlineAsyncOpHandleState
{
public:
    using FCompletionDelegate = TDelegateSingle<void(const TOnlineResult<Op>&)>;
    // Stored by the state and never run by the common layer.
    using FAuxiliaryDelegate = TDelegateSingle<void()>;

    virtual ~IOnlineAsyncOpHandleState() = default;
    // Completes this handle, and only this handle, with Error while the
    // operation lives; the operation itself goes on.
    virtual void Cancel(const FOnlineError& Error) = 0;
    virtual EAsyncOpState GetState() const = 0;
    virtual void SetAuxiliaryDelegateA(const FAuxiliaryDelegate& Delegate) = 0;
    virtual void SetAuxiliaryDelegateB(const FAuxiliaryDelegate& Delegate) = 0;
    // Stores the completion callback, replacing an earlier one; runs it at once
    // when the operation has finished.
    virtual void OnComplete(const FCompletionDelegate& Delegate) = 0;
};

template <typename Op>
class TOnlineAsyncOpHandle
{
public:
    using FState = IOnlineAsyncOpHandleState<Op>;
    using FCompletionDelegate = typename FState::FCompletionDelegate;

    explicit TOnlineAsyncOpHandle(TSharedRef<FState> InState) : State(std::move(InState)) {}
    // From a reference to an implementation of the state, sharing it directly.
    template <typename StateType>
    requires std::is_convertible_v<StateType*, FState*>
    explicit TOnlineAsyncOpHandle(const TSharedRef<StateType>& InState) : State(InState) {}

    // Gives the completion callback, a callable taking const TOnlineResult<Op>&.
    template <typename F>
    TOnlineAsyncOpHandle& OnComplete(F&& Callable)
    {
        // Keep the state alive for the call: the callback may release this handle.
        const TSharedRef<FState> Pinned = State;
        Pinned->OnComplete(FCompletionDelegate::CreateCallable(std::forward<F>(Callable)));
        return *this;
    }

    // The same, run only while Object lives; a callback whose object is gone is
    // skipped and stays stored.
    template <typename O, typename F>
    TOnlineAsyncOpHandle& OnComplete(const TSharedRef<O>& Object, F&& Callable)
    {
        const TSharedRef<FState> Pinned = State;
        Pinned->OnComplete(FCompletionDelegate::CreateWeak(Object, std::forward<F>(Callable)));
        return *this;
    }

    void Cancel(const FOnlineError& Error)
    {
        const TSharedRef<FState> Pinned = State;
        Pinned->Cancel(Error);
    }

    EAsyncOpState GetState() const { return State->GetState(); }

    const TSharedRef<FState>& GetHandleState() const { return State; }

private:
    TSharedRef<FState> State;
};
} // namespace QZ::Online
