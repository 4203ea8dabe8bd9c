// The ticker: callbacks run from the frame, after a delay, again and again for
// as long as they ask for it.
//
// Time: a ticker has its own clock, which moves only by the DeltaTime given to
// Tick. Nothing here reads a real clock, so tests drive time with chosen deltas.
//
// Firing: a callback added with delay D fires in the first Tick by which the
// deltas of the Ticks that began after AddTicker add up to at least D. So
//   - delay 0 fires in the next Tick (also Tick(0)), never inside AddTicker and
//     never in a Tick that is running when it was added;
//   - a callback returning true fires again once another D has passed, counted
//     from the Tick in which it fired (delay 0: every Tick); returning false
//     removes it.
// Callbacks due in the same Tick fire in the order they were added. Each one
// gets that Tick's DeltaTime.
//
// Removal: RemoveTicker may be called at any time, also from inside a callback,
// its own or another's. A removed callback never fires again, including later
// in the Tick that is running; its callable is destroyed once it is no longer
// running. Removing an unknown or already removed handle does nothing.
//
// Threads: AddTicker and RemoveTicker are safe on any thread. Tick runs on one
// thread (the game thread for the core ticker) and is not re-entrant: calling
// Tick from inside a callback is a broken invariant (fatal check). Callbacks run
// on the ticking thread, outside the ticker's lock, so they may add and remove
// tickers freely. RemoveTicker does not wait for a callback that is running on
// the ticking thread at that moment.
//
// Lifetime: the core ticker is kept until the process ends (Core/KeptUntilExit.h),
// so objects in static storage (a service object in a global) may remove
// themselves from it during exit, in any order. What it still holds then is
// neither run nor destroyed.
#pragma once

#include "Core/Callable.h"
#include "Core/CoreTypes.h"
#include "Core/Hash.h"

#include <memory>
#include <mutex>
#include <vector>

// Names one added callback. A plain value: dropping it leaves the callback in
// place (use FTSTickerObjectBase for a ticker owned by an object).
class FTickerHandle
{
public:
    FTickerHandle() = default;

    bool IsValid() const { return Id != 0; }
    void Reset() { Id = 0; }

    friend bool operator==(FTickerHandle A, FTickerHandle B) { return A.Id == B.Id; }
    friend uint32 GetTypeHash(FTickerHandle Handle) { return GetTypeHash(Handle.Id); }

private:
    friend class FTSTicker;
    explicit FTickerHandle(uint64 InId) : Id(InId) {}

    uint64 Id = 0;
};

class FTSTicker
{
public:
    FTSTicker();
    ~FTSTicker();
    FTSTicker(const FTSTicker&) = delete;
    FTSTicker& operator=(const FTSTicker&) = delete;

    // The process's ticker, ticked by the frame function (Core/Frame.h).
    static FTSTicker& GetCoreTicker();

    // Adds Callback to fire after DelaySeconds (see the top of the file); a
    // negative or NaN delay counts as 0, and an infinite one never comes due.
    // Name is for diagnostics. An empty callback is a broken invariant (fatal
    // check).
    FTickerHandle AddTicker(const TCHAR* Name, float DelaySeconds, TUniqueCallable<bool(float)> Callback);

    void RemoveTicker(FTickerHandle Handle);

    // Advances the clock by DeltaTime and fires what is due. A DeltaTime that is
    // negative or not finite (NaN, infinity) counts as 0: the clock never goes
    // back and never breaks, and the callbacks get 0 as that Tick's DeltaTime.
    void Tick(float DeltaTime);

private:
    struct FElement;

    std::mutex Mutex;
    // In the order added; a removed element leaves the list at once.
    std::vector<std::shared_ptr<FElement>> Elements;
    // Used by Tick only: the elements due in the running Tick.
    std::vector<std::shared_ptr<FElement>> DueScratch;
    double CurrentTime = 0.0;
    bool bTicking = false;
};

// An object ticked by a ticker for as long as it lives: the constructor adds it
// with the given delay (0: every Tick), the destructor removes it. Tick returning
// false stops the ticking until the object is destroyed.
//
// Construct and destroy it on the ticking thread; it may be destroyed from inside
// its own Tick.
class FTSTickerObjectBase
{
public:
    explicit FTSTickerObjectBase(float DelaySeconds = 0.0f, FTSTicker& Ticker = FTSTicker::GetCoreTicker());
    virtual ~FTSTickerObjectBase();
    FTSTickerObjectBase(const FTSTickerObjectBase&) = delete;
    FTSTickerObjectBase& operator=(const FTSTickerObjectBase&) = delete;

    // Called by the ticker; true to be ticked again.
    virtual bool Tick(float DeltaTime) = 0;

private:
    FTSTicker& OwningTicker;
    FTickerHandle Handle;
};
