// TArray: the dynamic array of the project, a thin layer over std::vector.
//
// Indices are int32. Element access is range-checked with the fatal check.
// `Empty` frees the storage, `Reset` keeps it for reuse. Every element type,
// bool included, is stored as plain objects in one block: element references
// are real references (TArray<bool> keeps its elements in FBoolArrayStorage,
// not in the bit-packed std::vector<bool>), GetData points at them, and a walk
// yields T&.
//
// Limits. Every index and count is checked with the fatal check, in arithmetic
// that cannot overflow: an index outside the array, a negative count or a range
// that runs past the end stops the process, as does growing past the int32
// indices (INT32_MAX elements). Reserve is the exception: a count it cannot use
// (negative, or below what the array holds) does nothing.
//
// Aliasing. Add, Insert, AddUnique and Remove take the element by reference and
// may be given one of the array's own elements: the result is the one a copy of
// it would give.
//
// Walks. The iterators (and so every range-for over an array) hold the array
// and an index, never a pointer into the storage, and read each element through
// the array. Adding or removing elements during a walk is a bug: the step after
// the change stops the process with QZ_CHECK_WALK (Core/Check.h) before the walk
// reads another element, whatever the number of elements then is (a Pop then an
// Add is caught). The array counts its changes for this: every add or remove,
// an assignment to it, a move out of it and every call of the non-const GetStd.
// Sorting and reserving are no such change. References to elements, like
// pointers from GetData, do not survive a change of the number of elements, as
// with std::vector.
//
// Element types. Members that copy or compare elements are constrained on the
// element type, so an array of a move-only type offers only the others. They are
// member templates over a defaulted copy of the element type, which keeps them
// out of an explicit instantiation on every compiler.
#pragma once

#include "Core/BoolArrayStorage.h"
#include "Core/Check.h"
#include "Core/CoreTypes.h"

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

// The index value that means "not found".
inline constexpr int32 NoIndex = -1;

namespace QzArrayDetail
{
// The count of changes that a walk over a container checks (see the top of the
// file). A copy of a container starts a count of its own; assigning to a
// container, and moving out of one, count as changes of it.
class FWalkRevision
{
public:
    FWalkRevision() = default;
    FWalkRevision(const FWalkRevision&) {}
    FWalkRevision(FWalkRevision&& Other) noexcept { Other.Bump(); }
    FWalkRevision& operator=(const FWalkRevision&)
    {
        Bump();
        return *this;
    }
    FWalkRevision& operator=(FWalkRevision&& Other) noexcept
    {
        Bump();
        Other.Bump();
        return *this;
    }

    void Bump() { ++Value; }
    operator uint32() const { return Value; }

private:
    uint32 Value = 0;
};

// An iterator of a walk over an array: the array and an index. Every move
// checks that the array has not changed since the iterator was made.
// Random-access, so that the standard algorithms take it.
template <typename ArrayType, typename ElementType>
class TWalkIterator
{
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_cv_t<ElementType>;
    using difference_type = std::ptrdiff_t;
    using pointer = ElementType*;
    using reference = ElementType&;

    TWalkIterator() = default;
    TWalkIterator(ArrayType& InArray, int32 InIndex)
        : Array(&InArray), Index(InIndex), RevisionAtStart(InArray.Revision)
    {
    }

    ElementType& operator*() const { return Array->GetData()[Index]; }
    ElementType* operator->() const { return Array->GetData() + Index; }
    ElementType& operator[](difference_type Offset) const { return *(*this + Offset); }

    TWalkIterator& operator+=(difference_type Offset)
    {
        QZ_CHECK_WALK(Array->Revision == RevisionAtStart);
        Index += static_cast<int32>(Offset);
        return *this;
    }
    TWalkIterator& operator-=(difference_type Offset) { return *this += -Offset; }
    TWalkIterator& operator++() { return *this += 1; }
    TWalkIterator& operator--() { return *this -= 1; }
    TWalkIterator operator++(int)
    {
        TWalkIterator Before = *this;
        *this += 1;
        return Before;
    }
    TWalkIterator operator--(int)
    {
        TWalkIterator Before = *this;
        *this -= 1;
        return Before;
    }
    friend TWalkIterator operator+(TWalkIterator It, difference_type Offset) { return It += Offset; }
    friend TWalkIterator operator+(difference_type Offset, TWalkIterator It) { return It += Offset; }
    friend TWalkIterator operator-(TWalkIterator It, difference_type Offset) { return It -= Offset; }
    friend difference_type operator-(const TWalkIterator& A, const TWalkIterator& B)
    {
        return A.Index - B.Index;
    }

    bool operator==(const TWalkIterator& Other) const { return Index == Other.Index; }
    std::strong_ordering operator<=>(const TWalkIterator& Other) const { return Index <=> Other.Index; }

private:
    ArrayType* Array = nullptr;
    int32 Index = 0;
    uint32 RevisionAtStart = 0;
};

template <typename T>
using TArrayStorage = std::conditional_t<std::is_same_v<T, bool>, FBoolArrayStorage, std::vector<T>>;
} // namespace QzArrayDetail

template <typename T>
class TArray
{
    using FStorage = QzArrayDetail::TArrayStorage<T>;

public:
    using ElementType = T;
    using iterator = QzArrayDetail::TWalkIterator<TArray, T>;
    using const_iterator = QzArrayDetail::TWalkIterator<const TArray, const T>;

    // The most elements an array holds: its indices are int32.
    static constexpr int32 MaxNum = INT32_MAX;

    TArray() = default;
    template <std::copy_constructible U = T>
    TArray(std::initializer_list<T> Init) : Items(Init)
    {
    }
    explicit TArray(std::vector<T> InItems)
    {
        QZ_CHECK(InItems.size() <= static_cast<size_t>(MaxNum));
        if constexpr (std::is_same_v<T, bool>)
        {
            Items.insert(Items.end(), InItems.begin(), InItems.end());
        }
        else
        {
            Items = std::move(InItems);
        }
    }

    int32 Num() const { return static_cast<int32>(Items.size()); }
    int32 Max() const { return static_cast<int32>(std::min(Items.capacity(), static_cast<size_t>(MaxNum))); }
    bool IsEmpty() const { return Items.empty(); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }

    T& operator[](int32 Index)
    {
        QZ_CHECK(IsValidIndex(Index));
        return Items[static_cast<size_t>(Index)];
    }
    const T& operator[](int32 Index) const
    {
        QZ_CHECK(IsValidIndex(Index));
        return Items[static_cast<size_t>(Index)];
    }

    T& Last()
    {
        QZ_CHECK(!IsEmpty());
        return Items.back();
    }
    const T& Last() const
    {
        QZ_CHECK(!IsEmpty());
        return Items.back();
    }

    T* GetData() { return Items.data(); }
    const T* GetData() const { return Items.data(); }

    template <std::copy_constructible U = T>
    int32 Add(const T& Item)
    {
        CheckRoomFor(1);
        Items.push_back(Item);
        Revision.Bump();
        return Num() - 1;
    }
    int32 Add(T&& Item)
    {
        CheckRoomFor(1);
        Items.push_back(std::move(Item));
        Revision.Bump();
        return Num() - 1;
    }
    template <typename... ArgTypes>
    int32 Emplace(ArgTypes&&... Args)
    {
        Emplace_GetRef(std::forward<ArgTypes>(Args)...);
        return Num() - 1;
    }
    template <typename... ArgTypes>
    T& Emplace_GetRef(ArgTypes&&... Args)
    {
        CheckRoomFor(1);
        T& Added = Items.emplace_back(std::forward<ArgTypes>(Args)...);
        Revision.Bump();
        return Added;
    }
    // Adds Count default-constructed elements and returns the index of the first.
    template <std::default_initializable U = T>
    int32 AddDefaulted(int32 Count = 1)
    {
        QZ_CHECK(Count >= 0);
        CheckRoomFor(Count);
        const int32 First = Num();
        if (Count > 0)
        {
            Items.resize(Items.size() + static_cast<size_t>(Count));
            Revision.Bump();
        }
        return First;
    }
    template <std::copy_constructible U = T>
    requires std::equality_comparable<U> int32 AddUnique(const T& Item)
    {
        const int32 Existing = Find(Item);
        return Existing != NoIndex ? Existing : Add(Item);
    }
    template <std::copy_constructible U = T>
    void Append(const TArray& Other)
    {
        CheckRoomFor(Other.Num());
        if (Other.IsEmpty())
        {
            return;
        }
        if (&Other == this)
        {
            const TArray Copy = Other;
            Items.insert(Items.end(), Copy.Items.begin(), Copy.Items.end());
        }
        else
        {
            Items.insert(Items.end(), Other.Items.begin(), Other.Items.end());
        }
        Revision.Bump();
    }
    void Append(TArray&& Other)
    {
        if (&Other == this || Other.IsEmpty())
        {
            return;
        }
        CheckRoomFor(Other.Num());
        Items.insert(Items.end(), std::make_move_iterator(Other.Items.begin()),
                     std::make_move_iterator(Other.Items.end()));
        Other.Reset();
        Revision.Bump();
    }
    template <std::copy_constructible U = T>
    void Insert(const T& Item, int32 Index)
    {
        QZ_CHECK(Index >= 0 && Index <= Num());
        CheckRoomFor(1);
        Items.insert(Items.begin() + Index, Item);
        Revision.Bump();
    }
    void Insert(T&& Item, int32 Index)
    {
        QZ_CHECK(Index >= 0 && Index <= Num());
        CheckRoomFor(1);
        Items.insert(Items.begin() + Index, std::move(Item));
        Revision.Bump();
    }

    // Removes the Count elements from Index on, keeping the order of the rest.
    void RemoveAt(int32 Index, int32 Count = 1)
    {
        QZ_CHECK(Index >= 0 && Count >= 0 && Count <= Num() - Index);
        if (Count > 0)
        {
            Items.erase(Items.begin() + Index, Items.begin() + Index + Count);
            Revision.Bump();
        }
    }
    // Removes one element by moving the last element into its place; the order of
    // the remaining elements is not kept.
    void RemoveAtSwap(int32 Index)
    {
        QZ_CHECK(IsValidIndex(Index));
        if (Index != Num() - 1)
        {
            Items[static_cast<size_t>(Index)] = std::move(Items.back());
        }
        Items.pop_back();
        Revision.Bump();
    }
    // Removes every element equal to Item, keeping the order; returns how many.
    // Item may be one of the elements.
    template <std::equality_comparable U = T>
    int32 Remove(const T& Item)
    {
        const int32 Own = IndexOfElement(Item);
        if (Own == NoIndex)
        {
            return RemoveAll([&Item](const T& Element) { return Element == Item; });
        }
        // The removal moves elements, Item's own slot among them: compare with the
        // value taken out of that slot, which goes as well.
        const T Held = std::move(Items[static_cast<size_t>(Own)]);
        size_t Kept = 0;
        for (size_t Read = 0; Read < Items.size(); ++Read)
        {
            if (Read == static_cast<size_t>(Own) || Items[Read] == Held)
            {
                continue;
            }
            if (Kept != Read)
            {
                Items[Kept] = std::move(Items[Read]);
            }
            ++Kept;
        }
        return TruncateTo(Kept);
    }
    template <typename Predicate>
    int32 RemoveAll(Predicate Pred)
    {
        const auto NewEnd = std::remove_if(Items.begin(), Items.end(), Pred);
        return TruncateTo(static_cast<size_t>(NewEnd - Items.begin()));
    }
    T Pop()
    {
        QZ_CHECK(!IsEmpty());
        T Item = std::move(Items.back());
        Items.pop_back();
        Revision.Bump();
        return Item;
    }

    template <std::equality_comparable U = T>
    int32 Find(const T& Item) const
    {
        const auto It = std::find(Items.begin(), Items.end(), Item);
        return It == Items.end() ? NoIndex : static_cast<int32>(It - Items.begin());
    }
    template <std::equality_comparable U = T>
    bool Contains(const T& Item) const
    {
        return Find(Item) != NoIndex;
    }
    template <typename Predicate>
    int32 IndexOfByPredicate(Predicate Pred) const
    {
        const auto It = std::find_if(Items.begin(), Items.end(), Pred);
        return It == Items.end() ? NoIndex : static_cast<int32>(It - Items.begin());
    }
    template <typename Predicate>
    T* FindByPredicate(Predicate Pred)
    {
        const int32 Index = IndexOfByPredicate(Pred);
        return Index == NoIndex ? nullptr : &Items[static_cast<size_t>(Index)];
    }
    template <typename Predicate>
    const T* FindByPredicate(Predicate Pred) const
    {
        const int32 Index = IndexOfByPredicate(Pred);
        return Index == NoIndex ? nullptr : &Items[static_cast<size_t>(Index)];
    }
    template <typename Predicate>
    bool ContainsByPredicate(Predicate Pred) const
    {
        return IndexOfByPredicate(Pred) != NoIndex;
    }

    // Makes room for Count elements in all; a negative count does nothing.
    void Reserve(int32 Count)
    {
        if (Count > 0)
        {
            Items.reserve(static_cast<size_t>(Count));
        }
    }
    // Removes every element and frees the storage.
    void Empty()
    {
        FStorage().swap(Items);
        Revision.Bump();
    }
    // Removes every element and keeps the storage for reuse.
    void Reset()
    {
        Items.clear();
        Revision.Bump();
    }
    // Makes the array hold Count elements: the first ones kept, new ones
    // default-constructed. A negative count stops at the fatal check.
    template <std::default_initializable U = T>
    void SetNum(int32 Count)
    {
        QZ_CHECK(Count >= 0);
        if (static_cast<size_t>(Count) != Items.size())
        {
            Items.resize(static_cast<size_t>(Count));
            Revision.Bump();
        }
    }
    void Shrink() { Items.shrink_to_fit(); }

    template <typename Predicate>
    void Sort(Predicate Pred)
    {
        std::stable_sort(Items.begin(), Items.end(), Pred);
    }

    iterator begin() { return iterator(*this, 0); }
    iterator end() { return iterator(*this, Num()); }
    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, Num()); }

    friend bool operator==(const TArray& A, const TArray& B) requires std::equality_comparable<T>
    {
        return A.Items == B.Items;
    }

    // The storage underneath: a std::vector, or for bool an FBoolArrayStorage.
    // The non-const form counts as a change for the walks (see the top of the
    // file), since the caller may add or remove through it.
    FStorage& GetStd()
    {
        Revision.Bump();
        return Items;
    }
    const FStorage& GetStd() const { return Items; }

private:
    template <typename ArrayType, typename Element>
    friend class QzArrayDetail::TWalkIterator;

    // Room for Count more elements within MaxNum (fatal check); Count is not
    // negative.
    void CheckRoomFor(int32 Count) const { QZ_CHECK(Count <= MaxNum - Num()); }

    // The index of the element that Item is, or NoIndex when Item lies outside
    // the array.
    int32 IndexOfElement(const T& Item) const
    {
        const std::less<const T*> Before;
        const T* const First = Items.data();
        if (Before(&Item, First) || !Before(&Item, First + Items.size()))
        {
            return NoIndex;
        }
        return static_cast<int32>(&Item - First);
    }

    // Drops the elements from Kept on; returns how many went.
    int32 TruncateTo(size_t Kept)
    {
        const int32 Removed = static_cast<int32>(Items.size() - Kept);
        if (Removed > 0)
        {
            Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(Kept), Items.end());
            Revision.Bump();
        }
        return Removed;
    }

    FStorage Items;
    QzArrayDetail::FWalkRevision Revision;
};
