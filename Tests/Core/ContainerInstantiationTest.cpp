// Every core container template, instantiated whole for bool and for a
// move-only type, so that the compilers check every member for those element
// types; and the members a move-only type keeps, used.
#include "Core/Array.h"
#include "Core/Hash.h"
#include "Core/Map.h"
#include "Core/Optional.h"
#include "Core/SpscQueue.h"

#include <gtest/gtest.h>

#include <concepts>
#include <iterator>
#include <utility>

namespace QzTest
{
// Movable only; compares and hashes by its number.
struct FMoveOnly
{
    int32 Number = 0;

    FMoveOnly() = default;
    explicit FMoveOnly(int32 InNumber) : Number(InNumber) {}
    FMoveOnly(FMoveOnly&&) = default;
    FMoveOnly& operator=(FMoveOnly&&) = default;
    FMoveOnly(const FMoveOnly&) = delete;
    FMoveOnly& operator=(const FMoveOnly&) = delete;

    // The one operation beyond moving that this type offers; it is what Find and the equality of
    // whole containers need from an element.
    friend bool operator==(const FMoveOnly& A, const FMoveOnly& B) { return A.Number == B.Number; }
};

// Movable only and not comparable.
struct FOpaqueMoveOnly
{
    // Has to be spelled out, because declaring the move constructor suppresses the implicit
    // default one. The copy operations are implicitly deleted for the same reason.
    FOpaqueMoveOnly() = default;
    FOpaqueMoveOnly(FOpaqueMoveOnly&&) = default;
    FOpaqueMoveOnly& operator=(FOpaqueMoveOnly&&) = default;
};
} // namespace QzTest

using QzTest::FMoveOnly;
using QzTest::FOpaqueMoveOnly;

// An explicit instantiation compiles the members of the class even if nobody calls them, but
// leaves out those whose constraints the element type does not meet. A member that needs a copy
// and lacks such a constraint would fail to build for the move-only types.
template class TArray<bool>;
template class TArray<FMoveOnly>;
template class TArray<FOpaqueMoveOnly>;
// The iterators are templates of their own, so instantiating the array does not compile all of
// their members.
template class QzArrayDetail::TWalkIterator<TArray<bool>, bool>;
template class QzArrayDetail::TWalkIterator<const TArray<bool>, const bool>;
template class QzArrayDetail::TWalkIterator<TArray<FMoveOnly>, FMoveOnly>;

template struct TKeyValue<bool, bool>;
template struct TKeyValue<int32, FMoveOnly>;
template class TMap<bool, bool>;
template class TMap<int32, FMoveOnly>;
template class TMap<int32, FOpaqueMoveOnly>;
template class TSet<bool>;

template class TOptional<bool>;
template class TOptional<FMoveOnly>;
template class TOptional<FOpaqueMoveOnly>;

template class TSpscQueue<bool>;
template class TSpscQueue<FMoveOnly>;

namespace
{
// Copying members are there for copyable types only; comparing ones for
// comparable types only.
template <typename E>
concept CArrayCopiesIn = requires(TArray<E> A, const E& B, const TArray<E>& C)
{
    // Nothing here is run; the concept asks whether the calls would compile. It holds only if all
    // three do, so its negation shows that at least one is absent, not that each is.
    A.Add(B);
    A.Insert(B, 0);
    A.Append(C);
};
template <typename E>
concept CArrayFinds = requires(const TArray<E> A, const E& B)
{
    A.Find(B);
};
template <typename V>
concept CMapCopiesOut = requires(TMap<int32, V> M, const V& B)
{
    M.Add(1, B);
    M.FindRef(1);
};
template <typename V>
concept COptionalCopiesIn = requires(const V& B)
{
    TOptional<V>(B);
};

static_assert(CArrayCopiesIn<bool> && CArrayFinds<bool> && CMapCopiesOut<bool> && COptionalCopiesIn<bool>);
// Find needs equality but no copy, so FMoveOnly keeps it while FOpaqueMoveOnly, which has no
// operator==, loses it.
static_assert(!CArrayCopiesIn<FMoveOnly> && CArrayFinds<FMoveOnly> && !CArrayFinds<FOpaqueMoveOnly>);
static_assert(!CMapCopiesOut<FMoveOnly> && !COptionalCopiesIn<FMoveOnly>);
// Equality of a container follows its element type; the map and optional checks below ask the
// same.
static_assert(std::equality_comparable<TArray<FMoveOnly>> &&
              !std::equality_comparable<TArray<FOpaqueMoveOnly>>);
static_assert(!std::equality_comparable<TMap<int32, FOpaqueMoveOnly>>);
static_assert(!std::equality_comparable<TOptional<FOpaqueMoveOnly>>);
static_assert(std::random_access_iterator<TArray<bool>::iterator>);
static_assert(std::random_access_iterator<TArray<FMoveOnly>::const_iterator>);

TEST(ContainerInstantiationTest, MoveOnlyElementsMoveThroughEveryContainer)
{
    TArray<FMoveOnly> Array;
    Array.Add(FMoveOnly(1));
    Array.Emplace(3);
    // Goes between 1 and 3, giving 1, 2, 3. The append then moves 4 to the end, so 3 is found at
    // index 2 and Pop returns 4.
    Array.Insert(FMoveOnly(2), 1);
    TArray<FMoveOnly> Tail;
    Tail.Emplace(4);
    Array.Append(std::move(Tail));
    EXPECT_EQ(Array.Find(FMoveOnly(3)), 2);
    EXPECT_EQ(Array.Pop().Number, 4);
    // Fills the gap with the last element instead of shifting, so 1, 2, 3 becomes 3, 2.
    Array.RemoveAtSwap(0);
    int32 Sum = 0;
    for (const FMoveOnly& Element : Array)
    {
        // Packs the order into decimal digits: 3, then 3 * 10 + 2 = 32. An order-keeping removal
        // would have given 23.
        Sum = Sum * 10 + Element.Number;
    }
    EXPECT_EQ(Sum, 32);

    TMap<int32, FMoveOnly> Map;
    Map.Add(1, FMoveOnly(10));
    Map.Emplace(2, 20);
    FMoveOnly Out;
    // The value is moved into Out as its entry leaves the map, which is how a move-only value can
    // be taken from it.
    EXPECT_TRUE(Map.RemoveAndCopyValue(1, Out));
    EXPECT_EQ(Out.Number, 10);
    EXPECT_EQ(Map.FindChecked(2).Number, 20);

    TOptional<FMoveOnly> Optional(FMoveOnly(5));
    EXPECT_EQ(Optional->Number, 5);
    Optional.Emplace(6);
    EXPECT_EQ(Optional.GetValue().Number, 6);

    TSpscQueue<FMoveOnly> Queue;
    Queue.Enqueue(FMoveOnly(7));
    // Out still holds 10 from the map, so the test ends here if nothing was dequeued.
    ASSERT_TRUE(Queue.Dequeue(Out));
    EXPECT_EQ(Out.Number, 7);
}
} // namespace
