#include "Core/SpscQueue.h"

#include "Core/CoreTypes.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// One producer and one consumer at full speed: every value arrives once, in
// order, while popped nodes are recycled under the producer's feet.
TEST(SpscQueueThreadsTest, ProducerAndConsumerOnTwoThreads)
{
    constexpr int32 Count = 200000;
    TSpscQueue<int32> Queue;

    std::thread Producer(
        [&Queue]
        {
            for (int32 Value = 0; Value < Count; ++Value)
            {
                Queue.Enqueue(Value);
            }
        });

    int32 Expected = 0;
    int32 OutOfOrder = 0;
    while (Expected < Count)
    {
        int32 Out = -1;
        if (!Queue.Dequeue(Out))
        {
            std::this_thread::yield();
            continue;
        }
        OutOfOrder += Out != Expected ? 1 : 0;
        ++Expected;
    }
    Producer.join();

    EXPECT_EQ(OutOfOrder, 0);
    EXPECT_TRUE(Queue.IsEmpty());
}
} // namespace
