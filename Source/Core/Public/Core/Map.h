// TMap and TSet: hash containers that iterate in insertion order.
//
// A key's hash comes from GetTypeHash(Key) (see Hash.h) and its equality from
// operator==, so FString keys compare without regard to case. Adding a key that
// is present replaces its value in place: the entry keeps its position in the
// iteration order. Removal leaves a hole that later iteration skips; holes are
// compacted away when they outnumber the live entries.
//
// Keys that compare equal must hash alike (GetTypeHash of every key type of the
// core keeps to that). Reserve with a count it cannot use (negative, or below
// what the container holds) does nothing. A key given by reference may be one
// the container holds, and RemoveAndCopyValue's output may be the key itself.
//
// Walks. The iterators (and so every range-for over a map or set) hold the
// container and a slot index and read each element through the container.
// Adding or removing an entry during a walk is a bug: the step after the change
// stops the process with QZ_CHECK_WALK (Core/Check.h) before the walk reads
// another entry. Replacing the value of a present key is not such a change;
// assigning to the container, or moving out of it, is. Pointers returned by
// Find stay valid until an entry is added or removed.
//
// Element types. Keys are copied into the index, so keys (and the elements of a
// set) must be copyable; values may be move-only. Members that copy or compare
// values are constrained on the value type (as member templates over a
// defaulted copy of it, see Array.h), so a map of a move-only value type offers
// only the others.
#pragma once

#include "Core/Array.h"
#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/Hash.h"

#include <concepts>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename K, typename V>
struct TKeyValue
{
    K Key;
    V Value;

    friend bool
    operator==(const TKeyValue& A,
               const TKeyValue& B) requires std::equality_comparable<K> && std::equality_comparable<V>
    {
        return A.Key == B.Key && A.Value == B.Value;
    }
};

namespace QzMapDetail
{
struct FEqualTo
{
    template <typename T>
    bool operator()(const T& A, const T& B) const
    {
        return A == B;
    }
};

// Insertion-ordered storage of elements with an index by key.
//
// Revision counts the changes that add or remove an entry (compaction
// included, and assignment, see QzArrayDetail::FWalkRevision); a walk checks at
// every step that it has not moved.
template <typename Element, typename Key, typename KeyOf>
class TOrderedTable
{
    static_assert(std::copy_constructible<Key>,
                  "keys are copied into the index: a key type must be copyable");

public:
    template <typename TableType, typename ElementType>
    class TIterator
    {
    public:
        TIterator(TableType& InTable, size_t InIndex)
            : Table(&InTable), Index(InIndex), RevisionAtStart(InTable.Revision)
        {
            Skip();
        }
        ElementType& operator*() const { return *Table->Slots[Index]; }
        ElementType* operator->() const { return &*Table->Slots[Index]; }
        TIterator& operator++()
        {
            QZ_CHECK_WALK(Table->Revision == RevisionAtStart);
            ++Index;
            Skip();
            return *this;
        }
        bool operator==(const TIterator& Other) const { return Index == Other.Index; }

    private:
        void Skip()
        {
            while (Index < Table->Slots.size() && !Table->Slots[Index].has_value())
            {
                ++Index;
            }
        }
        TableType* Table;
        size_t Index;
        uint32 RevisionAtStart;
    };

    using FSlots = std::vector<std::optional<Element>>;
    using iterator = TIterator<TOrderedTable, Element>;
    using const_iterator = TIterator<const TOrderedTable, const Element>;

    int32 Num() const { return static_cast<int32>(Index.size()); }

    Element* FindElement(const Key& InKey)
    {
        const auto It = Index.find(InKey);
        return It == Index.end() ? nullptr : &*Slots[It->second];
    }
    const Element* FindElement(const Key& InKey) const
    {
        const auto It = Index.find(InKey);
        return It == Index.end() ? nullptr : &*Slots[It->second];
    }

    // Inserts Item, or replaces the element with an equal key in its place.
    Element& Insert(Element&& Item)
    {
        const auto It = Index.find(KeyOf::Get(Item));
        if (It != Index.end())
        {
            std::optional<Element>& Slot = Slots[It->second];
            Slot.reset();
            Slot.emplace(std::move(Item));
            return *Slot;
        }
        Index.emplace(KeyOf::Get(Item), Slots.size());
        Slots.emplace_back(std::move(Item));
        Revision.Bump();
        return *Slots.back();
    }

    bool Remove(const Key& InKey)
    {
        const auto It = Index.find(InKey);
        if (It == Index.end())
        {
            return false;
        }
        const size_t SlotIndex = It->second;
        Index.erase(It);
        // Reset the slot after the index entry is gone: the element may own the
        // key that the index entry was built from.
        Slots[SlotIndex].reset();
        ++Holes;
        Revision.Bump();
        if (Holes > 8 && Holes > Index.size())
        {
            Compact();
        }
        return true;
    }

    void Empty()
    {
        FSlots().swap(Slots);
        Index = {};
        Holes = 0;
        Revision.Bump();
    }
    void Reset()
    {
        Index.clear();
        Slots.clear();
        Holes = 0;
        Revision.Bump();
    }
    void Reserve(int32 Count)
    {
        if (Count > 0)
        {
            Slots.reserve(static_cast<size_t>(Count));
            Index.reserve(static_cast<size_t>(Count));
        }
    }

    iterator begin() { return iterator(*this, 0); }
    iterator end() { return iterator(*this, Slots.size()); }
    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, Slots.size()); }

private:
    void Compact()
    {
        FSlots Live;
        Live.reserve(Index.size());
        for (std::optional<Element>& Slot : Slots)
        {
            if (Slot.has_value())
            {
                Index[KeyOf::Get(*Slot)] = Live.size();
                Live.emplace_back(std::move(*Slot));
            }
        }
        Slots.swap(Live);
        Holes = 0;
    }

    FSlots Slots;
    std::unordered_map<Key, size_t, FQzHasher, FEqualTo> Index;
    size_t Holes = 0;
    QzArrayDetail::FWalkRevision Revision;
};

template <typename K, typename V>
struct TPairKeyOf
{
    static const K& Get(const TKeyValue<K, V>& Pair) { return Pair.Key; }
};

template <typename T>
struct TSelfKeyOf
{
    static const T& Get(const T& Item) { return Item; }
};
} // namespace QzMapDetail

template <typename K, typename V>
class TMap
{
    using FTable = QzMapDetail::TOrderedTable<TKeyValue<K, V>, K, QzMapDetail::TPairKeyOf<K, V>>;

public:
    using KeyType = K;
    using ValueType = V;
    using ElementType = TKeyValue<K, V>;
    using iterator = typename FTable::iterator;
    using const_iterator = typename FTable::const_iterator;

    TMap() = default;
    template <std::copy_constructible U = V>
    TMap(std::initializer_list<TKeyValue<K, V>> Init)
    {
        for (const TKeyValue<K, V>& Pair : Init)
        {
            Add(Pair.Key, Pair.Value);
        }
    }

    int32 Num() const { return Table.Num(); }
    bool IsEmpty() const { return Table.Num() == 0; }

    // Adds the pair, or replaces the value of an equal key in its place.
    template <std::copy_constructible U = V>
    V& Add(const K& Key, const V& Value)
    {
        return Table.Insert(TKeyValue<K, V>{Key, Value}).Value;
    }
    V& Add(const K& Key, V&& Value) { return Table.Insert(TKeyValue<K, V>{Key, std::move(Value)}).Value; }
    V& Add(K&& Key, V&& Value)
    {
        return Table.Insert(TKeyValue<K, V>{std::move(Key), std::move(Value)}).Value;
    }
    template <std::copy_constructible U = V>
    V& Add(K&& Key, const V& Value)
    {
        return Table.Insert(TKeyValue<K, V>{std::move(Key), Value}).Value;
    }
    template <typename... ArgTypes>
    V& Emplace(K Key, ArgTypes&&... Args)
    {
        return Table.Insert(TKeyValue<K, V>{std::move(Key), V(std::forward<ArgTypes>(Args)...)}).Value;
    }

    V* Find(const K& Key)
    {
        TKeyValue<K, V>* Pair = Table.FindElement(Key);
        return Pair ? &Pair->Value : nullptr;
    }
    const V* Find(const K& Key) const
    {
        const TKeyValue<K, V>* Pair = Table.FindElement(Key);
        return Pair ? &Pair->Value : nullptr;
    }
    // The value of the key; the key must be present (fatal check).
    V& FindChecked(const K& Key)
    {
        V* Value = Find(Key);
        QZ_CHECK(Value != nullptr);
        return *Value;
    }
    const V& FindChecked(const K& Key) const
    {
        const V* Value = Find(Key);
        QZ_CHECK(Value != nullptr);
        return *Value;
    }
    // A copy of the value, or a default-constructed value when absent.
    template <std::copy_constructible U = V>
    V FindRef(const K& Key) const
    {
        const V* Value = Find(Key);
        return Value ? *Value : V();
    }
    template <std::default_initializable U = V>
    V& FindOrAdd(const K& Key)
    {
        if (V* Value = Find(Key))
        {
            return *Value;
        }
        return Add(Key, V());
    }
    bool Contains(const K& Key) const { return Table.FindElement(Key) != nullptr; }

    // Returns the number of removed entries (0 or 1).
    int32 Remove(const K& Key) { return Table.Remove(Key) ? 1 : 0; }
    // Removes the key and moves its value into OutValue; false (OutValue left
    // as it was) when absent. OutValue may be the object that Key refers to.
    bool RemoveAndCopyValue(const K& Key, V& OutValue)
    {
        V* Value = Find(Key);
        if (!Value)
        {
            return false;
        }
        V Taken = std::move(*Value);
        Table.Remove(Key);
        OutValue = std::move(Taken);
        return true;
    }

    void Reserve(int32 Count) { Table.Reserve(Count); }
    void Empty() { Table.Empty(); }
    void Reset() { Table.Reset(); }

    TArray<K> GetKeys() const
    {
        TArray<K> Keys;
        Keys.Reserve(Num());
        for (const TKeyValue<K, V>& Pair : Table)
        {
            Keys.Add(Pair.Key);
        }
        return Keys;
    }

    iterator begin() { return Table.begin(); }
    iterator end() { return Table.end(); }
    const_iterator begin() const { return Table.begin(); }
    const_iterator end() const { return Table.end(); }

    // Equal when both hold the same keys with equal values, in any order.
    friend bool operator==(const TMap& A, const TMap& B) requires std::equality_comparable<V>
    {
        if (A.Num() != B.Num())
        {
            return false;
        }
        for (const TKeyValue<K, V>& Pair : A)
        {
            const V* Other = B.Find(Pair.Key);
            if (!Other || !(*Other == Pair.Value))
            {
                return false;
            }
        }
        return true;
    }

private:
    FTable Table;
};

template <typename T>
class TSet
{
    using FTable = QzMapDetail::TOrderedTable<T, T, QzMapDetail::TSelfKeyOf<T>>;

public:
    using ElementType = T;
    using iterator = typename FTable::const_iterator;
    using const_iterator = typename FTable::const_iterator;

    TSet() = default;
    TSet(std::initializer_list<T> Init)
    {
        for (const T& Item : Init)
        {
            Add(Item);
        }
    }

    int32 Num() const { return Table.Num(); }
    bool IsEmpty() const { return Table.Num() == 0; }

    // Adds the element; an equal element already present is replaced in place.
    const T& Add(const T& Item) { return Table.Insert(T(Item)); }
    const T& Add(T&& Item) { return Table.Insert(std::move(Item)); }
    bool Contains(const T& Item) const { return Table.FindElement(Item) != nullptr; }
    const T* Find(const T& Item) const { return Table.FindElement(Item); }
    // Returns the number of removed elements (0 or 1).
    int32 Remove(const T& Item) { return Table.Remove(Item) ? 1 : 0; }

    void Reserve(int32 Count) { Table.Reserve(Count); }
    void Empty() { Table.Empty(); }
    void Reset() { Table.Reset(); }

    TArray<T> Array() const
    {
        TArray<T> Items;
        Items.Reserve(Num());
        for (const T& Item : Table)
        {
            Items.Add(Item);
        }
        return Items;
    }

    const_iterator begin() const { return Table.begin(); }
    const_iterator end() const { return Table.end(); }

    friend bool operator==(const TSet& A, const TSet& B)
    {
        if (A.Num() != B.Num())
        {
            return false;
        }
        for (const T& Item : A)
        {
            if (!B.Contains(Item))
            {
                return false;
            }
        }
        return true;
    }

private:
    FTable Table;
};
