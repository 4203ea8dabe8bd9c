// Callable wrappers.
//
// TCallable<Sig> is copyable (std::function underneath). TUniqueCallable<Sig> is
// move-only and so can hold move-only state such as a promise; calling an empty
// one is a broken invariant (fatal check).
#pragma once

#include "Core/Check.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Hides any callable with a matching signature behind one type: the unique wrapper moves or copies
// it into a heap-held TImpl and reaches it through IImpl's virtual Call, with a null Impl meaning
// empty.
template <typename Signature>
using TCallable = std::function<Signature>;

template <typename Signature>
class TUniqueCallable;

template <typename R, typename... Args>
class TUniqueCallable<R(Args...)>
{
public:
    TUniqueCallable() = default;
    TUniqueCallable(std::nullptr_t) {}

    // Excluding the wrapper's own type leaves moves to the move constructor instead of nesting
    // wrappers. An empty TCallable is still wrapped, so IsSet() then returns true.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TUniqueCallable> &&
             std::is_invocable_r_v<R, F&, Args...>) TUniqueCallable(F&& Function)
        : Impl(std::make_unique<TImpl<std::decay_t<F>>>(std::forward<F>(Function)))
    {
    }

    TUniqueCallable(TUniqueCallable&&) noexcept = default;
    TUniqueCallable& operator=(TUniqueCallable&&) noexcept = default;
    TUniqueCallable(const TUniqueCallable&) = delete;
    TUniqueCallable& operator=(const TUniqueCallable&) = delete;

    bool IsSet() const { return Impl != nullptr; }
    explicit operator bool() const { return Impl != nullptr; }
    void Reset() { Impl.reset(); }

    // The const stops at the pointer, so a mutable lambda can change its captures even through a
    // const wrapper. By-value arguments are moved onward; lvalue references stay references.
    R operator()(Args... CallArgs) const
    {
        QZ_CHECK(Impl != nullptr);
        return Impl->Call(std::forward<Args>(CallArgs)...);
    }

private:
    struct IImpl
    {
        // Impl deletes through this base, so the virtual destructor is what releases the stored
        // callable's captures.
        virtual ~IImpl() = default;
        virtual R Call(Args... CallArgs) = 0;
    };
    template <typename F>
    struct TImpl final : IImpl
    {
        template <typename G>
        explicit TImpl(G&& InFunction) : Function(std::forward<G>(InFunction))
        {
        }
        R Call(Args... CallArgs) override { return std::invoke(Function, std::forward<Args>(CallArgs)...); }
        F Function;
    };

    std::unique_ptr<IImpl> Impl;
};
