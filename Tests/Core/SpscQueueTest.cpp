/*
 * Checks one TSpscQueue from a single thread: the order values come out, how emptiness is
 * reported, and how long the queue holds on to what it was given. The lifetime tests store shared
 * pointers and read their reference counts, where 1 means that only the test's own reference is
 * left.
 */
#include "Core/SpscQueue.h"

#include "Core/Array.h"
#include "Core/SharedPointer.h"

#include <gtest/gtest.h>

namespace
{
TEST(SpscQueueTest, PopsInPushOrderAcrossInterleavedUse)
{
    TSpscQueue<int32> Queue;
    EXPECT_TRUE(Queue.IsEmpty());

    int32 Out = -1;
    EXPECT_FALSE(Queue.Dequeue(Out));
    EXPECT_EQ(Out, -1) << "an empty pop leaves the target alone";

    // Pushes after pops reuse the popped nodes; the order must survive that.
    TArray<int32> Popped;
    // Next is both the value to push and the number pushed so far. Five rounds push 15 values and
    // pop 10, so 5 are left for the draining loop, and Expected runs from 0 to 14.
    int32 Next = 0;
    for (int32 Round = 0; Round < 5; ++Round)
    {
        for (int32 Push = 0; Push < 3; ++Push)
        {
            Queue.Enqueue(Next++);
        }
        EXPECT_FALSE(Queue.IsEmpty());
        for (int32 Pop = 0; Pop < 2; ++Pop)
        {
            ASSERT_TRUE(Queue.Dequeue(Out));
            Popped.Add(Out);
        }
    }
    while (Queue.Dequeue(Out))
    {
        Popped.Add(Out);
    }
    EXPECT_TRUE(Queue.IsEmpty());

    TArray<int32> Expected;
    for (int32 Value = 0; Value < Next; ++Value)
    {
        Expected.Add(Value);
    }
    EXPECT_EQ(Popped, Expected);
}

TEST(SpscQueueTest, KeepsNoReferenceToPoppedValues)
{
    TSpscQueue<TSharedPtr<int32>> Queue;
    TSharedRef<int32> First = MakeShared<int32>(1);
    TSharedRef<int32> Second = MakeShared<int32>(2);
    Queue.Enqueue(First);
    Queue.Enqueue(Second);

    TSharedPtr<int32> Out;
    ASSERT_TRUE(Queue.Dequeue(Out));
    // Out shares the popped value, so it has to let go before the count can show whether the queue
    // kept a copy.
    Out.Reset();
    EXPECT_EQ(First.GetSharedReferenceCount(), 1) << "the popped node must not keep its value alive";
    EXPECT_EQ(Second.GetSharedReferenceCount(), 2);
}

TEST(SpscQueueTest, DestructorReleasesQueuedValues)
{
    TSharedRef<int32> Value = MakeShared<int32>(7);
    {
        TSpscQueue<TSharedPtr<int32>> Queue;
        Queue.Enqueue(Value);
        Queue.Enqueue(Value);
        TSharedPtr<int32> Out;
        // One value moves to Out and one stays queued, so the closing brace has to release both
        // for the count to fall back to 1.
        ASSERT_TRUE(Queue.Dequeue(Out));
    }
    EXPECT_EQ(Value.GetSharedReferenceCount(), 1);
}

TEST(SpscQueueTest, HoldsMoveOnlyValues)
{
    // TUniquePtr cannot be copied, so this instantiation compiles only while values are moved in
    // and out.
    TSpscQueue<TUniquePtr<int32>> Queue;
    Queue.Enqueue(MakeUnique<int32>(3));
    TUniquePtr<int32> Out;
    ASSERT_TRUE(Queue.Dequeue(Out));
    ASSERT_NE(Out, nullptr);
    EXPECT_EQ(*Out, 3);
}
} // namespace
