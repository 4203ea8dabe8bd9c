/*
 * Drives FTSTicker by hand with chosen deltas, so no test depends on real time. AddTicker only
 * registers a callback. Tick adds its delta to the waiting time, calls what is due in the order it
 * was added, and keeps a callback only if it returns true. Handles remove callbacks, and
 * FTSTickerObjectBase ties the same registration to an object's lifetime.
 */
#include "Core/Ticker.h"

#include "Core/Array.h"
#include "Core/String.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
// A callback that records the index of every Tick it fires in, and asks to fire
// again until it has fired Times times.
TEST(TickerTest, FiresOnceItsDelayHasPassedAndRepeatsWhileAsked)
{
    struct FCase
    {
        const char* Name;
        float Delay;
        std::initializer_list<float> Deltas;
        int32 Times;
        // Indices into Deltas, counted from 0, of the ticks in which the callback must fire.
        TArray<int32> ExpectedTicks;
    };
    // In the repeating row the sum reaches 1.0 at tick 1, starts again and reaches it at tick 3,
    // and the full delta of tick 4 is enough alone. The third firing returns false, so ticks 5 and
    // 6 stay silent. The fractions are halves and quarters, which floats add exactly, so a sum
    // meets the delay without rounding.
    const FCase Cases[] = {
        {"delay 0 fires at the next tick, even a zero one", 0.0f, {0.0f, 0.0f}, 1, {0}},
        {"delay 0 repeating fires every tick", 0.0f, {0.0f, 1.0f, 0.0f}, 3, {0, 1, 2}},
        {"delay counts the ticks' deltas", 1.0f, {0.5f, 0.5f, 0.5f}, 1, {1}},
        {"many small deltas", 1.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, 1, {3}},
        {"one long delta", 1.0f, {3.0f, 3.0f}, 1, {0}},
        {"zero deltas never reach a delay", 1.0f, {0.0f, 0.0f, 0.0f}, 1, {}},
        {"repeats after the delay again, then stops",
         1.0f,
         {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f},
         3,
         {1, 3, 4}},
        {"a negative delay counts as 0", -2.0f, {0.0f}, 1, {0}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTSTicker Ticker;
        TArray<int32> FiredTicks;
        int32 TickIndex = 0;
        Ticker.AddTicker(TEXT("Recorder"), Case.Delay,
                         [&FiredTicks, &TickIndex, Times = Case.Times](float)
                         {
                             FiredTicks.Add(TickIndex);
                             // The current firing is already in the array, so Times = 1 returns
                             // false at the first one.
                             return FiredTicks.Num() < Times;
                         });
        EXPECT_TRUE(FiredTicks.IsEmpty()) << "nothing fires inside AddTicker";
        for (const float Delta : Case.Deltas)
        {
            Ticker.Tick(Delta);
            // The index moves on after Tick, so the callback records the index of the tick it runs
            // in.
            ++TickIndex;
        }
        EXPECT_EQ(FiredTicks, Case.ExpectedTicks);
    }
}

TEST(TickerTest, DueCallbacksFireInAddOrderWithTheTickDelta)
{
    FTSTicker Ticker;
    TArray<FString> Calls;
    // Builds one recording callback per name. The name is kept as a bare pointer, which holds
    // because the callers pass string literals.
    auto Recorder = [&Calls](const TCHAR* Name)
    {
        return [&Calls, Name](float DeltaTime)
        {
            Calls.Add(FString::Printf(TEXT("%s %.2f"), Name, DeltaTime));
            return true;
        };
    };
    Ticker.AddTicker(TEXT("A"), 0.0f, Recorder(TEXT("A")));
    Ticker.AddTicker(TEXT("B"), 0.5f, Recorder(TEXT("B")));
    Ticker.AddTicker(TEXT("C"), 0.0f, Recorder(TEXT("C")));

    Ticker.Tick(0.25f);
    Ticker.Tick(0.25f);
    // B becomes due in the second tick, at 0.25 + 0.25, and takes its place between A and C by
    // order of adding. It receives that tick's 0.25 and not the 0.5 it has waited.
    EXPECT_EQ(Calls, (TArray<FString>{TEXT("A 0.25"), TEXT("C 0.25"), TEXT("A 0.25"), TEXT("B 0.25"),
                                      TEXT("C 0.25")}));
}

TEST(TickerTest, RemovedTickerNeverFires)
{
    FTSTicker Ticker;
    int32 Fired = 0;
    const FTickerHandle Handle = Ticker.AddTicker(TEXT("Removed"), 0.0f,
                                                  [&Fired](float)
                                                  {
                                                      ++Fired;
                                                      return true;
                                                  });
    EXPECT_TRUE(Handle.IsValid());
    Ticker.RemoveTicker(Handle);
    Ticker.RemoveTicker(Handle);          // a second removal does nothing
    Ticker.RemoveTicker(FTickerHandle()); // nor does an empty handle
    Ticker.Tick(1.0f);
    EXPECT_EQ(Fired, 0);
}

TEST(TickerTest, HandlesOfOneTickerDoNotRemoveAnothersCallbacks)
{
    FTSTicker First;
    FTSTicker Second;
    int32 Fired = 0;
    // Both tickers get exactly one callback, so a handle that carried no more than a position or
    // count within its ticker would match the one in Second.
    const FTickerHandle Handle = First.AddTicker(TEXT("First"), 0.0f, [](float) { return true; });
    Second.AddTicker(TEXT("Second"), 0.0f,
                     [&Fired](float)
                     {
                         ++Fired;
                         return true;
                     });
    Second.RemoveTicker(Handle);
    Second.Tick(0.0f);
    EXPECT_EQ(Fired, 1);
}

// Counts its ticks and keeps the last delta. It asks for more until StopAfter ticks have happened,
// so 1 declines at the first tick and 100 never declines in the test below.
class FCountingTickerObject : public FTSTickerObjectBase
{
public:
    FCountingTickerObject(float Delay, FTSTicker& Ticker, int32 InStopAfter)
        : FTSTickerObjectBase(Delay, Ticker), StopAfter(InStopAfter)
    {
    }
    bool Tick(float DeltaTime) override
    {
        ++Ticks;
        LastDelta = DeltaTime;
        return Ticks < StopAfter;
    }
    int32 Ticks = 0;
    float LastDelta = 0.0f;
    int32 StopAfter;
};

TEST(TickerTest, TickerObjectTicksUntilDestroyedOrItDeclines)
{
    FTSTicker Ticker;
    {
        FCountingTickerObject Object(0.0f, Ticker, 100);
        // Construction registers the object without ticking it.
        EXPECT_EQ(Object.Ticks, 0);
        Ticker.Tick(0.5f);
        Ticker.Tick(0.25f);
        EXPECT_EQ(Object.Ticks, 2);
        EXPECT_EQ(Object.LastDelta, 0.25f);
    }
    Ticker.Tick(1.0f); // the destroyed object is no longer ticked

    // This object stays alive through both ticks, so the count of 1 comes from Tick returning
    // false and not from destruction.
    FCountingTickerObject Declining(0.0f, Ticker, 1);
    Ticker.Tick(0.0f);
    Ticker.Tick(0.0f);
    EXPECT_EQ(Declining.Ticks, 1);
}

TEST(TickerTest, TickerObjectDefaultsToTheCoreTicker)
{
    struct FObject : FTSTickerObjectBase
    {
        bool Tick(float) override
        {
            ++Ticks;
            return true;
        }
        int32 Ticks = 0;
    } Object;
    // The object names neither ticker nor delay. A zero delta reaches it only if the default delay
    // is 0 as well. The core ticker is shared by the whole process, so anything else registered
    // there is ticked too.
    FTSTicker::GetCoreTicker().Tick(0.0f);
    EXPECT_EQ(Object.Ticks, 1);
}

TEST(TickerDeathTest, EmptyCallbackIsABrokenInvariant)
{
    FTSTicker Ticker;
    // The failure message carries the ticker's name, which points to the caller that passed no
    // callback.
    EXPECT_DEATH(Ticker.AddTicker(TEXT("Empty"), 0.0f, nullptr),
                 "Fatal check failed: Callback.IsSet\\(\\).*Ticker \"Empty\" added without a callback");
}
} // namespace
