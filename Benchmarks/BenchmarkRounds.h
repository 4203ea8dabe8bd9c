// Command-line defaults for the programs whose figures are medians of rounds.
//
// InitializeInRounds passes the program's arguments to the library after
// defaults of its own: NumRounds repetitions of every benchmark, interleaved
// at random so that a figure and its baseline see the same machine load, and
// only the aggregates in the table. Flags given on the command line come later
// and so win. Returns false when the command line holds an unknown flag.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace QzBench
{
inline bool InitializeInRounds(int Argc, char** Argv, int NumRounds = 7)
{
    std::vector<std::string> Defaults = {"--benchmark_repetitions=" + std::to_string(NumRounds),
                                         "--benchmark_enable_random_interleaving=true",
                                         "--benchmark_report_aggregates_only=true"};
    std::vector<char*> Arguments;
    Arguments.push_back(Argv[0]);
    for (std::string& Default : Defaults)
    {
        Arguments.push_back(Default.data());
    }
    for (int Index = 1; Index < Argc; ++Index)
    {
        Arguments.push_back(Argv[Index]);
    }
    int Count = static_cast<int>(Arguments.size());
    Arguments.push_back(nullptr);
    benchmark::Initialize(&Count, Arguments.data());
    return !benchmark::ReportUnrecognizedArguments(Count, Arguments.data());
}
} // namespace QzBench
