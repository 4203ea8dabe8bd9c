// The steps of an operation: one unit of a multi-step operation's work each.
//
// An author chains steps onto an operation with Then (OnlineAsyncOp.h); each
// step is a callable of theirs, wrapped here in a TOnlineAsyncOpStep<T>, where T
// is the type of the value the step hands to the next one (void for none). The
// operation's queue entry runs the first step; every step, once its work is
// done, starts the next (TOnlineAsyncOp<Op>::ExecuteNextStep).
//
// What a step callable may return, and what its step then does:
//   - nothing:                       the next step starts at once;
//   - a value of type U:             the value is moved into the step's Result,
//                                    then the next step starts;
//   - a TAsyncFuture<U> (or <void>): when the future is fulfilled (at once if it
//                                    already is, else on the fulfilling thread)
//                                    its value goes into Result and the next
//                                    step starts.
//
// Ownership: an operation owns its steps, in chain order, and deletes them in
// that order when it is destroyed; steps are never removed or reordered before
// then, so a step's Result stays at one address for the operation's whole life
// and the next step keeps a plain pointer to it. A step body holds only a weak
// reference to its operation: once the operation is gone, a body that still runs
// (a deferred task, a late future) does nothing.
//
// A step runs at most once and stores at most one value: Execute on a step with
// no body fails the fatal check "ExecFunction", a second stored value the fatal
// check "!bResultSet".
//
// Threads: no locks. A chain runs one step at a time, each on the thread its
// execution policy picks (see EOnlineAsyncExecutionPolicy); all steps are
// appended before the first one runs. Steps run at once nest: a body calls
// ExecuteNextStep, which runs the next body, so a chain of such steps that
// finish without waiting runs inside the first ExecuteNextStep. A step that
// returns a future ends the nesting; the chain goes on from the thread that
// fulfils it, which then dispatches the next step by its policy.
#pragma once

#include "Core/Array.h"
#include "Core/Callable.h"
#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/Future.h"
#include "Core/GameThreadTaskBatch.h"
#include "Core/SharedPointer.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace QZ::Online
{
template <typename Op>
class TOnlineAsyncOp;

// Where a step runs, one byte.
enum class EOnlineAsyncExecutionPolicy : uint8
{
    // At once when dispatched on the game thread, nested in the dispatching
    // call; otherwise in a task posted to the game thread.
    GameThread = 0,
    // Always in a task posted to the game thread (never nested), run by a later
    // frame.
    GameThreadTask = 1,
    // On the engine's thread pool (GThreadPool).
    ThreadPool = 2,
    // In a task-graph task, on any of its workers.
    TaskGraph = 3,
    // At once, nested in the dispatching call, on whatever thread dispatches.
    Immediate = 4,
};
// Any other value runs nothing: the chain stops there.

class IOnlineAsyncOpStep
{
public:
    virtual ~IOnlineAsyncOpStep() = default;
    virtual const EOnlineAsyncExecutionPolicy& GetExecutionPolicy() const = 0;
    // Runs the step once.
    virtual void Execute() = 0;
};

namespace Private
{
// What a step callable's return type R makes of its step: the value type the
// step keeps (void for none) and whether it arrives through a future.
template <typename R>
struct TStepReturn
{
    using FValue = R;
    static constexpr bool bIsFuture = false;
};
template <typename U>
struct TStepReturn<TAsyncFuture<U>>
{
    using FValue = U;
    static constexpr bool bIsFuture = true;
};

// The return type of a step callable F called with the operation and, unless
// PrevT is void, the previous step's value.
template <typename F, typename OpType, typename PrevT>
struct TStepCallResult
{
    using FType = std::remove_cvref_t<std::invoke_result_t<F&, TOnlineAsyncOp<OpType>&, PrevT&>>;
};
template <typename F, typename OpType>
struct TStepCallResult<F, OpType, void>
{
    using FType = std::remove_cvref_t<std::invoke_result_t<F&, TOnlineAsyncOp<OpType>&>>;
};

// A step's value slot: raw storage for one T, which holds a value only from
// the moment the step stores one (bResultSet) until the step is destroyed.
template <typename T>
class TOnlineAsyncOpStepResult
{
public:
    TOnlineAsyncOpStepResult() {}
    TOnlineAsyncOpStepResult(const TOnlineAsyncOpStepResult&) = delete;
    TOnlineAsyncOpStepResult& operator=(const TOnlineAsyncOpStepResult&) = delete;
    ~TOnlineAsyncOpStepResult()
    {
        if (bResultSet)
        {
            std::destroy_at(&Result);
        }
    }

    // A step stores one value at most (fatal check).
    template <typename V>
    void Store(V&& Value)
    {
        QZ_CHECK(!bResultSet);
        std::construct_at(&Result, std::forward<V>(Value));
        bResultSet = true;
    }

    T* GetAddress() { return &Result; }
    bool IsSet() const { return bResultSet; }

private:
    union
    {
        T Result;
    };
    bool bResultSet = false;
};

// A step that hands on nothing keeps nothing.
template <>
class TOnlineAsyncOpStepResult<void>
{
};
} // namespace Private

// A step whose value, handed to the next step, is a T (T = void: no value).
template <typename T>
class TOnlineAsyncOpStep final : public IOnlineAsyncOpStep
{
public:
    explicit TOnlineAsyncOpStep(EOnlineAsyncExecutionPolicy InExecutionPolicy)
        : ExecutionPolicy(InExecutionPolicy)
    {
    }
    TOnlineAsyncOpStep(const TOnlineAsyncOpStep&) = delete;
    TOnlineAsyncOpStep& operator=(const TOnlineAsyncOpStep&) = delete;
    // The value (if one was stored) goes first, then the body with everything it
    // captured.
    ~TOnlineAsyncOpStep() override = default;

    const EOnlineAsyncExecutionPolicy& GetExecutionPolicy() const override { return ExecutionPolicy; }

    void Execute() override
    {
        QZ_CHECK(ExecFunction);
        ExecFunction();
    }

    // Binds the step body: Callable, called with Operation and, when PrevT is
    // not void, the previous step's value at PreviousResult. The body keeps only
    // a weak reference to Operation, which must be owned by a shared reference
    // (fatal check). Replaces any body bound before.
    template <typename OpType, typename PrevT, typename F>
    void SetExecFunction(F&& Callable, TOnlineAsyncOp<OpType>& Operation, PrevT* PreviousResult)
    {
        using FCallable = std::decay_t<F>;
        using FReturn = typename Private::TStepCallResult<FCallable, OpType, PrevT>::FType;
        using FStepReturn = Private::TStepReturn<FReturn>;
        static_assert(std::is_same_v<typename FStepReturn::FValue, T>,
                      "a step keeps the type of value its callable returns");

        const TWeakPtr<TOnlineAsyncOp<OpType>> WeakOp = Operation.AsShared().ToWeakPtr();
        ExecFunction = TUniqueCallable<void()>(
            [Step = this, WeakOp, PreviousResult, Callable = FCallable(std::forward<F>(Callable))]() mutable
            {
                const TSharedPtr<TOnlineAsyncOp<OpType>> Pinned = WeakOp.Pin();
                if (!Pinned)
                {
                    return;
                }
                auto Call = [&]() -> FReturn
                {
                    if constexpr (std::is_void_v<PrevT>)
                    {
                        (void)PreviousResult;
                        return std::invoke(Callable, *Pinned);
                    }
                    else
                    {
                        // The previous step stored its value before it started this one.
                        return std::invoke(Callable, *Pinned, *PreviousResult);
                    }
                };
                if constexpr (std::is_void_v<FReturn>)
                {
                    (void)Step;
                    Call();
                    Pinned->ExecuteNextStep();
                }
                else if constexpr (FStepReturn::bIsFuture)
                {
                    Step->AwaitFuture(Call(), WeakOp);
                }
                else
                {
                    Step->Value.Store(Call());
                    Pinned->ExecuteNextStep();
                }
            });
    }

    // Where the next step finds this step's value; it holds one only once the
    // step has stored it.
    template <typename U = T>
    requires(!std::is_void_v<U>) U* GetResultAddress() { return Value.GetAddress(); }
    template <typename U = T>
    requires(!std::is_void_v<U>) bool IsResultSet() const { return Value.IsSet(); }

private:
    // Goes on with the chain once Future is fulfilled (at once when it already
    // is), unless the operation is gone by then. The future that the attachment
    // returns is dropped. Fulfilled on a worker, the chain goes on there as a
    // step run on a worker does (TOnlineAsyncOp<Op>::RunStep): what it posts for
    // the game thread waits until it has returned, and its reference to the
    // operation is released on the game thread.
    template <typename OpType>
    void AwaitFuture(TAsyncFuture<T>&& Future, TWeakPtr<TOnlineAsyncOp<OpType>> WeakOp)
    {
        if constexpr (std::is_void_v<T>)
        {
            Future.Then(
                [WeakOp = std::move(WeakOp)]()
                {
                    const FGameThreadTaskBatch Batch;
                    if (TSharedPtr<TOnlineAsyncOp<OpType>> Pinned = WeakOp.Pin())
                    {
                        Pinned->ExecuteNextStep();
                        ReleaseOnGameThread(std::move(Pinned));
                    }
                });
        }
        else
        {
            Future.Then(
                [Step = this, WeakOp = std::move(WeakOp)](T&& FutureValue)
                {
                    const FGameThreadTaskBatch Batch;
                    if (TSharedPtr<TOnlineAsyncOp<OpType>> Pinned = WeakOp.Pin())
                    {
                        Step->Value.Store(std::move(FutureValue));
                        Pinned->ExecuteNextStep();
                        ReleaseOnGameThread(std::move(Pinned));
                    }
                });
        }
    }

    const EOnlineAsyncExecutionPolicy ExecutionPolicy;
    TUniqueCallable<void()> ExecFunction;
    [[no_unique_address]] Private::TOnlineAsyncOpStepResult<T> Value;
};

// An operation's steps in chain order.
class FOnlineAsyncOpStepList
{
public:
    FOnlineAsyncOpStepList() = default;
    FOnlineAsyncOpStepList(const FOnlineAsyncOpStepList&) = delete;
    FOnlineAsyncOpStepList& operator=(const FOnlineAsyncOpStepList&) = delete;
    // Deletes the steps first to last, then frees the list.
    ~FOnlineAsyncOpStepList()
    {
        for (TUniquePtr<IOnlineAsyncOpStep>& Step : Steps)
        {
            Step.reset();
        }
    }

    void Add(TUniquePtr<IOnlineAsyncOpStep>&& Step) { Steps.Add(std::move(Step)); }
    int32 Num() const { return Steps.Num(); }
    bool IsEmpty() const { return Steps.IsEmpty(); }
    // The step at Index; the index must be in range (fatal check).
    IOnlineAsyncOpStep& operator[](int32 Index) const { return *Steps[Index]; }

private:
    TArray<TUniquePtr<IOnlineAsyncOpStep>> Steps;
};
} // namespace QZ::Online
