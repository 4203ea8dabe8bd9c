// The cost of the queues, each figure beside a baseline measured in the same
// run:
//   - IdleFrame: one Tick of a service object with seven registered components
//     and empty queues, beside eight virtual calls through a base pointer to
//     trivial overrides (the service object's Tick and the seven components');
//   - QueuedChain: one operation with a three-step GameThread chain, from
//     Enqueue to completion (Enqueue, then the parallel queue's Tick runs the
//     whole chain and the last step completes the operation), beside the same
//     three callables called directly plus completing the operation.
// Operations are made ahead, in batches, outside the timed region; a batch
// gets a fresh service object, since the parallel queue keeps every operation
// it started. After the usual table the program prints each figure as a ratio
// to its baseline.
#include "Core/SharedPointer.h"
#include "Core/Ticker.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineServicesCommon.h"
#include "Support/TestServices.h"

#include "BenchmarkTimes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
using namespace QZ::Online;

// --- IdleFrame ---------------------------------------------------------------

class IIdle
{
public:
    static constexpr const TCHAR* TypeName = TEXT("class QzBench::IIdle");

protected:
    ~IIdle() = default;
};

// A component that keeps every default: its Tick does nothing.
class FIdleComponent : public TOnlineComponent<IIdle>
{
public:
    FIdleComponent(FOnlineServicesCommon& InServices, const FString& InConfigName)
        : TOnlineComponent(InConfigName, InServices)
    {
    }
};

constexpr int32 NumComponents = 7;

void IdleFrame(benchmark::State& State)
{
    auto Services = QzTest::FTestServices::Make(TEXT("Bench"),
                                                [](QzTest::FTestServices& Self)
                                                {
                                                    for (int32 Index = 0; Index < NumComponents; ++Index)
                                                    {
                                                        Self.AddComponent<FIdleComponent>(
                                                            Self, FString::Printf(TEXT("Idle%d"), Index));
                                                    }
                                                });
    Services->Init();
    FTSTickerObjectBase* Ticker = Services.Get();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Ticker);
        benchmark::DoNotOptimize(Ticker->Tick(0.016f));
    }
}

class ITickable
{
public:
    virtual ~ITickable() = default;
    virtual bool Tick(float DeltaSeconds) = 0;
};

class FTrivialTickable final : public ITickable
{
public:
    [[gnu::noinline]] bool Tick(float) override { return true; }
};

void EightVirtualCalls(benchmark::State& State)
{
    FTrivialTickable Objects[NumComponents + 1];
    ITickable* Pointers[NumComponents + 1];
    for (int32 Index = 0; Index <= NumComponents; ++Index)
    {
        Pointers[Index] = &Objects[Index];
    }
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Pointers);
        for (ITickable* Pointer : Pointers)
        {
            benchmark::DoNotOptimize(Pointer->Tick(0.016f));
        }
    }
}

// --- QueuedChain -------------------------------------------------------------

struct FBenchOp
{
    static constexpr const TCHAR* Name = TEXT("Bench");
    struct Params
    {
    };
    struct Result
    {
        int32 Value = 0;
    };
};
using FBenchAsyncOp = TOnlineAsyncOp<FBenchOp>;

// The three step callables, shared by the figure and its baseline.
struct FSteps
{
    static void First(FBenchAsyncOp&) { benchmark::ClobberMemory(); }
    static void Second(FBenchAsyncOp&) { benchmark::ClobberMemory(); }
    static void Last(FBenchAsyncOp& Op) { Op.SetResult(FBenchOp::Result{3}); }
};

// Operations made ahead of their use, with a service object of their own.
class FOpBatch
{
public:
    static constexpr size_t Size = 256;

    explicit FOpBatch(bool bInWithChain) : bWithChain(bInWithChain) { Refill(); }

    // The next operation; refills (outside the timed region) when used up.
    FBenchAsyncOp& Next(benchmark::State& State)
    {
        if (Index == Ops.size())
        {
            State.PauseTiming();
            Refill();
            State.ResumeTiming();
        }
        return *Ops[Index++];
    }

    FOnlineAsyncOpQueueParallel& GetParallelQueue() { return Services->GetParallelQueue(); }

private:
    void Refill()
    {
        Ops.clear();
        Services.Reset();
        Services = QzTest::FTestServices::Make(TEXT("Bench"));
        Ops.reserve(Size);
        for (size_t Made = 0; Made < Size; ++Made)
        {
            TSharedRef<FBenchAsyncOp> Op = Services->GetOp<FBenchOp>(FBenchOp::Params{}, {});
            if (bWithChain)
            {
                Op->Then(&FSteps::First, EOnlineAsyncExecutionPolicy::GameThread)
                    .Then(&FSteps::Second, EOnlineAsyncExecutionPolicy::GameThread)
                    .Then(&FSteps::Last, EOnlineAsyncExecutionPolicy::GameThread);
            }
            Ops.push_back(Op);
        }
        Index = 0;
    }

    bool bWithChain;
    TSharedPtr<QzTest::FTestServices> Services;
    std::vector<TSharedRef<FBenchAsyncOp>> Ops;
    size_t Index = 0;
};

void QueuedChain(benchmark::State& State)
{
    FOpBatch Batch(true);
    for (auto _ : State)
    {
        FBenchAsyncOp& Op = Batch.Next(State);
        Op.Enqueue(Batch.GetParallelQueue());
        Batch.GetParallelQueue().Tick(0.016f);
    }
}

void DirectCalls(benchmark::State& State)
{
    FOpBatch Batch(false);
    for (auto _ : State)
    {
        FBenchAsyncOp& Op = Batch.Next(State);
        FSteps::First(Op);
        FSteps::Second(Op);
        FSteps::Last(Op);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RegisterBenchmark("EightVirtualCalls", EightVirtualCalls);
    benchmark::RegisterBenchmark("IdleFrame", IdleFrame);
    benchmark::RegisterBenchmark("DirectCalls", DirectCalls);
    benchmark::RegisterBenchmark("QueuedChain", QueuedChain);
    FPairRatioReporter Reporter(std::vector<FPairRatioReporter::FPair>{{"IdleFrame", "EightVirtualCalls"},
                                                                       {"QueuedChain", "DirectCalls"}});
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
