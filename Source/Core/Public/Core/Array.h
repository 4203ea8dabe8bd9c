// TArray: the dynamic array of the project, a thin layer over std::vector.
//
// Indices are int32. Element access is range-checked with the fatal check.
// `Empty` frees the storage, `Reset` keeps it for reuse. Iterating while the
// array changes size is a bug, as with std::vector.
#pragma once

#include "Core/Check.h"
#include "Core/CoreTypes.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

// The index value that means "not found".
inline constexpr int32 NoIndex = -1;

template <typename T>
class TArray
{
public:
    using ElementType = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    TArray() = default;
    TArray(std::initializer_list<T> Init) : Items(Init) {}
    explicit TArray(std::vector<T> InItems) : Items(std::move(InItems)) {}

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
    int32 AddDefaulted(int32 Count = 1)
    {
        const int32 First = Num();
        Items.resize(Items.size() + static_cast<size_t>(Count));
        return First;
    }
    int32 AddUnique(const T& Item)
    {
        const int32 Existing = Find(Item);
        return Existing != NoIndex ? Existing : Add(Item);
    }
    void Append(const TArray& Other) { Items.insert(Items.end(), Other.Items.begin(), Other.Items.end()); }
    void Append(TArray&& Other)
    {
        Items.insert(Items.end(), std::make_move_iterator(Other.Items.begin()),
                     std::make_move_iterator(Other.Items.end()));
        Other.Items.clear();
    }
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

    int32 Find(const T& Item) const
    {
        const auto It = std::find(Items.begin(), Items.end(), Item);
        return It == Items.end() ? NoIndex : static_cast<int32>(It - Items.begin());
    }
    bool Contains(const T& Item) const { return Find(Item) != NoIndex; }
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
    void Empty() { std::vector<T>().swap(Items); }
    // Removes every element and keeps the storage for reuse.
    void Reset() { Items.clear(); }
    void SetNum(int32 Count) { Items.resize(static_cast<size_t>(Count)); }
    void Shrink() { Items.shrink_to_fit(); }

    template <typename Predicate>
    void Sort(Predicate Pred)
    {
        std::stable_sort(Items.begin(), Items.end(), Pred);
    }

    iterator begin() { return Items.begin(); }
    iterator end() { return Items.end(); }
    const_iterator begin() const { return Items.begin(); }
    const_iterator end() const { return Items.end(); }

    friend bool operator==(const TArray& A, const TArray& B) { return A.Items == B.Items; }

    std::vector<T>& GetStd() { return Items; }
    const std::vector<T>& GetStd() const { return Items; }

private:
    std::vector<T> Items;
};
