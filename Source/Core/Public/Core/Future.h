// Promises and futures: a value (or, for void, just the fact) handed from the
// code that produces it to the code that waits for it, possibly on another
// thread.
//
//   TAsyncPromise<int32> Promise;
//   TAsyncFuture<int32> Future = Promise.TakeFuture();
//   Future.Then([](int32 Value) { ... });   // runs when the value arrives
//   Promise.Fulfil(42);
//
// Ownership: a promise and its future share one reference-counted state. Both
// are move-only. The future is taken once from its promise; the promise is
// fulfilled once. Either may be destroyed first: a future whose promise is
// destroyed unfulfilled is never ready, Get() on it blocks for ever, and its
// continuation never runs (it is destroyed with the state).
//
// Continuation: a future takes ONE continuation through Then, which consumes the
// future (it is invalid afterwards) and returns a new future of what the
// continuation returns. The continuation receives the value moved out of the
// state. It runs on the thread that fulfils the promise, inside Fulfil after the
// state's lock is released, or at once inside Then when the promise is already
// fulfilled. A continuation may return
//   - nothing:                the new future is a TAsyncFuture<void>, ready once
//                             the continuation has returned;
//   - a value of type U:      the new future holds that value;
//   - a TAsyncFuture<U>:      the new future holds the inner future's value, once
//                             that is fulfilled (its own continuation is taken).
//
// Threads: every member may be called on any thread; the state is guarded by a
// mutex, and Get() waits on a condition variable. One promise or one future
// object is used by one thread at a time. Get() on the thread that would fulfil
// the promise (for instance a game-thread task waited for on the game thread)
// never returns.
//
// Broken invariants (fatal checks): fulfilling twice, taking the future twice,
// and Get, Then or IsReady on an invalid (default, moved-from or consumed) future.
#pragma once

#include "Core/Callable.h"
#include "Core/Check.h"
#include "Core/String.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

template <typename T>
class TAsyncPromise;
template <typename T>
class TAsyncFuture;

namespace QzFutureDetail
{
// What a state stores: the value, or an empty marker for void.
struct FNoValue
{
};
template <typename T>
using TStored = std::conditional_t<std::is_void_v<T>, FNoValue, T>;

template <typename T>
struct TIsFuture : std::false_type
{
};
template <typename U>
struct TIsFuture<TAsyncFuture<U>> : std::true_type
{
};

// The value type of the future that Then returns for a continuation result R.
template <typename R>
struct TUnwrapFuture
{
    using Type = R;
};
template <typename U>
struct TUnwrapFuture<TAsyncFuture<U>>
{
    using Type = U;
};

template <typename T, typename F>
struct TContinuationResult
{
    using Type = std::invoke_result_t<F&, T&&>;
};
template <typename F>
struct TContinuationResult<void, F>
{
    using Type = std::invoke_result_t<F&>;
};

template <typename T>
class TAsyncState
{
public:
    using FStored = TStored<T>;
    using FContinuation = TUniqueCallable<void(FStored&&)>;

    void Fulfil(FStored&& NewValue)
    {
        FContinuation Pending;
        {
            std::lock_guard Lock(Mutex);
            QZ_CHECK_MSG(!Value.has_value(), TEXT("A promise is fulfilled only once"));
            Value.emplace(std::move(NewValue));
            Pending = std::move(Continuation);
        }
        Ready.notify_all();
        if (Pending)
        {
            Pending(std::move(*Value));
        }
    }

    bool IsReady() const
    {
        std::lock_guard Lock(Mutex);
        return Value.has_value();
    }

    const FStored& Wait() const
    {
        std::unique_lock Lock(Mutex);
        Ready.wait(Lock, [this] { return Value.has_value(); });
        return *Value;
    }

    // Runs NewContinuation at once when the value is there, else keeps it for
    // Fulfil.
    void SetContinuation(FContinuation&& NewContinuation)
    {
        {
            std::lock_guard Lock(Mutex);
            if (!Value.has_value())
            {
                Continuation = std::move(NewContinuation);
                return;
            }
        }
        NewContinuation(std::move(*Value));
    }

private:
    mutable std::mutex Mutex;
    mutable std::condition_variable Ready;
    std::optional<FStored> Value;
    FContinuation Continuation;
};
} // namespace QzFutureDetail

template <typename T>
class TAsyncFuture
{
public:
    using ValueType = T;

    // An invalid future: it has no promise and can never become ready.
    TAsyncFuture() = default;
    TAsyncFuture(TAsyncFuture&&) noexcept = default;
    TAsyncFuture& operator=(TAsyncFuture&&) noexcept = default;
    TAsyncFuture(const TAsyncFuture&) = delete;
    TAsyncFuture& operator=(const TAsyncFuture&) = delete;

    // Whether this future still refers to a promise's state (false when default
    // made, moved from, or consumed by Then).
    bool IsValid() const { return State != nullptr; }

    // Whether the promise has been fulfilled.
    bool IsReady() const
    {
        QZ_CHECK_MSG(IsValid(), TEXT("IsReady on an invalid future"));
        return State->IsReady();
    }

    // Blocks until the promise is fulfilled; then gives the value (for void,
    // nothing). The value stays in the state for as long as this future lives.
    const QzFutureDetail::TStored<T>& Get() const requires(!std::is_void_v<T>)
    {
        QZ_CHECK_MSG(IsValid(), TEXT("Get on an invalid future"));
        return State->Wait();
    }
    void Get() const requires std::is_void_v<T>
    {
        QZ_CHECK_MSG(IsValid(), TEXT("Get on an invalid future"));
        State->Wait();
    }

    // Attaches the one continuation and consumes this future (see the top of the
    // file for where it runs and what the returned future holds).
    template <typename F>
    auto Then(F&& Function)
    {
        using FFunction = std::decay_t<F>;
        using FResult = std::remove_cvref_t<typename QzFutureDetail::TContinuationResult<T, FFunction>::Type>;
        using FNextValue = typename QzFutureDetail::TUnwrapFuture<FResult>::Type;
        using FStored = QzFutureDetail::TStored<T>;

        QZ_CHECK_MSG(IsValid(), TEXT("Then on an invalid future"));
        TAsyncPromise<FNextValue> Next;
        TAsyncFuture<FNextValue> NextFuture = Next.TakeFuture();
        std::shared_ptr<QzFutureDetail::TAsyncState<T>> Taken = std::move(State);
        Taken->SetContinuation(
            [Function = FFunction(std::forward<F>(Function)), Next = std::move(Next)](FStored&& Value) mutable
            {
                auto Call = [&Function, &Value]() -> FResult
                {
                    if constexpr (std::is_void_v<T>)
                    {
                        (void)Value;
                        return Function();
                    }
                    else
                    {
                        return Function(std::move(Value));
                    }
                };
                if constexpr (std::is_void_v<FResult>)
                {
                    Call();
                    Next.Fulfil();
                }
                else if constexpr (QzFutureDetail::TIsFuture<FResult>::value)
                {
                    FResult Inner = Call();
                    if constexpr (std::is_void_v<FNextValue>)
                    {
                        Inner.Then([Next = std::move(Next)]() mutable { Next.Fulfil(); });
                    }
                    else
                    {
                        Inner.Then([Next = std::move(Next)](FNextValue&& InnerValue) mutable
                                   { Next.Fulfil(std::move(InnerValue)); });
                    }
                }
                else
                {
                    Next.Fulfil(Call());
                }
            });
        return NextFuture;
    }

private:
    friend class TAsyncPromise<T>;
    explicit TAsyncFuture(std::shared_ptr<QzFutureDetail::TAsyncState<T>> InState) : State(std::move(InState))
    {
    }

    std::shared_ptr<QzFutureDetail::TAsyncState<T>> State;
};

template <typename T>
class TAsyncPromise
{
public:
    TAsyncPromise() : State(std::make_shared<QzFutureDetail::TAsyncState<T>>()) {}
    TAsyncPromise(TAsyncPromise&&) noexcept = default;
    TAsyncPromise& operator=(TAsyncPromise&&) noexcept = default;
    TAsyncPromise(const TAsyncPromise&) = delete;
    TAsyncPromise& operator=(const TAsyncPromise&) = delete;

    // The promise's future; taken once (fatal check).
    TAsyncFuture<T> TakeFuture()
    {
        QZ_CHECK_MSG(State != nullptr, TEXT("TakeFuture on a moved-from promise"));
        QZ_CHECK_MSG(!bFutureTaken, TEXT("The future of a promise is taken only once"));
        bFutureTaken = true;
        return TAsyncFuture<T>(State);
    }

    // Stores the value, wakes every Get() and runs the continuation, if one is
    // attached, on this thread before returning. Once only (fatal check).
    void Fulfil(QzFutureDetail::TStored<T> Value) requires(!std::is_void_v<T>)
    {
        Pinned()->Fulfil(std::move(Value));
    }
    void Fulfil() requires std::is_void_v<T> { Pinned()->Fulfil(QzFutureDetail::FNoValue{}); }

private:
    // The continuation may destroy this promise; the state must outlive the call.
    std::shared_ptr<QzFutureDetail::TAsyncState<T>> Pinned() const
    {
        QZ_CHECK_MSG(State != nullptr, TEXT("Fulfil on a moved-from promise"));
        return State;
    }

    std::shared_ptr<QzFutureDetail::TAsyncState<T>> State;
    bool bFutureTaken = false;
};

// A future that is ready at once with Value.
template <typename T>
TAsyncFuture<std::decay_t<T>> MakeFulfilledFuture(T&& Value)
{
    TAsyncPromise<std::decay_t<T>> Promise;
    TAsyncFuture<std::decay_t<T>> Future = Promise.TakeFuture();
    Promise.Fulfil(std::forward<T>(Value));
    return Future;
}

// A future of nothing that is ready at once.
inline TAsyncFuture<void> MakeFulfilledFuture()
{
    TAsyncPromise<void> Promise;
    TAsyncFuture<void> Future = Promise.TakeFuture();
    Promise.Fulfil();
    return Future;
}
