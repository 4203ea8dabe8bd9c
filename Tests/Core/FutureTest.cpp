/*
 * Pins down the single-threaded contract of promises and futures. A value given to Fulfil runs the
 * attached continuation, whose result readies the future that Then returned, so one Fulfil can
 * travel down a whole chain. Then uses up the future it is called on, while Get leaves the value
 * in place. The death tests at the end cover the calls that stop the process: a second Fulfil, a
 * second TakeFuture, and Then or Get on an invalid future.
 */
#include "Core/Future.h"

#include "Core/SharedPointer.h"
#include "Core/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace
{
TEST(FutureTest, ContinuationRunsInsideFulfilOrAtOnceInsideThen)
{
    // Attached first: it waits for Fulfil and runs inside it.
    {
        TAsyncPromise<int32> Promise;
        int32 Seen = 0;
        TAsyncFuture<void> Done = Promise.TakeFuture().Then([&Seen](int32 Value) { Seen = Value; });
        EXPECT_EQ(Seen, 0);
        EXPECT_FALSE(Done.IsReady());
        Promise.Fulfil(5);
        EXPECT_EQ(Seen, 5);
        EXPECT_TRUE(Done.IsReady());
    }
    // Attached to a fulfilled future: it runs before Then returns.
    {
        int32 Seen = 0;
        TAsyncFuture<void> Done = MakeFulfilledFuture(6).Then([&Seen](int32 Value) { Seen = Value; });
        EXPECT_EQ(Seen, 6);
        EXPECT_TRUE(Done.IsReady());
    }
}

TEST(FutureTest, ThenConsumesTheFutureAndMovesTheValue)
{
    TAsyncPromise<TUniquePtr<int32>> Promise;
    TAsyncFuture<TUniquePtr<int32>> Future = Promise.TakeFuture();
    // TUniquePtr cannot be copied, so taking it by value works only if the stored value is moved
    // into the continuation. Future is a named variable, yet Then still leaves it invalid, while
    // Next stays pending until Fulfil.
    TAsyncFuture<int32> Next = Future.Then([](TUniquePtr<int32> Value) { return *Value + 1; });
    EXPECT_FALSE(Future.IsValid());
    ASSERT_TRUE(Next.IsValid());

    Promise.Fulfil(MakeUnique<int32>(41));
    EXPECT_EQ(Next.Get(), 42);
}

TEST(FutureTest, ContinuationResultShapesTheNextFuture)
{
    // Nothing, a value, a future of a value, a future of nothing.
    TAsyncPromise<int32> Source;
    TAsyncPromise<FString> Inner;
    TAsyncPromise<void> InnerVoid;

    TAsyncFuture<int32> Future = Source.TakeFuture();
    auto Doubled = Future.Then([](int32 Value) { return Value * 2; });
    static_assert(std::is_same_v<decltype(Doubled), TAsyncFuture<int32>>);

    // The lambda returns a future, but Text is a future of FString rather than a future of a
    // future: Then unwraps the inner one and waits for it.
    auto Text = Doubled.Then([&Inner](int32) { return Inner.TakeFuture(); });
    static_assert(std::is_same_v<decltype(Text), TAsyncFuture<FString>>);

    FString SeenText;
    auto Waited = Text.Then(
        [&SeenText, &InnerVoid](FString Value)
        {
            SeenText = Value;
            return InnerVoid.TakeFuture();
        });
    static_assert(std::is_same_v<decltype(Waited), TAsyncFuture<void>>);

    bool bFinished = false;
    // Waited carries no value, so its continuation takes no parameter.
    auto Finished = Waited.Then([&bFinished] { bFinished = true; });
    static_assert(std::is_same_v<decltype(Finished), TAsyncFuture<void>>);

    // 21 becomes 42 in Doubled, then the next lambda runs and hands back Inner's future. Inner is
    // still unfulfilled, so the chain halts there and SeenText stays empty.
    Source.Fulfil(21);
    EXPECT_TRUE(SeenText.IsEmpty())
        << "a future-returning continuation holds the chain until it is fulfilled";
    // Resumes the chain as far as the lambda that sets SeenText; it returns InnerVoid's future, so
    // bFinished has to wait for that one as well.
    Inner.Fulfil(FString(TEXT("Inner")));
    EXPECT_EQ(SeenText, FString(TEXT("Inner")));
    EXPECT_FALSE(bFinished);
    InnerVoid.Fulfil();
    EXPECT_TRUE(bFinished);
    EXPECT_TRUE(Finished.IsReady());
}

TEST(FutureTest, ContinuationReturningAFulfilledFutureCompletesAtOnce)
{
    TAsyncFuture<FString> Future =
        MakeFulfilledFuture().Then([] { return MakeFulfilledFuture(FString(TEXT("Now"))); });
    ASSERT_TRUE(Future.IsReady());
    EXPECT_EQ(Future.Get(), FString(TEXT("Now")));
}

TEST(FutureTest, GetKeepsTheValueInTheFuture)
{
    TAsyncFuture<FString> Future = MakeFulfilledFuture(FString(TEXT("Kept")));
    // Read twice on purpose: a Get that moved the string out would leave the second read empty.
    EXPECT_EQ(Future.Get(), FString(TEXT("Kept")));
    EXPECT_EQ(Future.Get(), FString(TEXT("Kept")));

    TAsyncFuture<void> Void = MakeFulfilledFuture();
    EXPECT_TRUE(Void.IsReady());
    Void.Get();
}

// EXPECT_DEATH runs each statement in a child process, so a failed check ends the child and the
// loop goes on to the next case. Message is a regular expression matched against the child's error
// output, which is why the parentheses of the checked condition are escaped.
TEST(FutureDeathTest, BrokenInvariantsStopTheProcess)
{
    struct FCase
    {
        const char* Name;
        std::function<void()> Statement;
        const char* Message;
    };
    const FCase Cases[] = {
        {"fulfilled twice",
         []
         {
             TAsyncPromise<int32> Promise;
             Promise.Fulfil(1);
             Promise.Fulfil(2);
         },
         "Fatal check failed: !Value.has_value\\(\\).*A promise is fulfilled only once"},
        {"future taken twice",
         []
         {
             TAsyncPromise<void> Promise;
             TAsyncFuture<void> First = Promise.TakeFuture();
             TAsyncFuture<void> Second = Promise.TakeFuture();
         },
         "Fatal check failed: !bFutureTaken.*The future of a promise is taken only once"},
        {"Then after Then",
         []
         {
             TAsyncFuture<int32> Future = MakeFulfilledFuture(1);
             // The returned future is discarded; what matters is that this call leaves Future
             // invalid, so the next Then hits the check.
             Future.Then([](int32) {});
             Future.Then([](int32) {});
         },
         "Fatal check failed: IsValid\\(\\).*Then on an invalid future"},
        {"Get on a default future",
         []
         {
             TAsyncFuture<int32> Future;
             Future.Get();
         },
         "Fatal check failed: IsValid\\(\\).*Get on an invalid future"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_DEATH(Case.Statement(), Case.Message);
    }
}
} // namespace
