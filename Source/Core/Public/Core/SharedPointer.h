// Shared, weak and unique ownership.
//
// TSharedPtr (may be null), TSharedRef (never null) and TWeakPtr are thin layers
// over std::shared_ptr and std::weak_ptr, so their reference counts are atomic
// and a weak pointer pins only a live object. MakeShared makes the object and
// its counts in one allocation.
//
// The aliasing forms share another object's reference count while pointing at
// something else, usually a part of it: a component handed out as its interface
// keeps the whole service object alive.
//
// TSharedFromThis<T> gives an object owned by a shared reference its AsShared();
// calling AsShared on an object that no shared reference owns is a broken
// invariant (fatal check).
#pragma once

#include "Core/Check.h"
#include "Core/Hash.h"

#include <memory>
#include <type_traits>
#include <utility>

template <typename T>
class TSharedRef;
template <typename T>
class TSharedPtr;
template <typename T>
class TWeakPtr;

template <typename T>
class TSharedPtr
{
public:
    using ElementType = T;

    TSharedPtr() = default;
    TSharedPtr(std::nullptr_t) {}
    explicit TSharedPtr(std::shared_ptr<T> InPtr) : Ptr(std::move(InPtr)) {}

    template <typename U>
    requires std::is_convertible_v<U*, T*> TSharedPtr(const TSharedPtr<U>& Other) : Ptr(Other.GetStd()) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> TSharedPtr(TSharedPtr<U>&& Other) : Ptr(std::move(Other).TakeStd())
    {
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> TSharedPtr(const TSharedRef<U>& Other) : Ptr(Other.GetStd()) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> TSharedPtr(TSharedRef<U>&& Other) : Ptr(std::move(Other).TakeStd())
    {
    }

    // Aliasing: shares Owner's reference count, points at Object.
    template <typename U>
    TSharedPtr(const TSharedPtr<U>& Owner, T* Object) : Ptr(Owner.GetStd(), Object)
    {
    }
    template <typename U>
    TSharedPtr(const TSharedRef<U>& Owner, T* Object) : Ptr(Owner.GetStd(), Object)
    {
    }

    T* Get() const { return Ptr.get(); }
    bool IsValid() const { return Ptr.get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const
    {
        QZ_CHECK(IsValid());
        return Ptr.get();
    }
    template <typename U = T>
    requires(!std::is_void_v<U>) U& operator*() const
    {
        QZ_CHECK(IsValid());
        return *Ptr;
    }

    void Reset() { Ptr.reset(); }
    // The pointer as a shared reference; it must be valid (fatal check).
    TSharedRef<T> ToSharedRef() const;
    int32 GetSharedReferenceCount() const { return static_cast<int32>(Ptr.use_count()); }

    const std::shared_ptr<T>& GetStd() const& { return Ptr; }
    std::shared_ptr<T> TakeStd() && { return std::move(Ptr); }

    template <typename U>
    friend bool operator==(const TSharedPtr& A, const TSharedPtr<U>& B)
    {
        return A.Get() == B.Get();
    }
    friend bool operator==(const TSharedPtr& A, std::nullptr_t) { return !A.IsValid(); }
    friend uint32 GetTypeHash(const TSharedPtr& A) { return GetTypeHash(static_cast<const void*>(A.Get())); }

private:
    std::shared_ptr<T> Ptr;
};

template <typename T>
class TSharedRef
{
public:
    using ElementType = T;

    // Takes a non-null pointer (fatal check).
    explicit TSharedRef(std::shared_ptr<T> InPtr) : Ptr(std::move(InPtr)) { QZ_CHECK(Ptr != nullptr); }

    template <typename U>
    requires std::is_convertible_v<U*, T*> TSharedRef(const TSharedRef<U>& Other) : Ptr(Other.GetStd()) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> TSharedRef(TSharedRef<U>&& Other) : Ptr(Other.GetStd()) {}
    // Moving copies: a moved-from reference keeps its object, since a
    // TSharedRef is never null.
    TSharedRef(const TSharedRef& Other) = default;
    TSharedRef(TSharedRef&& Other) noexcept : Ptr(Other.Ptr) {}
    TSharedRef& operator=(const TSharedRef& Other) = default;
    TSharedRef& operator=(TSharedRef&& Other) noexcept
    {
        Ptr = Other.Ptr;
        return *this;
    }

    // Aliasing: shares Owner's reference count, points at Object (not null).
    template <typename U>
    TSharedRef(const TSharedRef<U>& Owner, T* Object) : Ptr(Owner.GetStd(), Object)
    {
        QZ_CHECK(Object != nullptr);
    }

    T* Get() const { return Ptr.get(); }
    bool IsValid() const { return true; }
    T* operator->() const { return Ptr.get(); }
    template <typename U = T>
    requires(!std::is_void_v<U>) U& operator*() const { return *Ptr; }

    TSharedPtr<T> ToSharedPtr() const { return TSharedPtr<T>(Ptr); }
    TWeakPtr<T> ToWeakPtr() const;
    int32 GetSharedReferenceCount() const { return static_cast<int32>(Ptr.use_count()); }

    const std::shared_ptr<T>& GetStd() const& { return Ptr; }
    std::shared_ptr<T> TakeStd() && { return Ptr; }

    template <typename U>
    friend bool operator==(const TSharedRef& A, const TSharedRef<U>& B)
    {
        return A.Get() == B.Get();
    }
    friend uint32 GetTypeHash(const TSharedRef& A) { return GetTypeHash(static_cast<const void*>(A.Get())); }

private:
    std::shared_ptr<T> Ptr;
};

template <typename T>
TSharedRef<T> TSharedPtr<T>::ToSharedRef() const
{
    QZ_CHECK(IsValid());
    return TSharedRef<T>(Ptr);
}

template <typename T>
class TWeakPtr
{
public:
    TWeakPtr() = default;
    TWeakPtr(std::nullptr_t) {}
    explicit TWeakPtr(std::weak_ptr<T> InPtr) : Ptr(std::move(InPtr)) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> TWeakPtr(const TSharedPtr<U>& Shared) : Ptr(Shared.GetStd()) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> TWeakPtr(const TSharedRef<U>& Shared) : Ptr(Shared.GetStd()) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> TWeakPtr(const TWeakPtr<U>& Other) : Ptr(Other.GetStd()) {}

    // A strong reference if the object still lives, else null. Raises the
    // strong count only from a non-zero value, so it is safe on any thread.
    TSharedPtr<T> Pin() const { return TSharedPtr<T>(Ptr.lock()); }
    bool IsValid() const { return !Ptr.expired(); }
    void Reset() { Ptr.reset(); }
    // Whether this weak pointer and Other refer to the same object's counts
    // (also after the object is gone).
    template <typename U>
    bool SharesOwnerWith(const TWeakPtr<U>& Other) const
    {
        return !Ptr.owner_before(Other.GetStd()) && !Other.GetStd().owner_before(Ptr);
    }

    const std::weak_ptr<T>& GetStd() const { return Ptr; }

private:
    std::weak_ptr<T> Ptr;
};

template <typename T>
TWeakPtr<T> TSharedRef<T>::ToWeakPtr() const
{
    return TWeakPtr<T>(Ptr);
}

template <typename T>
class TSharedFromThis : public std::enable_shared_from_this<T>
{
public:
    // A shared reference to this object; it must be owned by one (fatal check).
    TSharedRef<T> AsShared()
    {
        std::shared_ptr<T> Self = this->weak_from_this().lock();
        QZ_CHECK(Self != nullptr);
        return TSharedRef<T>(std::move(Self));
    }
    TSharedRef<const T> AsShared() const
    {
        std::shared_ptr<const T> Self = this->weak_from_this().lock();
        QZ_CHECK(Self != nullptr);
        return TSharedRef<const T>(std::move(Self));
    }
    TWeakPtr<T> AsWeak() { return TWeakPtr<T>(this->weak_from_this()); }
    TWeakPtr<const T> AsWeak() const { return TWeakPtr<const T>(this->weak_from_this()); }
    bool DoesSharedInstanceExist() const { return !this->weak_from_this().expired(); }

protected:
    TSharedFromThis() = default;
    TSharedFromThis(const TSharedFromThis&) : std::enable_shared_from_this<T>() {}
    TSharedFromThis& operator=(const TSharedFromThis&) { return *this; }
    ~TSharedFromThis() = default;
};

// Makes T and its reference counts in one allocation.
template <typename T, typename... ArgTypes>
TSharedRef<T> MakeShared(ArgTypes&&... Args)
{
    return TSharedRef<T>(std::make_shared<T>(std::forward<ArgTypes>(Args)...));
}

template <typename To, typename From>
TSharedRef<To> StaticCastSharedRef(const TSharedRef<From>& Ref)
{
    return TSharedRef<To>(std::static_pointer_cast<To>(Ref.GetStd()));
}

template <typename To, typename From>
TSharedPtr<To> StaticCastSharedPtr(const TSharedPtr<From>& Ptr)
{
    return TSharedPtr<To>(std::static_pointer_cast<To>(Ptr.GetStd()));
}

template <typename To, typename From>
TSharedRef<To> ConstCastSharedRef(const TSharedRef<From>& Ref)
{
    return TSharedRef<To>(std::const_pointer_cast<To>(Ref.GetStd()));
}

template <typename T, typename Deleter = std::default_delete<T>>
using TUniquePtr = std::unique_ptr<T, Deleter>;

template <typename T, typename... ArgTypes>
TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
    return std::make_unique<T>(std::forward<ArgTypes>(Args)...);
}
