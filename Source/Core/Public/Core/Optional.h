// TOptional: a value that may be absent, a thin layer over std::optional.
//
// The value type may be move-only: the members that copy or compare it are
// constrained on it (member templates over a defaulted copy of it, see Array.h).
// For TOptional<bool>, as for every value type, the conversion to bool tells
// whether a value is set, not what it is.
#pragma once

#include "Core/Check.h"

#include <concepts>
#include <optional>
#include <utility>

template <typename T>
class TOptional
{
public:
    TOptional() = default;
    TOptional(std::nullopt_t) {}
    template <std::copy_constructible U = T>
    TOptional(const T& Value) : Storage(Value)
    {
    }
    TOptional(T&& Value) : Storage(std::move(Value)) {}

    bool IsSet() const { return Storage.has_value(); }
    explicit operator bool() const { return Storage.has_value(); }

    // The value; it must be set (fatal check).
    T& GetValue()
    {
        QZ_CHECK(IsSet());
        return *Storage;
    }
    const T& GetValue() const
    {
        QZ_CHECK(IsSet());
        return *Storage;
    }
    // The value, or DefaultValue when unset (a reference to one or the other).
    const T& Get(const T& DefaultValue) const { return Storage.has_value() ? *Storage : DefaultValue; }
    T* GetPtrOrNull() { return Storage.has_value() ? &*Storage : nullptr; }
    const T* GetPtrOrNull() const { return Storage.has_value() ? &*Storage : nullptr; }

    T* operator->() { return &GetValue(); }
    const T* operator->() const { return &GetValue(); }
    T& operator*() { return GetValue(); }
    const T& operator*() const { return GetValue(); }

    // Replaces the value with one made from Args, which may refer to the value
    // held so far (Opt.Emplace(*Opt) keeps a copy): a movable value is made
    // before the old one is destroyed. A value that cannot be moved is made in
    // place, so then Args must not refer to the old value.
    template <typename... ArgTypes>
    T& Emplace(ArgTypes&&... Args)
    {
        if constexpr (std::move_constructible<T>)
        {
            if (Storage.has_value())
            {
                T Made(std::forward<ArgTypes>(Args)...);
                return Storage.emplace(std::move(Made));
            }
        }
        return Storage.emplace(std::forward<ArgTypes>(Args)...);
    }
    void Reset() { Storage.reset(); }

    friend bool operator==(const TOptional& A, const TOptional& B) requires std::equality_comparable<T>
    {
        return A.Storage == B.Storage;
    }

private:
    std::optional<T> Storage;
};
