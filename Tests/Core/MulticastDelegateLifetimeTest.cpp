// When a multicast handler and what it captures are destroyed: at once on
// removal, after its own call when it removes itself (also from a nested
// broadcast), and with the list.
#include "Core/MulticastDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Heap-held on purpose: AddressSanitizer reports any read after it is freed.
const std::string LongText = "a captured text long enough to live on the heap";

TEST(MulticastDelegateLifetimeTest, HandlerRemovingItselfKeepsItsCapturesUntilItReturns)
{
    TDelegateMulticast<void()> List;
    auto Sentinel = std::make_shared<int32>(0);
    const std::weak_ptr<int32> Watch = Sentinel;
    FDelegateHandle Self;
    std::string ReadAfterRemoval;
    bool bSentinelAliveAfterRemoval = false;
    Self = List.AddCallable(
        [&, Text = LongText, Sentinel = std::move(Sentinel)]
        {
            EXPECT_TRUE(List.Remove(Self));
            ReadAfterRemoval = Text;
            bSentinelAliveAfterRemoval = (*Sentinel == 0);
        });

    List.Broadcast();
    EXPECT_EQ(ReadAfterRemoval, LongText);
    EXPECT_TRUE(bSentinelAliveAfterRemoval);
    EXPECT_TRUE(Watch.expired()) << "the handler's captures outlived its call";
    EXPECT_EQ(List.NumEntries(), 0);

    List.Broadcast();
    EXPECT_EQ(ReadAfterRemoval, LongText);
}

TEST(MulticastDelegateLifetimeTest, HandlerRemovedInNestedBroadcastKeepsItsCapturesUntilItReturns)
{
    // Entries [A, B]. The outer broadcast runs B, then A; A broadcasts again,
    // and in that nested broadcast B removes A, which is still running.
    TDelegateMulticast<void(int32)> List;
    auto Sentinel = std::make_shared<int32>(0);
    const std::weak_ptr<int32> Watch = Sentinel;
    FDelegateHandle HandleA;
    std::string Trace;
    HandleA = List.AddCallable(
        [&, Text = LongText, Sentinel = std::move(Sentinel)](int32 Depth)
        {
            Trace += "A" + std::to_string(Depth) + " ";
            if (Depth == 1)
            {
                List.Broadcast(2);
                EXPECT_TRUE(List.IsBroadcasting());
                Trace += Text;
                EXPECT_FALSE(Watch.expired());
            }
        });
    List.AddCallable(
        [&](int32 Depth)
        {
            Trace += "B" + std::to_string(Depth) + " ";
            if (Depth == 2)
            {
                EXPECT_TRUE(List.Remove(HandleA));
                // Still two entries: the outer broadcast is under way.
                EXPECT_EQ(List.NumEntries(), 2);
            }
        });

    List.Broadcast(1);
    EXPECT_EQ(Trace, "B1 A1 B2 " + LongText);
    EXPECT_TRUE(Watch.expired());
    EXPECT_FALSE(List.IsBroadcasting());
    EXPECT_EQ(List.NumEntries(), 1);
}

TEST(MulticastDelegateLifetimeTest, RemovalDestroysCapturesAtOnce)
{
    struct FCase
    {
        const char* Name;
        bool bDuringBroadcast;
    };
    const FCase Cases[] = {{"outside a broadcast", false},
                           {"during a broadcast, before it is reached", true}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TDelegateMulticast<void()> List;
        auto Sentinel = std::make_shared<int32>(0);
        const std::weak_ptr<int32> Watch = Sentinel;
        bool bRemovedRan = false;
        const FDelegateHandle Removed = List.AddCallable([&bRemovedRan, Sentinel] { bRemovedRan = true; });
        Sentinel.reset();
        bool bExpiredRightAfterRemove = false;
        List.AddCallable(
            [&]
            {
                if (Case.bDuringBroadcast)
                {
                    EXPECT_TRUE(List.Remove(Removed));
                    bExpiredRightAfterRemove = Watch.expired();
                }
            });
        if (!Case.bDuringBroadcast)
        {
            EXPECT_TRUE(List.Remove(Removed));
            bExpiredRightAfterRemove = Watch.expired();
        }
        List.Broadcast();
        EXPECT_TRUE(bExpiredRightAfterRemove);
        EXPECT_FALSE(bRemovedRan);
    }
}

TEST(MulticastDelegateLifetimeTest, DestroyingTheListDestroysItsHandlers)
{
    auto Sentinel = std::make_shared<int32>(0);
    const std::weak_ptr<int32> Watch = Sentinel;
    {
        TDelegateMulticast<void()> List;
        List.AddCallable([Sentinel] {});
        List.AddCallable([Sentinel] {});
        Sentinel.reset();
        EXPECT_FALSE(Watch.expired());
    }
    EXPECT_TRUE(Watch.expired());
}
} // namespace
