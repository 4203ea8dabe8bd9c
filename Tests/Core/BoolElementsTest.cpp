// Containers of bool behave as containers of any other type: an array of bool
// keeps plain bools, so its element references stay valid and point into its
// data, and every member keeps the elements a vector of the same values would.
#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/Optional.h"
#include "Core/SpscQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
// Checked at compile time. std::vector<bool> hands out proxy objects from its iterators, so
// storage built on it would fail here, where a real bool& is demanded.
static_assert(std::is_same_v<decltype(*std::declval<TArray<bool>&>().begin()), bool&>);
static_assert(std::is_same_v<decltype(*std::declval<const TArray<bool>&>().begin()), const bool&>);
static_assert(std::is_same_v<decltype(std::declval<const TArray<bool>&>()[0]), const bool&>);
static_assert(std::is_same_v<decltype(std::declval<TArray<bool>&>().GetData()), bool*>);

TEST(BoolElementsTest, ElementReferencesPointIntoTheArraysData)
{
    TArray<bool> Array = {true, false, true};
    // A const view of the same storage, so the const accessors are tested on the elements that the
    // writes through Array change.
    const TArray<bool>& Const = Array;

    const bool& Second = Const[1];
    EXPECT_EQ(&Second, Const.GetData() + 1);
    EXPECT_EQ(&Const.Last(), Const.GetData() + 2);
    EXPECT_EQ(Const.FindByPredicate([](bool Value) { return !Value; }), Const.GetData() + 1);

    // Nothing from here on changes the number of elements, so Second stays bound to element 1
    // throughout. The values go from {1,0,1} to {1,1,1} here, to {0,0,0} in the loop, and to
    // {1,0,0} by the write through GetData.
    Array[1] = true;
    EXPECT_TRUE(Second);
    for (bool& Element : Array)
    {
        Element = !Element;
    }
    EXPECT_FALSE(Second);
    Array.GetData()[0] = true;
    EXPECT_EQ(Array, (TArray<bool>{true, false, false}));

    int32 Index = 0;
    for (const bool& Element : Const)
    {
        EXPECT_EQ(&Element, Const.GetData() + Index++);
    }
    EXPECT_EQ(Index, 3);
}

// Runs the same steps on an array of bool and on a vector of the same values,
// chosen by a seeded generator, and compares the two after every step.
TEST(BoolElementsTest, EveryMemberKeepsTheValuesAVectorWould)
{
    TArray<bool> Array;
    // A vector of char, because std::vector<bool> packs its elements. It holds only 0 and 1.
    std::vector<char> Model;
    // The seed is fixed and the standard fixes the generator's output, so a failing step number
    // comes up again on the next run.
    std::mt19937 Random(20240613u);
    const auto Coin = [&Random]
    {
        return (Random() & 1u) != 0;
    };
    // Gives 0 to Count - 1. Count must not be zero, so callers add at least one to a size or check
    // for an empty model first.
    const auto IndexIn = [&Random](size_t Count)
    {
        return static_cast<int32>(Random() % Count);
    };

    for (int32 Step = 0; Step < 3000; ++Step)
    {
        const uint32 Choice = Random() % 16u;
        SCOPED_TRACE("step " + std::to_string(Step) + ", choice " + std::to_string(Choice));
        switch (Choice)
        {
            case 0:
            {
                const bool Value = Coin();
                // Add answers the index of the new element, which is the size before the push
                // below.
                EXPECT_EQ(Array.Add(Value), static_cast<int32>(Model.size()));
                Model.push_back(Value);
                break;
            }
            case 1:
            {
                const bool Value = Coin();
                // Writing the opposite value through the returned reference shows that it refers
                // to the stored element and not to a copy.
                Array.Emplace_GetRef(Value) = !Value;
                Model.push_back(!Value);
                break;
            }
            case 2:
            {
                const int32 Count = IndexIn(5);
                // Answers the index of the first new element, which is the old size even when
                // Count is 0. The new elements must be false.
                EXPECT_EQ(Array.AddDefaulted(Count), static_cast<int32>(Model.size()));
                Model.resize(Model.size() + static_cast<size_t>(Count), false);
                break;
            }
            case 3:
            {
                const bool Value = Coin();
                Array.AddUnique(Value);
                if (std::find(Model.begin(), Model.end(), Value) == Model.end())
                {
                    Model.push_back(Value);
                }
                break;
            }
            case 4:
            {
                // One more than the size, so that inserting at the end, or into an empty array, is
                // also drawn.
                const int32 Index = IndexIn(Model.size() + 1);
                const bool Value = Coin();
                Array.Insert(Value, Index);
                Model.insert(Model.begin() + Index, Value);
                break;
            }
            case 5:
                // The bound keeps the doubling in check: 199 elements may become 398, but then
                // other steps must shrink the array before it can double again.
                if (!Model.empty() && Model.size() < 200)
                {
                    // Source and target are the same array, so the elements must arrive intact
                    // even if growing moves the storage.
                    Array.Append(Array);
                    Model.insert(Model.end(), Model.begin(), Model.end());
                }
                break;
            case 6:
            {
                TArray<bool> Tail = {Coin(), Coin()};
                // The model takes its values before the move, since Append leaves Tail empty.
                Model.push_back(Tail[0]);
                Model.push_back(Tail[1]);
                Array.Append(std::move(Tail));
                EXPECT_TRUE(Tail.IsEmpty());
                break;
            }
            case 7:
                if (!Model.empty())
                {
                    const int32 Index = IndexIn(Model.size());
                    // The count stays within the array and may be zero: with 5 elements and Index
                    // 3 it is 0, 1 or 2.
                    const int32 Count = IndexIn(Model.size() - static_cast<size_t>(Index) + 1);
                    Array.RemoveAt(Index, Count);
                    Model.erase(Model.begin() + Index, Model.begin() + Index + Count);
                }
                break;
            case 8:
                if (!Model.empty())
                {
                    const int32 Index = IndexIn(Model.size());
                    Array.RemoveAtSwap(Index);
                    // The last element fills the gap, so the order changes: removing index 0 from
                    // {1,0,0} gives {0,0}. For the last index this is a plain pop.
                    Model[static_cast<size_t>(Index)] = Model.back();
                    Model.pop_back();
                }
                break;
            case 9:
            {
                const bool Value = Coin();
                const auto Removed = std::erase(Model, Value);
                // Remove takes out all equal elements and answers how many, which is 0 when there
                // are none.
                EXPECT_EQ(Array.Remove(Value), static_cast<int32>(Removed));
                break;
            }
            case 10:
                if (!Model.empty())
                {
                    EXPECT_EQ(Array.Pop(), Model.back() != 0);
                    Model.pop_back();
                }
                break;
            case 11:
            {
                // From 0 to three more than the size, so the array is cut, kept or grown, and
                // grown elements must be false.
                const int32 Count = IndexIn(Model.size() + 4);
                Array.SetNum(Count);
                Model.resize(static_cast<size_t>(Count), false);
                break;
            }
            case 12:
                Array.Sort([](bool A, bool B) { return A < B; });
                // Equal bools cannot be told apart, so it makes no difference whether the array's
                // own sort is stable.
                std::stable_sort(Model.begin(), Model.end());
                break;
            case 13:
                // Asks for up to 63 spare places, so that Shrink usually has something to give
                // back.
                Array.Reserve(Array.Num() + IndexIn(64));
                Array.Shrink();
                EXPECT_EQ(Array.Max(), Array.Num());
                break;
            case 14:
                // Clearing only beyond 100 elements lets the other steps work on long arrays too.
                if (Model.size() > 100)
                {
                    Coin() ? Array.Empty() : Array.Reset();
                    Model.clear();
                }
                break;
            // Reached only by choice 15: the elements must survive a copy and a move back.
            default:
            {
                TArray<bool> Copy = Array;
                Array = std::move(Copy);
                break;
            }
        }

        // The sizes are compared first, because the loop below indexes the array by the model's
        // size. ASSERT ends the test at the first difference, as later steps would only repeat it.
        ASSERT_EQ(Array.Num(), static_cast<int32>(Model.size()));
        for (size_t Index = 0; Index < Model.size(); ++Index)
        {
            ASSERT_EQ(Array[static_cast<int32>(Index)], Model[Index] != 0) << "at index " << Index;
        }
        const bool bHasTrue = std::find(Model.begin(), Model.end(), true) != Model.end();
        ASSERT_EQ(Array.Contains(true), bHasTrue);
        ASSERT_EQ(Array.Find(true) != NoIndex, bHasTrue);
        ASSERT_EQ(std::count(Array.begin(), Array.end(), true), std::count(Model.begin(), Model.end(), 1));
    }
}

TEST(BoolElementsTest, OtherContainersOfBool)
{
    TMap<int32, bool> Flags;
    Flags.Add(1, true);
    Flags.FindOrAdd(2) = true;
    // The reference must be the stored value itself: the write through it shows in FindRef, and
    // Find points to the same address.
    bool& Second = Flags.FindChecked(2);
    Second = false;
    EXPECT_EQ(Flags.Find(2), &Second);
    EXPECT_FALSE(Flags.FindRef(2));
    EXPECT_TRUE(Flags.FindRef(1));

    TMap<bool, int32> ByFlag = {{true, 1}, {false, 0}};
    const TArray<bool> Keys = ByFlag.GetKeys();
    // Keys come in the order they were added, not sorted, which would put false first.
    EXPECT_EQ(Keys, (TArray<bool>{true, false}));
    EXPECT_EQ(&Keys[1], Keys.GetData() + 1);

    // The second true is a duplicate and is dropped.
    TSet<bool> Seen = {true, true, false};
    EXPECT_EQ(Seen.Num(), 2);
    EXPECT_EQ(Seen.Array(), (TArray<bool>{true, false}));

    // The conversion to bool says whether a value is set, whatever the value.
    TOptional<bool> Unset;
    TOptional<bool> False(false);
    EXPECT_FALSE(static_cast<bool>(Unset));
    EXPECT_TRUE(static_cast<bool>(False));
    EXPECT_FALSE(False.GetValue());
    False.GetValue() = true;
    EXPECT_TRUE(*False);
    // The fallback is true because a false could not be told from a default bool.
    EXPECT_TRUE(Unset.Get(true));

    TSpscQueue<bool> Queue;
    Queue.Enqueue(true);
    Queue.Enqueue(false);
    // Out holds the opposite of the expected value before both successful calls, so each result
    // must have come from the queue.
    bool Out = false;
    ASSERT_TRUE(Queue.Dequeue(Out));
    EXPECT_TRUE(Out);
    ASSERT_TRUE(Queue.Dequeue(Out));
    EXPECT_FALSE(Out);
    EXPECT_FALSE(Queue.Dequeue(Out));
}
} // namespace
