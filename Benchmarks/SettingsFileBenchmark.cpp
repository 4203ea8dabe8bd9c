// The cost of reading a settings file into the settings cache (FConfigCache),
// in memory and in time, for three files:
//   - Small: the repository's Config/DefaultEngine.ini, a typical small file;
//   - ManyKeys: about 50 MB of sections of short keys with short values
//     ("Setting17=4711"), every key its own;
//   - LongLists: about 50 MB of sections holding a few long lists
//     ("+Item=a1b2c3d4").
// For each file, Load/<file> reads it from disk into a fresh cache and reports
// the heap bytes the cache holds afterwards and the most it held while reading,
// both per byte of the file; its baseline, ReadBytes/<file>, reads the same file
// into one string (about one byte held per byte, and the time the disk read
// alone takes). Heap bytes are counted by this program's own operator new,
// block sizes as the allocator rounds them. After the usual table the program
// prints each file's figures beside its baseline.
#include "Core/Config.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef QZ_BENCH_DEFAULT_INI
#error "QZ_BENCH_DEFAULT_INI must name the repository's settings file (set by the build)"
#endif

// Counting allocator, for this program only: the bytes live now and the most
// live since the last reset.
namespace
{
std::atomic<size_t> GLiveBytes{0};
std::atomic<size_t> GPeakBytes{0};

void* CountedAllocate(size_t Size)
{
    void* Memory = std::malloc(Size == 0 ? 1 : Size);
    if (!Memory)
    {
        throw std::bad_alloc();
    }
    const size_t Live = GLiveBytes.fetch_add(malloc_usable_size(Memory), std::memory_order_relaxed) +
                        malloc_usable_size(Memory);
    size_t Peak = GPeakBytes.load(std::memory_order_relaxed);
    while (Live > Peak && !GPeakBytes.compare_exchange_weak(Peak, Live, std::memory_order_relaxed))
    {
    }
    return Memory;
}

void CountedFree(void* Memory)
{
    if (Memory)
    {
        GLiveBytes.fetch_sub(malloc_usable_size(Memory), std::memory_order_relaxed);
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
constexpr size_t LargeFileBytes = 50u * 1000u * 1000u;

struct FSettingsFile
{
    std::string Name;
    std::string Path;
    size_t Bytes = 0;
};

std::string MakeManyKeys()
{
    std::string Text;
    Text.reserve(LargeFileBytes + 64);
    for (int Section = 0; Text.size() < LargeFileBytes; ++Section)
    {
        Text += "[OnlineServices.Bench.Section" + std::to_string(Section) + "]\n";
        for (int Key = 0; Key < 100; ++Key)
        {
            Text +=
                "Setting" + std::to_string(Key) + "=" + std::to_string((Section * 7 + Key) % 10000) + "\n";
        }
    }
    return Text;
}

std::string MakeLongLists()
{
    static const char Digits[] = "0123456789abcdef";
    std::string Text;
    Text.reserve(LargeFileBytes + 64);
    for (int Section = 0; Text.size() < LargeFileBytes; ++Section)
    {
        Text += "[OnlineServices.Bench.Lists" + std::to_string(Section) + "]\n";
        for (int Value = 0; Value < 100000; ++Value)
        {
            std::string Item = "+Item=";
            for (int Shift = 0; Shift < 32; Shift += 4)
            {
                Item += Digits[(static_cast<unsigned>(Value) * 2654435761u >> Shift) & 15u];
            }
            Text += Item + "\n";
        }
    }
    return Text;
}

std::vector<FSettingsFile>& GetFiles()
{
    static std::vector<FSettingsFile> Files;
    return Files;
}

void WriteFiles(const std::filesystem::path& Folder)
{
    std::vector<FSettingsFile>& Files = GetFiles();
    Files.push_back({"Small", QZ_BENCH_DEFAULT_INI, std::filesystem::file_size(QZ_BENCH_DEFAULT_INI)});
    const std::pair<const char*, std::string> Generated[] = {{"ManyKeys", MakeManyKeys()},
                                                             {"LongLists", MakeLongLists()}};
    for (const auto& [Name, Text] : Generated)
    {
        const std::string Path = (Folder / (std::string(Name) + ".ini")).string();
        std::ofstream(Path, std::ios::binary) << Text;
        Files.push_back({Name, Path, Text.size()});
    }
}

void SetPerByteCounters(benchmark::State& State, const FSettingsFile& File, size_t Held, size_t Peak)
{
    State.counters["held_per_byte"] = static_cast<double>(Held) / static_cast<double>(File.Bytes);
    State.counters["peak_per_byte"] = static_cast<double>(Peak) / static_cast<double>(File.Bytes);
    State.counters["file_bytes"] = static_cast<double>(File.Bytes);
}

void LoadIntoCache(benchmark::State& State, const FSettingsFile* File)
{
    const FString Path = FString::FromUtf8(File->Path);
    size_t Held = 0;
    size_t Peak = 0;
    for (auto _ : State)
    {
        FConfigCache Cache;
        const size_t Before = GLiveBytes.load(std::memory_order_relaxed);
        GPeakBytes.store(Before, std::memory_order_relaxed);
        benchmark::DoNotOptimize(Cache.Reload(Path));
        Held = GLiveBytes.load(std::memory_order_relaxed) - Before;
        Peak = GPeakBytes.load(std::memory_order_relaxed) - Before;
        State.PauseTiming();
        Cache.Forget(Path);
        State.ResumeTiming();
    }
    SetPerByteCounters(State, *File, Held, Peak);
}

void ReadBytes(benchmark::State& State, const FSettingsFile* File)
{
    size_t Held = 0;
    size_t Peak = 0;
    for (auto _ : State)
    {
        const size_t Before = GLiveBytes.load(std::memory_order_relaxed);
        GPeakBytes.store(Before, std::memory_order_relaxed);
        std::string Bytes;
        {
            std::ifstream Stream(File->Path, std::ios::binary);
            Bytes.resize(File->Bytes);
            Stream.read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        }
        benchmark::DoNotOptimize(Bytes.data());
        Held = GLiveBytes.load(std::memory_order_relaxed) - Before;
        Peak = GPeakBytes.load(std::memory_order_relaxed) - Before;
    }
    SetPerByteCounters(State, *File, Held, Peak);
}

struct FFigures
{
    double Nanoseconds = -1.0;
    double HeldPerByte = 0.0;
    double PeakPerByte = 0.0;
};

// The console table, then one line per file: the cache's figures beside the
// plain read's.
class FSettingsReporter final : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, as the library's own reporter does by default.
    FSettingsReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& Result : Runs)
        {
            if (Result.run_type == Run::RT_Aggregate)
            {
                continue;
            }
            const auto Held = Result.counters.find("held_per_byte");
            const auto Peak = Result.counters.find("peak_per_byte");
            if (Result.error_occurred || Held == Result.counters.end() || Peak == Result.counters.end())
            {
                continue;
            }
            // By the name given at registration, without the iteration count.
            FFigures& Each = Figures[Result.run_name.function_name];
            Each.Nanoseconds =
                Result.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(Result.time_unit) * 1e9;
            Each.HeldPerByte = Held->second.value;
            Each.PeakPerByte = Peak->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-10s %12s %9s %9s %11s %11s %7s\n", "file", "bytes", "held/B", "peak/B", "load ms",
                    "read ms", "ratio");
        for (const FSettingsFile& File : GetFiles())
        {
            const auto Load = Figures.find("Load/" + File.Name);
            const auto Read = Figures.find("ReadBytes/" + File.Name);
            if (Load == Figures.end() || Read == Figures.end() || Read->second.Nanoseconds <= 0.0)
            {
                continue;
            }
            std::printf("%-10s %12zu %9.2f %9.2f %11.3f %11.3f %6.1fx\n", File.Name.c_str(), File.Bytes,
                        Load->second.HeldPerByte, Load->second.PeakPerByte, Load->second.Nanoseconds / 1e6,
                        Read->second.Nanoseconds / 1e6, Load->second.Nanoseconds / Read->second.Nanoseconds);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, FFigures> Figures;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("QzSettingsFileBenchmark-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    WriteFiles(Folder);
    for (const FSettingsFile& File : GetFiles())
    {
        const bool bLarge = File.Bytes > 1000000;
        benchmark::RegisterBenchmark(("ReadBytes/" + File.Name).c_str(), ReadBytes, &File)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(bLarge ? 3 : 2000);
        benchmark::RegisterBenchmark(("Load/" + File.Name).c_str(), LoadIntoCache, &File)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(bLarge ? 3 : 2000);
    }
    FSettingsReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder);
    return 0;
}
