// TArray: the dynamic array of the project, a thin layer over std::vector.
//
// Indices are int32. Element access is range-checked with the fatal check.
// `Empty` frees the storage, `Reset` keeps it for reuse. Every element type,
// bool included, is stored as plain objects in one block: element references
// are real references (TArray<bool> keeps its elements in FBoolArrayStorage,
// not in the bit-packed std::vector<bool>), GetData points at them, and a walk
// yields T&.
//
// Walks. The iterators (and so every range-for over an array) hold the array
// and an index, never a pointer into the storage, and read each element through
// the array. Adding or removing elements during a walk is a bug: the step after
// the change stops the process with QZ_CHECK_WALK (Core/Check.h) before the walk
// reads another element. References to elements, like pointers from GetData, do
// not survive a change of the number of elements, as with std::vector.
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
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

// The index value that means "not found".
inline constexpr int32 NoIndex = -1;

namespace QzArrayDetail
{
// An iterator of a walk over an array: the array and an index. Every move
// checks that the array still holds the number of elements it held when the
// iterator was made. Random-access, so that the standard algorithms take it.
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
        : Array(&InArray), Index(InIndex), NumAtStart(InArray.Num())
    {
    }

    ElementType& operator*() const { return Array->GetData()[Index]; }
    ElementType* operator->() const { return Array->GetData() + Index; }
    ElementType& operator[](difference_type Offset) const { return *(*this + Offset); }

    TWalkIterator& operator+=(difference_type Offset)
    {
        QZ_CHECK_WALK(Array->Num() == NumAtStart);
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
    int32 NumAtStart = 0;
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

    TArray() = default;
    template <std::copy_constructible U = T>
    TArray(std::initializer_list<T> Init) : Items(Init)
    {
    }
    explicit TArray(std::vector<T> InItems)
    {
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
    int32 Max() const { return static_cast<int32>(Items.capacity()); }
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
        Items.push_back(Item);
        return Num() - 1;
    }
    int32 Add(T&& Item)
    {
        Items.push_back(std::move(Item));
        return Num() - 1;
    }
    template <typename... ArgTypes>
    int32 Emplace(ArgTypes&&... Args)
    {
        Items.emplace_back(std::forward<ArgTypes>(Args)...);
        return Num() - 1;
    }
    template <typename... ArgTypes>
    T& Emplace_GetRef(ArgTypes&&... Args)
    {
        return Items.emplace_back(std::forward<ArgTypes>(Args)...);
    }
    template <std::default_initializable U = T>
    int32 AddDefaulted(int32 Count = 1)
    {
        const int32 First = Num();
        Items.resize(Items.size() + static_cast<size_t>(Count));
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
        if (&Other == this)
        {
            const TArray Copy = Other;
            Items.insert(Items.end(), Copy.Items.begin(), Copy.Items.end());
            return;
        }
        Items.insert(Items.end(), Other.Items.begin(), Other.Items.end());
    }
    void Append(TArray&& Other)
    {
        if (&Other == this)
        {
            return;
        }
        Items.insert(Items.end(), std::make_move_iterator(Other.Items.begin()),
                     std::make_move_iterator(Other.Items.end()));
        Other.Items.clear();
    }
    template <std::copy_constructible U = T>
    void Insert(const T& Item, int32 Index)
    {
        QZ_CHECK(Index >= 0 && Index <= Num());
        Items.insert(Items.begin() + Index, Item);
    }
    void Insert(T&& Item, int32 Index)
    {
        QZ_CHECK(Index >= 0 && Index <= Num());
        Items.insert(Items.begin() + Index, std::move(Item));
    }

    void RemoveAt(int32 Index, int32 Count = 1)
    {
        QZ_CHECK(Count >= 0 && Index >= 0 && Index + Count <= Num());
        Items.erase(Items.begin() + Index, Items.begin() + Index + Count);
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
    }
    // Removes every element equal to Item, keeping the order; returns how many.
    template <std::equality_comparable U = T>
    int32 Remove(const T& Item)
    {
        return RemoveAll([&Item](const T& Element) { return Element == Item; });
    }
    template <typename Predicate>
    int32 RemoveAll(Predicate Pred)
    {
        const auto NewEnd = std::remove_if(Items.begin(), Items.end(), Pred);
        const int32 Removed = static_cast<int32>(Items.end() - NewEnd);
        Items.erase(NewEnd, Items.end());
        return Removed;
    }
    T Pop()
    {
        QZ_CHECK(!IsEmpty());
        T Item = std::move(Items.back());
        Items.pop_back();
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

    void Reserve(int32 Count) { Items.reserve(static_cast<size_t>(Count)); }
    // Removes every element and frees the storage.
    void Empty() { FStorage().swap(Items); }
    // Removes every element and keeps the storage for reuse.
    void Reset() { Items.clear(); }
    template <std::default_initializable U = T>
    void SetNum(int32 Count)
    {
        Items.resize(static_cast<size_t>(Count));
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
    FStorage& GetStd() { return Items; }
    const FStorage& GetStd() const { return Items; }

private:
    FStorage Items;
};
