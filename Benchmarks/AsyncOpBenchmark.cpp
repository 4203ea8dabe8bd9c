// The cost of one default asynchronous call, as a component makes it: create
// the operation (GetOp), complete it with Errors::NotImplemented(), hand out
// GetHandle(), and give the caller's callback, which runs at once. Baselines
// run in the same program, their rounds interleaved with the call's:
//   - a plain std::promise / std::future round trip (make, get the future, set
//     an int, get it): the acceptance baseline;
//   - for reference, the same round trip carrying the call's result type, set
//     from an error made once;
//   - the allocation floor: as many allocations and frees, of the same sizes,
//     as the call makes, doing nothing else.
// The program first prints the allocations of each stage of the call, then the
// table (medians of 7 rounds unless the command line says otherwise), then the
// call's time as a ratio to each baseline, with allocations per call.
#include "Core/SharedPointer.h"
#include "Online/Auth.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineServicesCommon.h"
#include "Support/TestServices.h"

#include "AllocationCounter.h"
#include "BenchmarkRounds.h"
#include "BenchmarkTimes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <utility>

namespace
{
using namespace QZ::Online;
using FLogoutResult = TOnlineResult<FAuthLogout>;

class IBenchInterface
{
public:
    static constexpr const TCHAR* TypeName = TEXT("class IBenchInterface");

protected:
    ~IBenchInterface() = default;
};

// A component whose Logout is the default: "not implemented".
class FBenchComponent : public TOnlineComponent<IBenchInterface>
{
public:
    explicit FBenchComponent(FOnlineServicesCommon& InServices) : TOnlineComponent(TEXT("Auth"), InServices)
    {
    }

    TOnlineAsyncOpHandle<FAuthLogout> Logout(FAuthLogout::Params&& Params)
    {
        TSharedRef<TOnlineAsyncOp<FAuthLogout>> Op = GetOp<FAuthLogout>(std::move(Params));
        Op->SetError(Errors::NotImplemented());
        return Op->GetHandle();
    }

    // Creation alone, as Logout makes it.
    TSharedRef<TOnlineAsyncOp<FAuthLogout>> MakeLogout(FAuthLogout::Params&& Params)
    {
        return GetOp<FAuthLogout>(std::move(Params));
    }
};

struct FFixture
{
    FFixture()
        : Services(QzTest::FTestServices::Make(TEXT("Bench"), [this](QzTest::FTestServices& S)
                                               { Component = &S.AddComponent<FBenchComponent>(S); }))
    {
        Services->Init();
    }
    TSharedRef<QzTest::FTestServices> Services;
    FBenchComponent* Component = nullptr;
};

FFixture& GetFixture()
{
    static FFixture Fixture;
    return Fixture;
}

FAuthLogout::Params MakeParams()
{
    FAuthLogout::Params Params;
    Params.LocalUserId = FAccountIdHandle(EOnlineServices::Null, 7);
    return Params;
}

// One whole call, the callback included.
void DefaultCall(FBenchComponent& Component, int& Completed)
{
    TOnlineAsyncOpHandle<FAuthLogout> Handle = Component.Logout(MakeParams());
    Handle.OnComplete(
        [&Completed](const FLogoutResult& Result)
        {
            benchmark::DoNotOptimize(&Result);
            ++Completed;
        });
}

using QzBench::CountAllocations;

// Records the allocations of a figure's iterations as the counter "allocs".
class FAllocationsPerIteration
{
public:
    explicit FAllocationsPerIteration(benchmark::State& InState)
        : State(InState), Before(QzBench::GetAllocationCount())
    {
    }
    ~FAllocationsPerIteration()
    {
        State.counters["allocs"] = benchmark::Counter(
            static_cast<double>(QzBench::GetAllocationCount() - Before), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& State;
    size_t Before;
};

void PrintStages()
{
    FFixture& Fixture = GetFixture();
    FBenchComponent& Component = *Fixture.Component;
    FOnlineServicesCommon& Services = *Fixture.Services;
    int Completed = 0;
    DefaultCall(Component, Completed); // warm the per-process statics

    std::printf("Allocations of one default call, by stage:\n");
    const FString OperationName(TEXT("Logout"));
    const FString EntryName(TEXT("LocalUserId"));
    std::printf("  %-58s %zu\n", "GetConfigSectionHeiarchy, for whoever asks",
                CountAllocations(
                    [&] { benchmark::DoNotOptimize(Component.GetConfigSectionHeiarchy(OperationName)); }));
    TSharedPtr<TOnlineAsyncOp<FAuthLogout>> Op;
    std::printf(
        "  %-58s %zu\n", "operation, shared state, two event storages",
        CountAllocations([&] { Op = MakeShared<TOnlineAsyncOp<FAuthLogout>>(Services, MakeParams()); }));
    std::printf("  %-58s %zu\n", "\"LocalUserId\" entry of the data store",
                CountAllocations([&] { Op->Data.Set(EntryName, FAccountIdHandle()); }));
    std::printf("  %-58s %zu\n", "creation at the service level (service GetOp)",
                CountAllocations([&] { Op = Services.GetOp<FAuthLogout>(MakeParams(), {}); }));
    std::printf("  %-58s %zu\n", "creation through the component (component GetOp)",
                CountAllocations([&] { Op = Component.MakeLogout(MakeParams()); }));
    std::optional<FOnlineError> Error;
    std::printf("  %-58s %zu\n", "Errors::NotImplemented()",
                CountAllocations([&] { Error.emplace(Errors::NotImplemented()); }));
    std::printf("  %-58s %zu\n", "SetError (no handle yet)",
                CountAllocations([&] { Op->SetError(std::move(*Error)); }));
    std::optional<TOnlineAsyncOpHandle<FAuthLogout>> Handle;
    std::printf("  %-58s %zu\n", "GetHandle", CountAllocations([&] { Handle.emplace(Op->GetHandle()); }));
    Op.Reset();
    std::printf("  %-58s %zu\n", "OnComplete, the callback run at once",
                CountAllocations([&] { Handle->OnComplete([](const FLogoutResult&) {}); }));
    std::printf("  %-58s %zu\n", "the whole call through the component",
                CountAllocations([&] { DefaultCall(Component, Completed); }));
    std::printf("\n");
    std::fflush(stdout);
}

void BM_DefaultAsyncCall(benchmark::State& State)
{
    FBenchComponent& Component = *GetFixture().Component;
    int Completed = 0;
    {
        const FAllocationsPerIteration Allocations(State);
        for (auto _ : State)
        {
            DefaultCall(Component, Completed);
        }
    }
    if (Completed != static_cast<int>(State.iterations()))
    {
        State.SkipWithError("a callback did not run");
    }
}
BENCHMARK(BM_DefaultAsyncCall);

// The same call made at the service level, with no settings sections at all.
void BM_DefaultAsyncCallWithoutSections(benchmark::State& State)
{
    FOnlineServicesCommon& Services = *GetFixture().Services;
    int Completed = 0;
    {
        const FAllocationsPerIteration Allocations(State);
        for (auto _ : State)
        {
            TOnlineAsyncOpHandle<FAuthLogout> Handle = [&]
            {
                TSharedRef<TOnlineAsyncOp<FAuthLogout>> Op = Services.GetOp<FAuthLogout>(MakeParams(), {});
                Op->SetError(Errors::NotImplemented());
                return Op->GetHandle();
            }();
            Handle.OnComplete(
                [&Completed](const FLogoutResult& Result)
                {
                    benchmark::DoNotOptimize(&Result);
                    ++Completed;
                });
        }
    }
    if (Completed != static_cast<int>(State.iterations()))
    {
        State.SkipWithError("a callback did not run");
    }
}
BENCHMARK(BM_DefaultAsyncCallWithoutSections);

// The baseline: make a promise, get its future, set the value, get it. The
// value is a plain int, so the round trip does nothing else.
void BM_PromiseFutureRoundTrip(benchmark::State& State)
{
    int Value = 0;
    const FAllocationsPerIteration Allocations(State);
    for (auto _ : State)
    {
        std::promise<int> Promise;
        std::future<int> Future = Promise.get_future();
        Promise.set_value(++Value);
        benchmark::DoNotOptimize(Future.get());
    }
}
BENCHMARK(BM_PromiseFutureRoundTrip);

// For reference: the same round trip carrying the call's result type, set from
// an error made once.
void BM_PromiseFutureRoundTripOfResult(benchmark::State& State)
{
    const FOnlineError Error = Errors::NotImplemented();
    const FAllocationsPerIteration Allocations(State);
    for (auto _ : State)
    {
        std::promise<FLogoutResult> Promise;
        std::future<FLogoutResult> Future = Promise.get_future();
        Promise.set_value(FLogoutResult(Error));
        FLogoutResult Result = Future.get();
        benchmark::DoNotOptimize(&Result);
    }
}
BENCHMARK(BM_PromiseFutureRoundTripOfResult);

void BM_AllocationFloor(benchmark::State& State)
{
    // The sizes one call allocates, recorded once.
    FBenchComponent& Component = *GetFixture().Component;
    int Completed = 0;
    QzBench::FAllocationCounter& Counter = QzBench::GAllocationCounter;
    Counter.NumRecordedSizes = 0;
    Counter.bRecordingSizes = true;
    DefaultCall(Component, Completed);
    Counter.bRecordingSizes = false;
    const size_t Count = Counter.NumRecordedSizes;
    size_t Sizes[QzBench::MaxRecordedSizes];
    std::copy(Counter.RecordedSizes, Counter.RecordedSizes + Count, Sizes);
    void* Blocks[QzBench::MaxRecordedSizes];

    const FAllocationsPerIteration Allocations(State);
    for (auto _ : State)
    {
        for (size_t Index = 0; Index < Count; ++Index)
        {
            Blocks[Index] = ::operator new(Sizes[Index]);
            benchmark::DoNotOptimize(Blocks[Index]);
        }
        for (size_t Index = Count; Index > 0; --Index)
        {
            ::operator delete(Blocks[Index - 1]);
        }
    }
}
BENCHMARK(BM_AllocationFloor);

// The table, then the call's time and allocations beside each baseline.
class FRatioReporter final : public FTimeKeepingReporter
{
public:
    void Finalize() override
    {
        FTimeKeepingReporter::Finalize();
        const double Call = GetTime("BM_DefaultAsyncCall");
        if (Call < 0.0)
        {
            return;
        }
        std::printf("\nDefault asynchronous call: %.1f ns, %.1f allocations per call\n", Call,
                    GetCounter("BM_DefaultAsyncCall", "allocs"));
        const double Bare = GetTime("BM_DefaultAsyncCallWithoutSections");
        if (Bare >= 0.0)
        {
            std::printf("  of which the component level (its sections included): %.1f ns, %.1f allocations\n",
                        Call - Bare,
                        GetCounter("BM_DefaultAsyncCall", "allocs") -
                            GetCounter("BM_DefaultAsyncCallWithoutSections", "allocs"));
        }
        for (const char* Baseline :
             {"BM_PromiseFutureRoundTrip", "BM_PromiseFutureRoundTripOfResult", "BM_AllocationFloor"})
        {
            const double Time = GetTime(Baseline);
            if (Time <= 0.0)
            {
                continue;
            }
            std::printf("  vs %-34s time %.2fx (%.1f ns), allocations %.1f vs %.1f\n", Baseline, Call / Time,
                        Time, GetCounter("BM_DefaultAsyncCall", "allocs"), GetCounter(Baseline, "allocs"));
        }
        std::fflush(stdout);
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (!QzBench::InitializeInRounds(argc, argv))
    {
        return 1;
    }
    PrintStages();
    FRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
