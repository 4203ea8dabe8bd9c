// Delegate handles drawn on several threads at once stay unique and non-zero:
// operations raise their events, and may be subscribed to, off the game thread.
#include "Core/Delegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace
{
TEST(DelegateHandleThreadsTest, ConcurrentHandlesAreUniqueAndNonZero)
{
    constexpr int32 NumThreads = 4;
    constexpr int32 PerThread = 5000;
    std::vector<std::vector<uint64>> Drawn(NumThreads);
    {
        std::vector<std::jthread> Threads;
        for (int32 Index = 0; Index < NumThreads; ++Index)
        {
            Threads.emplace_back(
                [&Out = Drawn[static_cast<size_t>(Index)]]
                {
                    Out.reserve(PerThread);
                    for (int32 Draw = 0; Draw < PerThread; ++Draw)
                    {
                        Out.push_back(FDelegateHandle::GenerateNewID());
                    }
                });
        }
    }

    std::vector<uint64> All;
    for (const std::vector<uint64>& Ids : Drawn)
    {
        All.insert(All.end(), Ids.begin(), Ids.end());
    }
    ASSERT_EQ(All.size(), size_t{NumThreads * PerThread});
    EXPECT_EQ(std::count(All.begin(), All.end(), uint64{0}), 0);
    std::sort(All.begin(), All.end());
    EXPECT_EQ(std::adjacent_find(All.begin(), All.end()), All.end()) << "a handle was handed out twice";
}
} // namespace
