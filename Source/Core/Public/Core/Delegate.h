// Single-cast delegates and delegate handles.
//
// A TDelegateSingle<R(Args...)> holds at most one binding:
//   - Callable:   any callable object, copied or moved in;
//   - Raw:        an object pointer and a member function; the object is not
//                 owned or watched, so it must outlive the binding;
//   - Weak:       a weak reference to a shared object plus a callable or member
//                 function; it is safe to execute only while the object lives,
//                 and the object is pinned for the length of each call.
// IsBound() tells whether a binding is held; IsSafeToExecute() whether it is
// held and its object (for weak bindings) still lives.
//
// Copying a delegate shares its binding: both copies call the same callable
// object. Execute() keeps the binding alive for the length of the call, so a
// callable may unbind or destroy the delegate that runs it.
//
// Every binding gets a fresh, non-zero FDelegateHandle when it is made.
#pragma once

#include "Core/Check.h"
#include "Core/SharedPointer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class FDelegateHandle
{
public:
    FDelegateHandle() = default;

    // A fresh identifier, never 0, unique within the process.
    static uint64 GenerateNewID();
    // A handle holding a fresh identifier.
    static FDelegateHandle MakeNew() { return FDelegateHandle(GenerateNewID()); }

    bool IsValid() const { return ID != 0; }
    void Reset() { ID = 0; }
    uint64 GetID() const { return ID; }

    friend bool operator==(FDelegateHandle A, FDelegateHandle B) { return A.ID == B.ID; }
    friend uint32 GetTypeHash(FDelegateHandle Handle) { return GetTypeHash(Handle.ID); }

private:
    explicit FDelegateHandle(uint64 InID) : ID(InID) {}
    uint64 ID = 0;
};

template <typename Signature>
class TDelegateSingle;

template <typename R, typename... Args>
class TDelegateSingle<R(Args...)>
{
public:
    TDelegateSingle() = default;

    template <typename F>
    static TDelegateSingle CreateCallable(F&& Function)
    {
        return TDelegateSingle(
            std::make_shared<TCallableBinding<std::decay_t<F>>>(std::forward<F>(Function)));
    }

    template <typename O, typename M>
    static TDelegateSingle CreateRaw(O* Object, M Method)
    {
        QZ_CHECK(Object != nullptr && Method != nullptr);
        return CreateCallable([Object, Method](Args... CallArgs) -> R
                              { return std::invoke(Method, Object, std::forward<Args>(CallArgs)...); });
    }

    // A callable that runs only while Object lives.
    template <typename O, typename F>
    static TDelegateSingle CreateWeak(const TSharedRef<O>& Object, F&& Function)
    {
        return TDelegateSingle(std::make_shared<TWeakBinding<O, std::decay_t<F>>>(Object.ToWeakPtr(),
                                                                                  std::forward<F>(Function)));
    }
    template <typename O, typename F>
    static TDelegateSingle CreateWeak(const TWeakPtr<O>& Object, F&& Function)
    {
        return TDelegateSingle(
            std::make_shared<TWeakBinding<O, std::decay_t<F>>>(Object, std::forward<F>(Function)));
    }

    // A member function of a shared object, run only while the object lives.
    template <typename O, typename M>
    requires std::is_member_function_pointer_v<M>
    static TDelegateSingle CreateWeakMethod(const TSharedRef<O>& Object, M Method)
    {
        return CreateWeak(Object,
                          [Method](O& Target, Args... CallArgs) -> R
                          { return std::invoke(Method, Target, std::forward<Args>(CallArgs)...); });
    }

    bool IsBound() const { return Binding != nullptr; }
    bool IsSafeToExecute() const { return Binding != nullptr && Binding->IsSafeToExecute(); }
    FDelegateHandle GetHandle() const { return Binding ? Binding->Handle : FDelegateHandle(); }
    void Unbind() { Binding.reset(); }

    // Runs the binding; it must be bound and safe (fatal check).
    R Execute(Args... CallArgs) const
    {
        const std::shared_ptr<IBinding> Pinned = Binding;
        QZ_CHECK(Pinned != nullptr);
        return Pinned->Execute(std::forward<Args>(CallArgs)...);
    }

    // Runs the binding when it is bound and safe; returns whether it ran.
    bool ExecuteIfBound(Args... CallArgs) const requires std::is_void_v<R>
    {
        const std::shared_ptr<IBinding> Pinned = Binding;
        if (!Pinned || !Pinned->IsSafeToExecute())
        {
            return false;
        }
        Pinned->Execute(std::forward<Args>(CallArgs)...);
        return true;
    }

private:
    struct IBinding
    {
        FDelegateHandle Handle = FDelegateHandle::MakeNew();
        virtual ~IBinding() = default;
        virtual bool IsSafeToExecute() const = 0;
        virtual R Execute(Args... CallArgs) = 0;
    };

    template <typename F>
    struct TCallableBinding final : IBinding
    {
        template <typename G>
        explicit TCallableBinding(G&& InFunction) : Function(std::forward<G>(InFunction))
        {
        }
        bool IsSafeToExecute() const override { return true; }
        R Execute(Args... CallArgs) override
        {
            return std::invoke(Function, std::forward<Args>(CallArgs)...);
        }
        F Function;
    };

    template <typename O, typename F>
    struct TWeakBinding final : IBinding
    {
        template <typename G>
        TWeakBinding(TWeakPtr<O> InObject, G&& InFunction)
            : Object(std::move(InObject)), Function(std::forward<G>(InFunction))
        {
        }
        bool IsSafeToExecute() const override { return Object.IsValid(); }
        R Execute(Args... CallArgs) override
        {
            const TSharedPtr<O> Pinned = Object.Pin();
            QZ_CHECK(Pinned.IsValid());
            if constexpr (std::is_invocable_v<F&, O&, Args...>)
            {
                return std::invoke(Function, *Pinned, std::forward<Args>(CallArgs)...);
            }
            else
            {
                return std::invoke(Function, std::forward<Args>(CallArgs)...);
            }
        }
        TWeakPtr<O> Object;
        F Function;
    };

    explicit TDelegateSingle(std::shared_ptr<IBinding> InBinding) : Binding(std::move(InBinding)) {}

    std::shared_ptr<IBinding> Binding;
};
