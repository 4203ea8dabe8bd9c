// The public templates a back end instantiates, instantiated here in full:
// explicit instantiations make the compilers check, and generate code for,
// every member, not only the ones a program happens to call. Some warnings
// (gcc's -Wreturn-local-addr, -Wmaybe-uninitialized, -Wfree-nonheap-object)
// come only from generated code at -O2, so this unit is built by the strict
// consumer build like the rest. Nothing here runs.
#include "Core/Array.h"
#include "Core/Delegate.h"
#include "Core/Future.h"
#include "Core/Map.h"
#include "Core/MulticastDelegate.h"
#include "Core/Name.h"
#include "Core/Optional.h"
#include "Core/SharedPointer.h"
#include "Core/SpscQueue.h"
#include "Online/Auth.h"
#include "Online/Lobbies.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineResult.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

using namespace QZ::Online;

// Containers of the core for bool, whose standard counterparts change their
// behaviour for it (std::vector<bool> holds bits, not bools).
template class TArray<bool>;
template class TMap<FName, bool>;
template class TSet<bool>;
template class TOptional<bool>;
template class TSpscQueue<bool>;

// Pointers, callables and delegates.
template class TSharedRef<FAccountInfo>;
template class TSharedPtr<const FLobby>;
template class TWeakPtr<FAccountInfo>;
template class TDelegateSingle<bool(float)>;
template class TDelegateMulticast<void(const FLoginStatusChanged&)>;

// Results, handles, operations and events.
template class QZ::Online::TResult<int32, FOnlineError>;
template class QZ::Online::TOnlineResult<FAuthLogin>;
template class QZ::Online::TOnlineResult<FAuthGetAccountByPlatformUserId>;
template class QZ::Online::TOnlineResult<FCreateLobby>;
template class QZ::Online::TOnlineResult<FFindLobbies>;
template class QZ::Online::TOnlineAsyncOpHandle<FAuthLogin>;
template class QZ::Online::TOnlineAsyncOpHandle<FCreateLobby>;
template class QZ::Online::TOnlineAsyncOp<FAuthLogin>;
template class QZ::Online::TOnlineAsyncOp<FCreateLobby>;
template class QZ::Online::TOnlineAsyncOpHandleState<FCreateLobby>;
template class QZ::Online::TOnlineAsyncOpQueueEntry<FCreateLobby>;
template class QZ::Online::TOnlineAsyncOpStep<FAccountIdHandle>;
template class QZ::Online::TOnlineEvent<void(const FLoginStatusChanged&)>;
template class QZ::Online::TOnlineEvent<void(const FLobbyJoined&)>;

// Results in both alternatives, copied, moved, assigned and destroyed, also
// inside std::optional and std::vector: the code in which gcc warns from a
// std::variant's destructor when it cannot follow which alternative is held.
// One record of each shape: a shared reference, a string with a nested variant
// (gcc 12 reports its false positive there, see GccVariantFalsePositive.cpp),
// an array of shared references, nothing.
template <typename Op>
TOnlineResult<Op> MakeResult(bool bOk)
{
    if constexpr (std::is_default_constructible_v<typename Op::Result>)
    {
        if (bOk)
        {
            return typename Op::Result{};
        }
    }
    return FOnlineError(1, nullptr);
}

template <typename Op>
int32 ExerciseResult(bool bOk)
{
    TOnlineResult<Op> First = MakeResult<Op>(bOk);
    TOnlineResult<Op> Copy = First;
    TOnlineResult<Op> Moved = std::move(First);
    Copy = Moved;
    Moved = MakeResult<Op>(!bOk);
    std::optional<TOnlineResult<Op>> Optional;
    Optional = Copy;
    Optional.emplace(Moved);
    std::vector<TOnlineResult<Op>> Results;
    Results.push_back(Copy);
    Results.push_back(std::move(Moved));
    int32 NumOk = Optional->IsOk() ? 1 : 0;
    for (const TOnlineResult<Op>& Result : Results)
    {
        NumOk += Result.IsOk() ? 1 : 0;
    }
    return NumOk;
}

int32 ExerciseResults(bool bOk)
{
    return ExerciseResult<FAuthLogin>(bOk) + ExerciseResult<FAuthGenerateAuthToken>(bOk) +
           ExerciseResult<FFindLobbies>(bOk) + ExerciseResult<FLeaveLobby>(bOk);
}

// A promise and its future, through their members: in an explicit
// instantiation clang 14 also instantiates the members whose requires-clause
// is false (the void-only Fulfil and Get of TAsyncPromise<int32> and
// TAsyncFuture<int32>), which the language excludes.
int32 UsePromise()
{
    TAsyncPromise<int32> Promise;
    TAsyncFuture<int32> Future = Promise.TakeFuture();
    int32 Seen = 0;
    TAsyncFuture<void> Next = Future.Then([&Seen](int32 Value) { Seen = Value; });
    Promise.Fulfil(1);
    Next.Get();
    return Seen;
}

// Containers of the core for a move-only element type: their copying members
// are constrained away. (Keys must be copyable.)
template class TArray<TUniquePtr<int32>>;
template class TMap<FName, TUniquePtr<int32>>;
template class TOptional<TUniquePtr<int32>>;
template class TSpscQueue<TUniquePtr<int32>>;

// What an explicit instantiation leaves out: the walks (their iterators are
// classes of their own) and the containers' own moves.
int32 WalkAndMoveContainers()
{
    TArray<TUniquePtr<int32>> Array;
    Array.Add(MakeUnique<int32>(1));
    TArray<TUniquePtr<int32>> Moved = std::move(Array);
    int32 Sum = 0;
    for (const TUniquePtr<int32>& Item : Moved)
    {
        Sum += *Item;
    }

    TMap<FName, TUniquePtr<int32>> Map;
    Map.Add(FName(TEXT("a")), MakeUnique<int32>(2));
    TMap<FName, TUniquePtr<int32>> MovedMap = std::move(Map);
    for (const auto& Pair : MovedMap)
    {
        Sum += *Pair.Value;
    }

    TArray<bool> Flags = {true, false};
    for (bool& Flag : Flags)
    {
        Flag = !Flag;
    }
    const TArray<bool>& ConstFlags = Flags;
    for (const bool& Flag : ConstFlags)
    {
        Sum += Flag ? 1 : 0;
    }
    return Sum;
}

// A multi-step operation as a back end writes one: a value step, a step that
// takes it, queued on a serial queue.
TOnlineAsyncOpHandle<FAuthLogout> ChainSteps(TOnlineAsyncOp<FAuthLogout>& Op, FOnlineAsyncOpQueue& Queue)
{
    Op.Then([](TOnlineAsyncOp<FAuthLogout>& Operation) { return Operation.SharedState->Params.LocalUserId; },
            EOnlineAsyncExecutionPolicy::GameThread)
        .Then([](TOnlineAsyncOp<FAuthLogout>&, FAccountIdHandle& AccountId)
              { return MakeFulfilledFuture(AccountId.IsValid()); },
              EOnlineAsyncExecutionPolicy::GameThread)
        .Then(
            [](TOnlineAsyncOp<FAuthLogout>& Operation, bool& bValid)
            {
                if (bValid)
                {
                    Operation.SetResult(FAuthLogout::Result{});
                }
                else
                {
                    Operation.SetError(FOnlineError(1, nullptr));
                }
            },
            EOnlineAsyncExecutionPolicy::GameThread);
    Op.Enqueue(Queue);
    return Op.GetHandle();
}
