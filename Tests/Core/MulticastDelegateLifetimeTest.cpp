// When a multicast handler and what it captures are destroyed: at once on
// removal, after its own call when it removes itself (also from a nested
// broadcast), and with the list, also when they reach the list as they die.
#include "Core/MulticastDelegate.h"

#include "Support/FatalCheckPattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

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
    // The loop reached the entry while it still held the handler, so the entry
    // stays, empty, until the next broadcast reaches it.
    EXPECT_EQ(List.NumEntries(), 1);

    ReadAfterRemoval.clear();
    List.Broadcast();
    EXPECT_EQ(ReadAfterRemoval, "");
    EXPECT_EQ(List.NumEntries(), 0);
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
    // Only the nested broadcast reached A's empty entry, and it could not
    // compact while the outer one ran; the next broadcast removes the entry.
    EXPECT_EQ(List.NumEntries(), 2);

    Trace.clear();
    List.Broadcast(3);
    EXPECT_EQ(Trace, "B3 ");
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

// A handler's capture that, as it is destroyed, removes another handler from the
// list and adds new ones.
struct FReachesTheListAsItDies
{
    TDelegateMulticast<void()>* List;
    FDelegateHandle Other;
    std::shared_ptr<int32> Sentinel;

    FReachesTheListAsItDies(TDelegateMulticast<void()>& InList, FDelegateHandle InOther,
                            std::shared_ptr<int32> InSentinel)
        : List(&InList), Other(InOther), Sentinel(std::move(InSentinel))
    {
    }
    FReachesTheListAsItDies(FReachesTheListAsItDies&& From) noexcept
        : List(std::exchange(From.List, nullptr)), Other(From.Other), Sentinel(std::move(From.Sentinel))
    {
    }
    ~FReachesTheListAsItDies()
    {
        if (List)
        {
            List->Remove(Other);
            for (int32 Index = 0; Index < 16; ++Index)
            {
                List->AddCallable([Kept = Sentinel] {});
            }
        }
    }
    void operator()() const {}
};

TEST(MulticastDelegateLifetimeTest, HandlersThatReachTheListAsTheyDieAreDestroyedWithIt)
{
    auto Sentinel = std::make_shared<int32>(0);
    const std::weak_ptr<int32> Watch = Sentinel;
    {
        TDelegateMulticast<void()> List;
        // The last handler dies after the first: it reaches for a handler that
        // is gone already.
        const FDelegateHandle First = List.AddCallable([Sentinel] {});
        List.AddCallable([Sentinel] {});
        List.AddCallable(FReachesTheListAsItDies(List, First, Sentinel));
        Sentinel.reset();
        EXPECT_FALSE(Watch.expired());
    }
    EXPECT_TRUE(Watch.expired());
}

TEST(MulticastDelegateLifetimeDeathTest, AHandlerDestroyingItsOwnListStops)
{
    EXPECT_DEATH(
        {
            auto List = std::make_unique<TDelegateMulticast<void()>>();
            List->AddCallable([&List] { List.reset(); });
            List->Broadcast();
        },
        QzTest::FatalCheckPattern("LockCount == 0"));
}
} // namespace
