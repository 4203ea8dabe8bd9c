// The cost of an interface lookup on a service object with the seven default
// components, each figure beside as many virtual calls as the lookup makes,
// measured in the same run (their rounds interleaved):
//   - GetAuthInterface, through IOnlineServices: the first component answers,
//     so the lookup makes 3 virtual calls (the lookup itself, one
//     ImplementsInterface, GetInterface), and the caller drops the result;
//   - GetPrivilegesInterface, through IOnlineServices: the last of the seven
//     answers, 9 virtual calls (the lookup, seven ImplementsInterface,
//     GetInterface);
//   - Get<IPrivileges>(), the module's own form without a shared reference:
//     8 virtual calls (seven ImplementsInterface, GetInterface).
// The baselines call trivial overrides, each of a class of its own, through
// base pointers. The program
// prints the table (medians of 7 rounds unless the command line says
// otherwise), then each lookup's time as a ratio to its baseline, with
// allocations per lookup.
#include "Core/SharedPointer.h"
#include "Online/AuthCommon.h"
#include "Online/ConnectivityCommon.h"
#include "Online/ExternalUICommon.h"
#include "Online/FriendsCommon.h"
#include "Online/LobbiesCommon.h"
#include "Online/OnlineServices.h"
#include "Online/PresenceCommon.h"
#include "Online/PrivilegesCommon.h"
#include "Support/TestServices.h"

#include "AllocationCounter.h"
#include "BenchmarkRounds.h"
#include "BenchmarkTimes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace QZ::Online;

TSharedRef<QzTest::FTestServices> MakeServices()
{
    TSharedRef<QzTest::FTestServices> Services =
        QzTest::FTestServices::Make(TEXT("Bench"),
                                    [](QzTest::FTestServices& Self)
                                    {
                                        Self.AddComponent<FAuthCommon>(Self);
                                        Self.AddComponent<FConnectivityCommon>(Self);
                                        Self.AddComponent<FExternalUICommon>(Self);
                                        Self.AddComponent<FFriendsCommon>(Self);
                                        Self.AddComponent<FLobbiesCommon>(Self);
                                        Self.AddComponent<FPresenceCommon>(Self);
                                        Self.AddComponent<FPrivilegesCommon>(Self);
                                    });
    Services->Init();
    return Services;
}

QzTest::FTestServices& GetServices()
{
    static const TSharedRef<QzTest::FTestServices> Services = MakeServices();
    return *Services;
}

// Records the allocations of a figure's iterations as the counter "allocs".
void CountAllocationsPerIteration(benchmark::State& State, size_t Before)
{
    State.counters["allocs"] = benchmark::Counter(static_cast<double>(QzBench::GetAllocationCount() - Before),
                                                  benchmark::Counter::kAvgIterations);
}

template <auto Lookup>
void LookThrough(benchmark::State& State)
{
    IOnlineServices* Services = &GetServices();
    if (!(Services->*Lookup)())
    {
        State.SkipWithError("the component was not found");
        return;
    }
    const size_t Before = QzBench::GetAllocationCount();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Services);
        benchmark::DoNotOptimize((Services->*Lookup)().Get());
    }
    CountAllocationsPerIteration(State, Before);
}

void GetAuthInterface(benchmark::State& State)
{
    LookThrough<&IOnlineServices::GetAuthInterface>(State);
}

void GetPrivilegesInterface(benchmark::State& State)
{
    LookThrough<&IOnlineServices::GetPrivilegesInterface>(State);
}

void GetPlainPrivileges(benchmark::State& State)
{
    FOnlineServicesCommon* Services = &GetServices();
    const size_t Before = QzBench::GetAllocationCount();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Services);
        benchmark::DoNotOptimize(Services->Get<IPrivileges>());
    }
    CountAllocationsPerIteration(State, Before);
}

class ITrivial
{
public:
    virtual ~ITrivial() = default;
    virtual bool Answer(const TCHAR* Text) const = 0;
};

// One class per object, as the registry holds one holder class per component,
// so that each call has a target of its own.
template <int Index>
class TTrivial final : public ITrivial
{
public:
    [[gnu::noinline]] bool Answer(const TCHAR* Text) const override { return Text == nullptr; }
};

template <int... Indices>
struct TTrivialObjects
{
    std::tuple<TTrivial<Indices>...> Objects;
    ITrivial* Pointers[sizeof...(Indices)] = {&std::get<Indices>(Objects)...};
};

void VirtualCalls(benchmark::State& State)
{
    static TTrivialObjects<0, 1, 2, 3, 4, 5, 6, 7, 8> Trivial;
    const size_t NumCalls = static_cast<size_t>(State.range(0));
    const TCHAR* Text = IPrivileges::TypeName;
    for (auto _ : State)
    {
        ITrivial* const* Pointers = Trivial.Pointers;
        benchmark::DoNotOptimize(Pointers);
        for (size_t Index = 0; Index < NumCalls; ++Index)
        {
            benchmark::DoNotOptimize(Pointers[Index]->Answer(Text));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!QzBench::InitializeInRounds(argc, argv))
    {
        return 1;
    }
    benchmark::RegisterBenchmark("GetAuthInterface", GetAuthInterface);
    benchmark::RegisterBenchmark("GetPrivilegesInterface", GetPrivilegesInterface);
    benchmark::RegisterBenchmark("Get<IPrivileges>", GetPlainPrivileges);
    for (const int64 NumCalls : {3, 8, 9})
    {
        benchmark::RegisterBenchmark("VirtualCalls", VirtualCalls)->Arg(NumCalls);
    }
    FPairRatioReporter Reporter(
        std::vector<FPairRatioReporter::FPair>{{"GetAuthInterface", "VirtualCalls/3"},
                                               {"GetPrivilegesInterface", "VirtualCalls/9"},
                                               {"Get<IPrivileges>", "VirtualCalls/8"}},
        "allocs");
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
