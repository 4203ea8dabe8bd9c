// FBoolArrayStorage: the element storage of TArray<bool>.
//
// std::vector<bool> packs its elements into bits and hands out proxy values in
// place of bool&, so an array of bool over it could give out no reference that
// stays valid and no pointer to its data. TArray<bool> keeps its elements here
// instead: one block of plain bool objects, with the part of the std::vector
// interface that TArray uses. Iterators are pointers; growth doubles the
// capacity; a range inserted must not lie in the storage it is inserted into,
// as with std::vector.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

namespace QzArrayDetail
{
class FBoolArrayStorage
{
public:
    using value_type = bool;
    using iterator = bool*;
    using const_iterator = const bool*;

    FBoolArrayStorage() = default;
    FBoolArrayStorage(std::initializer_list<bool> Init) { insert(end(), Init.begin(), Init.end()); }
    FBoolArrayStorage(const FBoolArrayStorage& Other) { insert(end(), Other.begin(), Other.end()); }
    FBoolArrayStorage(FBoolArrayStorage&& Other) noexcept
        : Elements(std::move(Other.Elements)), Size(std::exchange(Other.Size, 0)),
          Capacity(std::exchange(Other.Capacity, 0))
    {
    }
    FBoolArrayStorage& operator=(const FBoolArrayStorage& Other)
    {
        if (this != &Other)
        {
            clear();
            insert(end(), Other.begin(), Other.end());
        }
        return *this;
    }
    FBoolArrayStorage& operator=(FBoolArrayStorage&& Other) noexcept
    {
        FBoolArrayStorage(std::move(Other)).swap(*this);
        return *this;
    }

    size_t size() const { return Size; }
    size_t capacity() const { return Capacity; }
    bool empty() const { return Size == 0; }

    bool* data() { return Elements.get(); }
    const bool* data() const { return Elements.get(); }
    bool& operator[](size_t Index) { return Elements[Index]; }
    const bool& operator[](size_t Index) const { return Elements[Index]; }
    bool& back() { return Elements[Size - 1]; }
    const bool& back() const { return Elements[Size - 1]; }

    iterator begin() { return data(); }
    iterator end() { return data() + Size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + Size; }

    void push_back(bool Value) { emplace_back(Value); }
    bool& emplace_back() { return emplace_back(false); }
    template <typename ValueType>
    bool& emplace_back(ValueType&& Value)
    {
        // Converted before the storage may move: Value may be one of its elements.
        const bool Converted = static_cast<bool>(std::forward<ValueType>(Value));
        GrowFor(Size + 1);
        Elements[Size] = Converted;
        return Elements[Size++];
    }
    void pop_back() { --Size; }

    iterator insert(const_iterator Position, bool Value) { return insert(Position, &Value, &Value + 1); }
    template <typename IteratorType>
    iterator insert(const_iterator Position, IteratorType First, IteratorType Last)
    {
        const size_t At = static_cast<size_t>(Position - data());
        const size_t Count = static_cast<size_t>(std::distance(First, Last));
        if (Count == 0)
        {
            return data() + At;
        }
        // A new block when this one is too small; the old one stays readable
        // until the elements have been copied out of it.
        const size_t NewCapacity = Size + Count > Capacity ? GrownCapacity(Size + Count) : Capacity;
        std::unique_ptr<bool[]> Block;
        if (NewCapacity != Capacity)
        {
            Block = std::make_unique<bool[]>(NewCapacity);
            std::copy(data(), data() + At, Block.get());
        }
        bool* Target = Block ? Block.get() : data();
        std::copy_backward(data() + At, data() + Size, Target + Size + Count);
        std::copy(First, Last, Target + At);
        if (Block)
        {
            Elements = std::move(Block);
            Capacity = NewCapacity;
        }
        Size += Count;
        return data() + At;
    }

    iterator erase(const_iterator First, const_iterator Last)
    {
        const size_t From = static_cast<size_t>(First - data());
        const size_t To = static_cast<size_t>(Last - data());
        std::copy(data() + To, data() + Size, data() + From);
        Size -= To - From;
        return data() + From;
    }

    // New elements are false.
    void resize(size_t Count)
    {
        if (Count > Size)
        {
            GrowFor(Count);
            std::fill(data() + Size, data() + Count, false);
        }
        Size = Count;
    }
    void reserve(size_t Count)
    {
        if (Count > Capacity)
        {
            Reallocate(Count);
        }
    }
    void clear() { Size = 0; }
    void shrink_to_fit()
    {
        if (Capacity > Size)
        {
            Reallocate(Size);
        }
    }
    void swap(FBoolArrayStorage& Other) noexcept
    {
        std::swap(Elements, Other.Elements);
        std::swap(Size, Other.Size);
        std::swap(Capacity, Other.Capacity);
    }

    friend bool operator==(const FBoolArrayStorage& A, const FBoolArrayStorage& B)
    {
        return std::equal(A.begin(), A.end(), B.begin(), B.end());
    }

private:
    size_t GrownCapacity(size_t Needed) const { return std::max(Needed, 2 * Capacity); }

    void GrowFor(size_t Needed)
    {
        if (Needed > Capacity)
        {
            Reallocate(GrownCapacity(Needed));
        }
    }

    // NewCapacity is at least Size; 0 frees the block.
    void Reallocate(size_t NewCapacity)
    {
        std::unique_ptr<bool[]> Block = NewCapacity > 0 ? std::make_unique<bool[]>(NewCapacity) : nullptr;
        std::copy(data(), data() + Size, Block.get());
        Elements = std::move(Block);
        Capacity = NewCapacity;
    }

    std::unique_ptr<bool[]> Elements;
    size_t Size = 0;
    size_t Capacity = 0;
};
} // namespace QzArrayDetail
