/*
 * Runs AddTicker and RemoveTicker on a worker thread while the test thread keeps calling Tick.
 * Each round of the worker adds one ticker that must fire exactly once and one that is removed
 * before it can be due.
 */
#include "Core/Ticker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Another thread adds and removes tickers while this one ticks.
TEST(TickerThreadsTest, AddAndRemoveFromAnotherThreadWhileTicking)
{
    constexpr int32 Count = 300;
    FTSTicker Ticker;
    std::atomic<int32> Fired{0};
    std::atomic<bool> bRemovedFired{false};
    std::atomic<bool> bWorkerDone{false};

    std::thread Worker(
        [&]
        {
            for (int32 Index = 0; Index < Count; ++Index)
            {
                Ticker.AddTicker(TEXT("FromWorker"), 0.0f,
                                 [&Fired](float)
                                 {
                                     Fired.fetch_add(1);
                                     return false;
                                 });
                // The loop below ticks with zero deltas, so this delay cannot run out before the
                // removal.
                const FTickerHandle Removed = Ticker.AddTicker(TEXT("Removed"), 1000.0f,
                                                               [&bRemovedFired](float)
                                                               {
                                                                   bRemovedFired = true;
                                                                   return false;
                                                               });
                Ticker.RemoveTicker(Removed);
            }
            bWorkerDone = true;
        });

    // Both conditions are needed: the worker can finish with tickers still waiting to fire, and
    // the last firing can come before the worker's last removal.
    while (!bWorkerDone.load() || Fired.load() < Count)
    {
        Ticker.Tick(0.0f);
    }
    Worker.join();
    // A delta beyond the 1000 second delay would fire any ticker whose removal had been lost.
    Ticker.Tick(2000.0f);

    EXPECT_EQ(Fired.load(), Count);
    EXPECT_FALSE(bRemovedFired.load());
}
} // namespace
