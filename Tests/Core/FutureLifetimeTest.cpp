/*
 * Covers what becomes of a continuation when the promise or future around it goes away early.
 * Destroying an unfulfilled promise releases the continuation without running it, dropping the
 * future that Then returned does not cancel it, and a continuation may destroy the promise whose
 * Fulfil is calling it.
 */
#include "Core/Future.h"

#include "Core/SharedPointer.h"

#include <gtest/gtest.h>

namespace
{
TEST(FutureLifetimeTest, PromiseDestroyedUnfulfilledNeverReadiesItsFuture)
{
    TSharedRef<int32> Captured = MakeShared<int32>(0);
    TAsyncFuture<void> Next;
    TAsyncFuture<int32> Plain = TAsyncPromise<int32>().TakeFuture();
    bool bRan = false;
    {
        TAsyncPromise<int32> Promise;
        Next = Promise.TakeFuture().Then([Captured, &bRan](int32) { bRan = true; });
        // One count is the local Captured, the other is the lambda's copy inside the pending
        // continuation.
        EXPECT_EQ(Captured.GetSharedReferenceCount(), 2);
    }
    EXPECT_FALSE(bRan);
    EXPECT_FALSE(Next.IsReady());
    EXPECT_FALSE(Plain.IsReady());
    EXPECT_EQ(Captured.GetSharedReferenceCount(), 1) << "the orphaned continuation is released";
}

TEST(FutureLifetimeTest, DroppedFuturesStillRunTheirContinuation)
{
    TAsyncPromise<int32> Promise;
    int32 Seen = 0;
    // The future that Then returns is dropped at once, as fire-and-forget callers do.
    Promise.TakeFuture().Then([&Seen](int32 Value) { Seen = Value; });
    Promise.Fulfil(3);
    EXPECT_EQ(Seen, 3);
}

TEST(FutureLifetimeTest, ContinuationMayDestroyThePromiseThatFulfilsIt)
{
    TUniquePtr<TAsyncPromise<int32>> Promise = MakeUnique<TAsyncPromise<int32>>();
    int32 Seen = 0;
    Promise->TakeFuture().Then(
        [&Promise, &Seen](int32 Value)
        {
            // Seen and Value are used after the promise is gone, so neither the running lambda nor
            // its argument may live in storage that dies with it.
            Promise.reset();
            Seen = Value;
        });
    Promise->Fulfil(9);
    EXPECT_EQ(Promise, nullptr);
    EXPECT_EQ(Seen, 9);
}
} // namespace
