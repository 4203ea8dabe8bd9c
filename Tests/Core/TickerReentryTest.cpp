// Callbacks that change the ticker while it ticks.
#include "Core/Ticker.h"

#include "Core/Array.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"

#include <gtest/gtest.h>

namespace
{
TEST(TickerReentryTest, TickerAddedFromACallbackWaitsForTheNextTick)
{
    FTSTicker Ticker;
    TArray<FString> Calls;
    Ticker.AddTicker(TEXT("Outer"), 0.0f,
                     [&Ticker, &Calls](float)
                     {
                         Calls.Add(TEXT("Outer"));
                         // Inner has no delay and would be due at once, so only the rule that a
                         // tick leaves out tickers added during it keeps it from firing in the
                         // first Tick.
                         Ticker.AddTicker(TEXT("Inner"), 0.0f,
                                          [&Calls](float)
                                          {
                                              Calls.Add(TEXT("Inner"));
                                              return false;
                                          });
                         return false;
                     });
    Ticker.Tick(0.0f);
    EXPECT_EQ(Calls, (TArray<FString>{TEXT("Outer")}));
    Ticker.Tick(0.0f);
    EXPECT_EQ(Calls, (TArray<FString>{TEXT("Outer"), TEXT("Inner")}));
}

TEST(TickerReentryTest, CallbackRemovingItselfKeepsItsStateUntilItReturns)
{
    FTSTicker Ticker;
    // The callback captures Handle by reference because its value exists only after AddTicker has
    // returned, which is still before the first Tick.
    FTickerHandle Handle;
    int32 Fired = 0;
    // The callable captures State by value and so holds a second reference. The count at the end
    // tells whether the callable has been destroyed.
    TSharedRef<FString> State = MakeShared<FString>(TEXT("still here"));
    FString SeenAfterRemoval;
    Handle = Ticker.AddTicker(TEXT("Self"), 0.0f,
                              [&Ticker, &Handle, &Fired, &SeenAfterRemoval, State](float)
                              {
                                  ++Fired;
                                  Ticker.RemoveTicker(Handle);
                                  // State is read through the callable's own capture, so this line
                                  // would touch freed memory if RemoveTicker destroyed a callable
                                  // that is still running.
                                  SeenAfterRemoval = *State; // the callable is still alive
                                  return true;               // ignored: it was removed
                              });
    Ticker.Tick(0.0f);
    Ticker.Tick(0.0f);
    EXPECT_EQ(Fired, 1);
    EXPECT_EQ(SeenAfterRemoval, FString(TEXT("still here")));
    EXPECT_EQ(State.GetSharedReferenceCount(), 1) << "the removed callable is destroyed";
}

TEST(TickerReentryTest, CallbackRemovingAnotherThatIsDueInTheSameTick)
{
    FTSTicker Ticker;
    TArray<FString> Calls;
    FTickerHandle Before;
    FTickerHandle After;
    Before = Ticker.AddTicker(TEXT("Before"), 0.0f,
                              [&Calls](float)
                              {
                                  Calls.Add(TEXT("Before"));
                                  return true;
                              });
    Ticker.AddTicker(TEXT("Remover"), 0.0f,
                     [&Ticker, &Calls, &Before, &After](float)
                     {
                         Calls.Add(TEXT("Remover"));
                         // Before returned true in this tick and would fire again in the next one,
                         // so its removal has to win over that request.
                         Ticker.RemoveTicker(Before); // has fired in this tick already
                         Ticker.RemoveTicker(After);  // due, not yet fired
                         return false;
                     });
    After = Ticker.AddTicker(TEXT("After"), 0.0f,
                             [&Calls](float)
                             {
                                 Calls.Add(TEXT("After"));
                                 return true;
                             });
    // The first Tick calls Before and Remover and skips After. The second has nothing left to
    // call, because Remover returned false and the other two are removed.
    Ticker.Tick(0.0f);
    Ticker.Tick(0.0f);
    EXPECT_EQ(Calls, (TArray<FString>{TEXT("Before"), TEXT("Remover")}));
}

TEST(TickerReentryTest, TickerObjectDestroyedInsideItsOwnTick)
{
    struct FSelfDestroying : FTSTickerObjectBase
    {
        // InOwner is the very pointer that owns the new object, which lets Tick destroy the object
        // from inside.
        FSelfDestroying(FTSTicker& Ticker, TUniquePtr<FSelfDestroying>& InOwner, int32& InTicks)
            : FTSTickerObjectBase(0.0f, Ticker), Owner(InOwner), Ticks(InTicks)
        {
        }
        bool Tick(float) override
        {
            // The reference is copied to the stack first, because the member Ticks goes away with
            // the object. The counter itself belongs to the test and lives on.
            int32& Counter = Ticks;
            Owner.reset(); // destroys this object
            ++Counter;
            // True asks for another tick, yet the object is gone, so the ticker must drop it all
            // the same. The count of 1 after two ticks shows that it does.
            return true;
        }
        TUniquePtr<FSelfDestroying>& Owner;
        int32& Ticks;
    };

    FTSTicker Ticker;
    TUniquePtr<FSelfDestroying> Object;
    int32 Ticks = 0;
    // Object is still null while the constructor runs and is assigned afterwards. No tick comes in
    // between, so Tick finds its owner set.
    Object = MakeUnique<FSelfDestroying>(Ticker, Object, Ticks);
    Ticker.Tick(0.0f);
    Ticker.Tick(0.0f);
    EXPECT_EQ(Object, nullptr);
    EXPECT_EQ(Ticks, 1);
}

TEST(TickerReentryDeathTest, TickFromInsideACallbackIsABrokenInvariant)
{
    FTSTicker Ticker;
    Ticker.AddTicker(TEXT("Nested"), 0.0f,
                     [&Ticker](float)
                     {
                         Ticker.Tick(0.0f);
                         return false;
                     });
    // The outer Tick is still running when the callback calls Tick again, and that inner call is
    // the one that has to fail the check.
    EXPECT_DEATH(Ticker.Tick(0.0f), "Fatal check failed: !bTicking.*FTSTicker::Tick is not re-entrant");
}
} // namespace
