#include "Core/Ticker.h"

#include "Core/Check.h"
#include "Core/KeptUntilExit.h"
#include "Core/String.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

struct FTSTicker::FElement
{
    uint64 Id = 0;
    float Delay = 0.0f;
    double FireTime = 0.0;
    // Empty while the callback runs (Tick holds it then) and after removal.
    TUniqueCallable<bool(float)> Callback;
    bool bRemoved = false;
};

namespace
{
// Process-wide, so that a handle of one ticker never names a callback of another.
uint64 NextTickerId()
{
    static std::atomic<uint64> Next{1};
    return Next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

FTSTicker::FTSTicker() = default;
FTSTicker::~FTSTicker() = default;

FTSTicker& FTSTicker::GetCoreTicker()
{
    // Kept until the process ends: tickers in static storage leave it during exit.
    static TKeptUntilExit<FTSTicker> CoreTicker;
    return *CoreTicker;
}

FTickerHandle FTSTicker::AddTicker(const TCHAR* Name, float DelaySeconds,
                                   TUniqueCallable<bool(float)> Callback)
{
    QZ_CHECK_MSG(Callback.IsSet(), TEXT("Ticker \"%s\" added without a callback"), Name);
    auto Element = std::make_shared<FElement>();
    Element->Id = NextTickerId();
    // NaN fails the comparison as a negative delay does.
    Element->Delay = DelaySeconds > 0.0f ? DelaySeconds : 0.0f;
    Element->Callback = std::move(Callback);

    std::lock_guard Lock(Mutex);
    // Due once the Ticks after this one have added up to the delay.
    Element->FireTime = CurrentTime + Element->Delay;
    Elements.push_back(Element);
    return FTickerHandle(Element->Id);
}

void FTSTicker::RemoveTicker(FTickerHandle Handle)
{
    TUniqueCallable<bool(float)> Released;
    {
        std::lock_guard Lock(Mutex);
        const auto It = std::find_if(Elements.begin(), Elements.end(),
                                     [Handle](const std::shared_ptr<FElement>& Element)
                                     { return Element->Id == Handle.Id; });
        if (It == Elements.end())
        {
            return;
        }
        (*It)->bRemoved = true;
        Released = std::move((*It)->Callback);
        Elements.erase(It);
    }
    // The callable dies outside the lock: its captures may add or remove tickers.
}

void FTSTicker::Tick(float GivenDeltaTime)
{
    const float DeltaTime = std::isfinite(GivenDeltaTime) && GivenDeltaTime > 0.0f ? GivenDeltaTime : 0.0f;
    // Tick is not re-entrant, so one list of due elements serves every Tick.
    std::vector<std::shared_ptr<FElement>>& Due = DueScratch;
    double Now = 0.0;
    {
        std::lock_guard Lock(Mutex);
        QZ_CHECK_MSG(!bTicking, TEXT("FTSTicker::Tick is not re-entrant"));
        bTicking = true;
        CurrentTime += DeltaTime;
        Now = CurrentTime;
        for (const std::shared_ptr<FElement>& Element : Elements)
        {
            if (Element->FireTime <= Now)
            {
                Due.push_back(Element);
            }
        }
    }

    for (const std::shared_ptr<FElement>& Element : Due)
    {
        TUniqueCallable<bool(float)> Callback;
        {
            std::lock_guard Lock(Mutex);
            if (Element->bRemoved)
            {
                continue;
            }
            Callback = std::move(Element->Callback);
        }

        const bool bAgain = Callback(DeltaTime);

        std::lock_guard Lock(Mutex);
        if (Element->bRemoved)
        {
            continue; // removed while it ran; Callback dies below, outside the lock
        }
        if (bAgain)
        {
            Element->Callback = std::move(Callback);
            Element->FireTime = Now + Element->Delay;
            continue;
        }
        Element->bRemoved = true;
        Elements.erase(std::find(Elements.begin(), Elements.end(), Element));
    }

    Due.clear();
    std::lock_guard Lock(Mutex);
    bTicking = false;
}

FTSTickerObjectBase::FTSTickerObjectBase(float DelaySeconds, FTSTicker& Ticker) : OwningTicker(Ticker)
{
    Handle = OwningTicker.AddTicker(TEXT("FTSTickerObjectBase"), DelaySeconds,
                                    [this](float DeltaTime) { return Tick(DeltaTime); });
}

FTSTickerObjectBase::~FTSTickerObjectBase()
{
    OwningTicker.RemoveTicker(Handle);
}
