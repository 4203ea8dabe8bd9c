// A console reporter that also keeps each benchmark's time and counters, for the
// ratio lines the benchmark programs print after the table; and one that prints
// such lines for pairs of runs.
//
// Times are real time per iteration in nanoseconds, by run name (such as
// "EventBroadcast/10"). With repetitions the median is kept (for counters too);
// aggregates other than the median and runs that failed are ignored. Colours only on a terminal,
// as the library's own reporter does by default.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

class FTimeKeepingReporter : public benchmark::ConsoleReporter
{
public:
    FTimeKeepingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& Result : Runs)
        {
            const bool bMedian = Result.run_type == Run::RT_Aggregate && Result.aggregate_name == "median";
            if (Result.error_occurred || (Result.run_type == Run::RT_Aggregate && !bMedian))
            {
                continue;
            }
            const std::string Name = Result.run_name.str();
            if (bMedian || !Medians.count(Name))
            {
                Times[Name] =
                    Result.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(Result.time_unit) * 1e9;
                for (const auto& [CounterName, Value] : Result.counters)
                {
                    Counters[Name][CounterName] = Value.value;
                }
            }
            if (bMedian)
            {
                Medians.insert(Name);
            }
        }
    }

    // The time of a run in nanoseconds, or a negative value when it did not run.
    double GetTime(const std::string& Name) const
    {
        const auto Found = Times.find(Name);
        return Found == Times.end() ? -1.0 : Found->second;
    }
    const std::map<std::string, double>& GetTimes() const { return Times; }

    // The value of a run's counter (per iteration for an averaged counter), or
    // a negative value when the run or the counter is missing.
    double GetCounter(const std::string& Name, const std::string& Counter) const
    {
        const auto Run = Counters.find(Name);
        if (Run == Counters.end())
        {
            return -1.0;
        }
        const auto Found = Run->second.find(Counter);
        return Found == Run->second.end() ? -1.0 : Found->second;
    }

private:
    std::map<std::string, double> Times;
    std::map<std::string, std::map<std::string, double>> Counters;
    std::set<std::string> Medians;
};

// The console table, then one line per pair of runs: the figure's time, its
// baseline's, the ratio and, when a counter is named, the figure's value of it
// (such as "allocs", per iteration).
class FPairRatioReporter final : public FTimeKeepingReporter
{
public:
    struct FPair
    {
        std::string Figure;
        std::string Baseline;
    };

    explicit FPairRatioReporter(std::vector<FPair> InPairs, std::string InCounter = std::string())
        : Pairs(std::move(InPairs)), Counter(std::move(InCounter))
    {
    }

    void Finalize() override
    {
        FTimeKeepingReporter::Finalize();
        std::printf("\n%-24s %12s %-20s %12s %8s", "figure", "ns", "baseline", "ns", "ratio");
        if (Counter.empty())
        {
            std::printf("\n");
        }
        else
        {
            std::printf(" %14s\n", (Counter + "/iteration").c_str());
        }
        for (const FPair& Pair : Pairs)
        {
            const double Figure = GetTime(Pair.Figure);
            const double Baseline = GetTime(Pair.Baseline);
            if (Figure < 0.0 || Baseline <= 0.0)
            {
                continue;
            }
            std::printf("%-24s %12.2f %-20s %12.2f %7.2fx", Pair.Figure.c_str(), Figure,
                        Pair.Baseline.c_str(), Baseline, Figure / Baseline);
            if (Counter.empty())
            {
                std::printf("\n");
            }
            else
            {
                std::printf(" %14.1f\n", GetCounter(Pair.Figure, Counter));
            }
        }
        std::fflush(stdout);
    }

private:
    std::vector<FPair> Pairs;
    std::string Counter;
};
