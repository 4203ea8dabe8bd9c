// Events of components, operations and queue entries, and their subscriptions.
//
// An event's owner holds its handler list (a TDelegateMulticast, the "event
// storage") through a TSharedRef member for its whole life and hands out
// TOnlineEvent accessors over that member. Adding a handler returns an
// FOnlineEventSubscription, a move-only owner of that one handler:
//
//     bound --Unbind() / destruction / being moved from--> empty
//
// Unbinding removes the handler from the list; it holds only a weak reference
// to the storage, so it never keeps the storage alive, and unbinding after the
// owner (and its storage) is gone does nothing. Unbinding a live storage is
// allowed only on the game thread (fatal check "IsInGameThread()").
//
// Broadcast order and the rules for handlers added or removed during a
// broadcast are those of TDelegateMulticast (Core/MulticastDelegate.h): the
// handler added last runs first; a handler that unbinds itself while it runs is
// not called again and is destroyed when its call returns.
#pragma once

#include "Core/Callable.h"
#include "Core/Check.h"
#include "Core/Delegate.h"
#include "Core/MulticastDelegate.h"
#include "Core/SharedPointer.h"
#include "Core/Threading.h"

#include <utility>

namespace QZ::Online
{
class FOnlineEventSubscription
{
public:
    FOnlineEventSubscription() = default;
    explicit FOnlineEventSubscription(TUniqueCallable<void()> InUnbindFn) : UnbindFn(std::move(InUnbindFn)) {}

    FOnlineEventSubscription(FOnlineEventSubscription&& Other) noexcept : UnbindFn(std::move(Other.UnbindFn))
    {
    }
    // Unbinds the handler held so far, then takes Other's.
    FOnlineEventSubscription& operator=(FOnlineEventSubscription&& Other) noexcept
    {
        if (this != &Other)
        {
            Unbind();
            UnbindFn = std::move(Other.UnbindFn);
        }
        return *this;
    }
    FOnlineEventSubscription(const FOnlineEventSubscription&) = delete;
    FOnlineEventSubscription& operator=(const FOnlineEventSubscription&) = delete;

    ~FOnlineEventSubscription() { Unbind(); }

    // Removes the handler if still bound; does nothing otherwise.
    void Unbind()
    {
        if (!UnbindFn)
        {
            return;
        }
        // Moved out first: removing the handler may destroy whatever owns this
        // subscription.
        TUniqueCallable<void()> Fn = std::move(UnbindFn);
        Fn();
    }

    bool IsBound() const { return UnbindFn.IsSet(); }

private:
    TUniqueCallable<void()> UnbindFn;
};

template <typename Signature>
class TOnlineEvent;

template <typename... Args>
class TOnlineEvent<void(Args...)>
{
public:
    using FStorage = TDelegateMulticast<void(Args...)>;

    // Refers to the owner's storage member; valid while the owner lives.
    explicit TOnlineEvent(TSharedRef<FStorage>* InStorage) : Storage(InStorage)
    {
        QZ_CHECK(Storage != nullptr);
    }

    // Adds a handler that calls Callable with the broadcast's arguments.
    template <typename F>
    [[nodiscard]] FOnlineEventSubscription Add(F&& Callable)
    {
        const FDelegateHandle Handle = (*Storage)->AddCallable(std::forward<F>(Callable));
        return MakeSubscription(Handle);
    }

    // Adds a handler that calls Method on Object; both must be non-null. The
    // object is not owned or watched: unbind before it is destroyed.
    template <typename O, typename M>
    requires std::is_member_function_pointer_v<M>
    [[nodiscard]] FOnlineEventSubscription Add(O* Object, M Method)
    {
        const FDelegateHandle Handle = (*Storage)->AddRaw(Object, Method);
        return MakeSubscription(Handle);
    }

private:
    FOnlineEventSubscription MakeSubscription(FDelegateHandle Handle)
    {
        TWeakPtr<FStorage> WeakStorage = (*Storage).ToWeakPtr();
        return FOnlineEventSubscription(TUniqueCallable<void()>(
            [Handle, WeakStorage = std::move(WeakStorage)]()
            {
                const TSharedPtr<FStorage> Pinned = WeakStorage.Pin();
                if (!Pinned)
                {
                    return;
                }
                QZ_CHECK(IsInGameThread());
                if (!Handle.IsValid())
                {
                    return;
                }
                Pinned->Remove(Handle);
            }));
    }

    TSharedRef<FStorage>* Storage;
};

// The storage type behind a TOnlineEvent signature, for owners' members.
template <typename Signature>
using TOnlineEventStorage = typename TOnlineEvent<Signature>::FStorage;

// Makes an empty storage, in one allocation with its counts.
template <typename Signature>
TSharedRef<TOnlineEventStorage<Signature>> MakeOnlineEventStorage()
{
    return MakeShared<TOnlineEventStorage<Signature>>();
}
} // namespace QZ::Online
