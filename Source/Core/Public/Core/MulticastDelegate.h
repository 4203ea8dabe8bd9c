// TDelegateMulticast<void(Args...)>: an invocation list of handlers.
//
// Rules of the list, which events and their subscribers rely on:
//   - Add() makes a handler instance with a fresh FDelegateHandle, compacts the
//     list (with the threshold test below) and appends the instance at the end.
//   - Broadcast() calls the handlers from the LAST entry down to the first, so
//     the handler added last runs first (until a removal reorders the list).
//     A handler added during a broadcast is not called by it.
//   - Remove() empties the first entry holding the handle. During a broadcast
//     the entry stays in place, empty, and is skipped; entries are removed
//     (compacted) only when no broadcast is running. A handler that removes
//     itself while it runs is destroyed when its own call returns, so it may
//     still touch its captured state after the removal.
//   - A broadcast compacts when it ends only if its loop reached an empty entry.
//     An entry emptied behind the loop (a handler that had already run, removed
//     by a later one) stays, empty, until the next broadcast reaches it or the
//     next compaction: the calling order of the broadcasts in between is the
//     one that entry's place gives.
//   - Compaction removes empty entries by swap removal (the last entry moves
//     into the freed place), then sets the threshold to max(2, 2 * entries).
//     Add() compacts only once the threshold, decremented on every add, has
//     dropped to the number of entries or below.
//
// Thread rules: none of its own. One thread at a time may touch a list; the lock
// count guards only against changes made by handlers during a broadcast on the
// same thread. The list must outlive any broadcast on it: destroying it from
// inside its own broadcast stops the process (fatal check "LockCount == 0").
#pragma once

#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <typename Signature>
class TDelegateMulticast;

template <typename... Args>
class TDelegateMulticast<void(Args...)>
{
public:
    TDelegateMulticast() = default;
    TDelegateMulticast(const TDelegateMulticast&) = delete;
    TDelegateMulticast& operator=(const TDelegateMulticast&) = delete;
    // Destroys the handlers. A list destroyed by one of its own handlers, during
    // its broadcast, is a broken rule (fatal check).
    ~TDelegateMulticast()
    {
        QZ_CHECK(LockCount == 0);
        // Taken out before the handlers die: their captures may reach this list
        // as they are destroyed, and anything they add is destroyed as well.
        while (!InvocationList.empty())
        {
            const std::vector<FInstance*> Instances = std::move(InvocationList);
            InvocationList.clear();
            for (FInstance* Instance : Instances)
            {
                delete Instance;
            }
        }
    }

    template <typename F>
    FDelegateHandle AddCallable(F&& Function)
    {
        return AddInstance(new TCallableInstance<std::decay_t<F>>(std::forward<F>(Function)));
    }

    // A member function on an object that the list neither owns nor watches.
    template <typename O, typename M>
    FDelegateHandle AddRaw(O* InUserObject, M MethodPtr)
    {
        QZ_CHECK(InUserObject != nullptr && MethodPtr != nullptr);
        return AddCallable([InUserObject, MethodPtr](Args... CallArgs)
                           { std::invoke(MethodPtr, InUserObject, std::forward<Args>(CallArgs)...); });
    }

    // Empties the first entry that holds Handle; false when there is none.
    bool Remove(FDelegateHandle Handle)
    {
        if (!Handle.IsValid())
        {
            return false;
        }
        for (FInstance*& Entry : InvocationList)
        {
            if (Entry && Entry->Handle == Handle)
            {
                FInstance* Instance = Entry;
                Entry = nullptr;
                if (Instance->RunningCalls > 0)
                {
                    Instance->bDestroyWhenReturned = true;
                }
                else
                {
                    delete Instance;
                }
                Compact(false);
                return true;
            }
        }
        return false;
    }

    void Broadcast(Args... CallArgs)
    {
        ++LockCount;
        bool bFoundEmpty = false;
        for (int32 Index = static_cast<int32>(InvocationList.size()) - 1; Index >= 0; --Index)
        {
            FInstance* Instance = InvocationList[static_cast<size_t>(Index)];
            if (!Instance)
            {
                bFoundEmpty = true;
                continue;
            }
            ++Instance->RunningCalls;
            Instance->Execute(CallArgs...);
            if (--Instance->RunningCalls == 0 && Instance->bDestroyWhenReturned)
            {
                delete Instance;
            }
        }
        --LockCount;
        if (bFoundEmpty)
        {
            Compact(false);
        }
    }

    // Whether any entry holds a handler.
    bool IsBound() const
    {
        return std::any_of(InvocationList.begin(), InvocationList.end(),
                           [](FInstance* Entry) { return Entry; });
    }
    // Number of entries, empty ones included (emptied during a broadcast, they
    // stay until a broadcast reaches them or the next compaction).
    int32 NumEntries() const { return static_cast<int32>(InvocationList.size()); }
    bool IsBroadcasting() const { return LockCount > 0; }

private:
    struct FInstance
    {
        FDelegateHandle Handle = FDelegateHandle::MakeNew();
        int32 RunningCalls = 0;
        bool bDestroyWhenReturned = false;
        virtual ~FInstance() = default;
        virtual void Execute(Args... CallArgs) = 0;
    };

    template <typename F>
    struct TCallableInstance final : FInstance
    {
        template <typename G>
        explicit TCallableInstance(G&& InFunction) : Function(std::forward<G>(InFunction))
        {
        }
        void Execute(Args... CallArgs) override { std::invoke(Function, std::forward<Args>(CallArgs)...); }
        F Function;
    };

    FDelegateHandle AddInstance(FInstance* Instance)
    {
        Compact(true);
        InvocationList.push_back(Instance);
        return Instance->Handle;
    }

    void Compact(bool bCheckThreshold)
    {
        if (LockCount > 0)
        {
            return;
        }
        if (bCheckThreshold && --CompactionThreshold > static_cast<int32>(InvocationList.size()))
        {
            return;
        }
        const size_t NumBefore = InvocationList.size();
        for (size_t Index = 0; Index < InvocationList.size();)
        {
            if (!InvocationList[Index])
            {
                InvocationList[Index] = InvocationList.back();
                InvocationList.pop_back();
            }
            else
            {
                ++Index;
            }
        }
        CompactionThreshold = std::max<int32>(2, 2 * static_cast<int32>(InvocationList.size()));
        if (static_cast<int32>(NumBefore) > CompactionThreshold &&
            InvocationList.capacity() > InvocationList.size())
        {
            InvocationList.shrink_to_fit();
        }
    }

    std::vector<FInstance*> InvocationList;
    int32 CompactionThreshold = 2;
    int32 LockCount = 0;
};
