// Cost of broadcasting an event, beside a plain handler loop.
//
// Each figure broadcasts one payload, by constant reference, to 1 and to 10
// handlers through a TOnlineEvent over its storage. The baseline, measured in
// the same run, calls the same handlers from a std::vector of std::function.
// After the usual table the program prints each event figure as a ratio to its
// baseline.
#include "Online/OnlineEvent.h"

#include "BenchmarkTimes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace QZ::Online;

struct FPayload
{
    int64 Value = 1;
};
using FSignature = void(const FPayload&);

// The work every handler does, in both variants: add the payload to its own sum.
struct FSumHandler
{
    int64* Sum;
    void operator()(const FPayload& Payload) const
    {
        *Sum += Payload.Value;
        benchmark::DoNotOptimize(*Sum);
    }
};

class FEventOwner
{
public:
    TOnlineEvent<FSignature> OnChanged() { return TOnlineEvent<FSignature>(&Changed); }
    void Raise(const FPayload& Payload) { Changed->Broadcast(Payload); }

private:
    TSharedRef<TOnlineEventStorage<FSignature>> Changed = MakeOnlineEventStorage<FSignature>();
};

void BroadcastEvent(benchmark::State& State, int32 NumHandlers)
{
    FEventOwner Owner;
    std::vector<int64> Sums(static_cast<size_t>(NumHandlers));
    std::vector<FOnlineEventSubscription> Subscriptions;
    for (int64& Sum : Sums)
    {
        Subscriptions.push_back(Owner.OnChanged().Add(FSumHandler{&Sum}));
    }
    FPayload Payload;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Payload);
        Owner.Raise(Payload);
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * NumHandlers);
}

void CallFunctionVector(benchmark::State& State, int32 NumHandlers)
{
    std::vector<int64> Sums(static_cast<size_t>(NumHandlers));
    std::vector<std::function<void(const FPayload&)>> Handlers;
    for (int64& Sum : Sums)
    {
        Handlers.push_back(FSumHandler{&Sum});
    }
    FPayload Payload;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Payload);
        for (const std::function<void(const FPayload&)>& Handler : Handlers)
        {
            Handler(Payload);
        }
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * NumHandlers);
}

struct FPair
{
    int32 NumHandlers;
    std::string Event;
    std::string Baseline;
};

// The console table, then one line per pair: event time, baseline time, ratio.
class FRatioReporter final : public FTimeKeepingReporter
{
public:
    explicit FRatioReporter(std::vector<FPair> InPairs) : Pairs(std::move(InPairs)) {}

    void Finalize() override
    {
        FTimeKeepingReporter::Finalize();
        std::printf("\n%-10s %18s %21s %8s\n", "handlers", "event ns/broadcast", "baseline ns/broadcast",
                    "ratio");
        for (const FPair& Pair : Pairs)
        {
            const double Event = GetTime(Pair.Event);
            const double Baseline = GetTime(Pair.Baseline);
            if (Event < 0.0 || Baseline <= 0.0)
            {
                continue;
            }
            std::printf("%-10d %18.2f %21.2f %7.2fx\n", Pair.NumHandlers, Event, Baseline, Event / Baseline);
        }
        std::fflush(stdout);
    }

private:
    std::vector<FPair> Pairs;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    std::vector<FPair> Pairs;
    for (const int32 NumHandlers : {1, 10})
    {
        FPair Pair{NumHandlers, "EventBroadcast/" + std::to_string(NumHandlers),
                   "FunctionVectorBaseline/" + std::to_string(NumHandlers)};
        benchmark::RegisterBenchmark(Pair.Baseline.c_str(), CallFunctionVector, NumHandlers);
        benchmark::RegisterBenchmark(Pair.Event.c_str(), BroadcastEvent, NumHandlers);
        Pairs.push_back(std::move(Pair));
    }
    FRatioReporter Reporter(std::move(Pairs));
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
