// The cost of one default asynchronous call, as a component makes it: create
// the operation (GetOp), complete it with Errors::NotImplemented(), hand out
// GetHandle(), and give the caller's callback, which runs at once. Two
// baselines run in the same program:
//   - a std::promise / std::future round trip carrying the same result type
//     (the error built the same way);
//   - the allocation floor: as many allocations and frees, of the same sizes,
//     as the call makes, doing nothing else.
// The program first prints the allocations of each stage of the call, then the
// benchmarks, then the call's time and allocations as ratios to the baselines.
#include "Core/SharedPointer.h"
#include "Online/Auth.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineServicesCommon.h"
#include "Support/TestServices.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>

// Counting allocator, for this program only.
namespace
{
size_t GAllocations = 0;
size_t GFrees = 0;

// While set, the sizes of the allocations made are kept here.
constexpr size_t MaxRecorded = 256;
size_t GRecordedSizes[MaxRecorded];
size_t GNumRecorded = 0;
bool GRecording = false;

void* CountedAllocate(size_t Size)
{
    ++GAllocations;
    if (GRecording && GNumRecorded < MaxRecorded)
    {
        GRecordedSizes[GNumRecorded++] = Size;
    }
    if (void* Memory = std::malloc(Size == 0 ? 1 : Size))
    {
        return Memory;
    }
    throw std::bad_alloc();
}

void CountedFree(void* Memory)
{
    if (Memory)
    {
        ++GFrees;
        std::free(Memory);
    }
}
} // namespace

void* operator new(size_t Size)
{
    return CountedAllocate(Size);
}
void* operator new[](size_t Size)
{
    return CountedAllocate(Size);
}
void operator delete(void* Memory) noexcept
{
    CountedFree(Memory);
}
void operator delete[](void* Memory) noexcept
{
    CountedFree(Memory);
}
void operator delete(void* Memory, size_t) noexcept
{
    CountedFree(Memory);
}
void operator delete[](void* Memory, size_t) noexcept
{
    CountedFree(Memory);
}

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

template <typename F>
size_t CountAllocations(F&& Function)
{
    const size_t Before = GAllocations;
    Function();
    return GAllocations - Before;
}

void PrintStages()
{
    FFixture& Fixture = GetFixture();
    FBenchComponent& Component = *Fixture.Component;
    FOnlineServicesCommon& Services = *Fixture.Services;
    int Completed = 0;
    DefaultCall(Component, Completed); // warm the per-process statics

    std::printf("Allocations of one default call, by stage:\n");
    std::printf("  %-58s %zu\n", "settings sections of the operation (component GetOp)",
                CountAllocations(
                    [&] { benchmark::DoNotOptimize(Component.GetConfigSectionHeiarchy(TEXT("Logout"))); }));
    TSharedPtr<TOnlineAsyncOp<FAuthLogout>> Op;
    std::printf(
        "  %-58s %zu\n", "operation, shared state, two event storages",
        CountAllocations([&] { Op = MakeShared<TOnlineAsyncOp<FAuthLogout>>(Services, MakeParams()); }));
    std::printf("  %-58s %zu\n", "\"LocalUserId\" entry of the data store",
                CountAllocations([&] { Op->Data.Set(TEXT("LocalUserId"), FAccountIdHandle()); }));
    std::printf("  %-58s %zu\n", "creation as a whole (service GetOp)",
                CountAllocations([&] { Op = Services.GetOp<FAuthLogout>(MakeParams(), {}); }));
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
}

void BM_DefaultAsyncCall(benchmark::State& State)
{
    FBenchComponent& Component = *GetFixture().Component;
    int Completed = 0;
    const size_t Before = GAllocations;
    for (auto _ : State)
    {
        DefaultCall(Component, Completed);
    }
    State.counters["allocs"] =
        benchmark::Counter(static_cast<double>(GAllocations - Before), benchmark::Counter::kAvgIterations);
    if (Completed != static_cast<int>(State.iterations()))
    {
        State.SkipWithError("a callback did not run");
    }
}
BENCHMARK(BM_DefaultAsyncCall);

// The same call made at the service level, which builds no settings sections.
void BM_DefaultAsyncCallWithoutSections(benchmark::State& State)
{
    FOnlineServicesCommon& Services = *GetFixture().Services;
    int Completed = 0;
    const size_t Before = GAllocations;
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
    State.counters["allocs"] =
        benchmark::Counter(static_cast<double>(GAllocations - Before), benchmark::Counter::kAvgIterations);
    if (Completed != static_cast<int>(State.iterations()))
    {
        State.SkipWithError("a callback did not run");
    }
}
BENCHMARK(BM_DefaultAsyncCallWithoutSections);

void BM_PromiseFutureRoundTrip(benchmark::State& State)
{
    const size_t Before = GAllocations;
    for (auto _ : State)
    {
        std::promise<FLogoutResult> Promise;
        std::future<FLogoutResult> Future = Promise.get_future();
        Promise.set_value(FLogoutResult(Errors::NotImplemented()));
        FLogoutResult Result = Future.get();
        benchmark::DoNotOptimize(&Result);
    }
    State.counters["allocs"] =
        benchmark::Counter(static_cast<double>(GAllocations - Before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PromiseFutureRoundTrip);

void BM_AllocationFloor(benchmark::State& State)
{
    // The sizes one call allocates, recorded once.
    FBenchComponent& Component = *GetFixture().Component;
    int Completed = 0;
    GNumRecorded = 0;
    GRecording = true;
    DefaultCall(Component, Completed);
    GRecording = false;
    const size_t Count = GNumRecorded;
    size_t Sizes[MaxRecorded];
    std::copy(GRecordedSizes, GRecordedSizes + Count, Sizes);
    void* Blocks[MaxRecorded];

    const size_t Before = GAllocations;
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
    State.counters["allocs"] =
        benchmark::Counter(static_cast<double>(GAllocations - Before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AllocationFloor);

// Keeps each benchmark's time and allocations per iteration for the ratios.
class FRatioReporter : public benchmark::ConsoleReporter
{
public:
    struct FFigures
    {
        double Nanoseconds = 0.0;
        double Allocations = 0.0;
    };

    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& Each : Runs)
        {
            FFigures& Figures = Results[Each.run_name.function_name];
            Figures.Nanoseconds = Each.GetAdjustedRealTime() *
                                  benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                  benchmark::GetTimeUnitMultiplier(Each.time_unit);
            const auto Allocs = Each.counters.find("allocs");
            Figures.Allocations = Allocs == Each.counters.end() ? 0.0 : Allocs->second.value;
        }
        ConsoleReporter::ReportRuns(Runs);
    }

    void PrintRatios() const
    {
        const auto Call = Results.find("BM_DefaultAsyncCall");
        if (Call == Results.end())
        {
            return;
        }
        std::printf("\nDefault asynchronous call: %.1f ns, %.1f allocations per call\n",
                    Call->second.Nanoseconds, Call->second.Allocations);
        const auto Bare = Results.find("BM_DefaultAsyncCallWithoutSections");
        if (Bare != Results.end())
        {
            std::printf("  of which the unread settings sections: %.1f ns, %.1f allocations\n",
                        Call->second.Nanoseconds - Bare->second.Nanoseconds,
                        Call->second.Allocations - Bare->second.Allocations);
        }
        for (const char* Baseline : {"BM_PromiseFutureRoundTrip", "BM_AllocationFloor"})
        {
            const auto Base = Results.find(Baseline);
            if (Base == Results.end() || Base->second.Nanoseconds <= 0.0)
            {
                continue;
            }
            std::printf("  vs %-26s time %.2fx (%.1f ns), allocations %.2fx (%.1f)\n", Baseline,
                        Call->second.Nanoseconds / Base->second.Nanoseconds, Base->second.Nanoseconds,
                        Base->second.Allocations > 0.0 ? Call->second.Allocations / Base->second.Allocations
                                                       : 0.0,
                        Base->second.Allocations);
        }
    }

private:
    std::map<std::string, FFigures> Results;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    PrintStages();
    FRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    Reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
