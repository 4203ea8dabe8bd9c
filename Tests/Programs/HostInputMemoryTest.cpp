// The built console host fed standard input through a pipe far faster than it
// runs lines (one per frame): its memory stays bounded, every line runs once
// and in order, and the end of input still quits.
#include "InputLineReader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// What `timeout` answers when the host had to be stopped.
constexpr int TimedOutExitCode = 124;

struct FHostRun
{
    int ExitCode = -1;
    // The host's peak resident memory, as the system kept it for the process.
    long PeakKiB = 0;
    std::vector<std::string> Lines;
};

// The environment for the host. Under AddressSanitizer, freed blocks wait in a
// quarantine (256 MB by default) before they are reused; a small one keeps it
// out of the figure, which is about the host's own memory.
std::vector<std::string> MakeEnvironment()
{
    std::vector<std::string> Environment;
    std::string SanitizerOptions = "ASAN_OPTIONS=";
    for (char** Entry = environ; *Entry; ++Entry)
    {
        const std::string Text = *Entry;
        if (Text.rfind("ASAN_OPTIONS=", 0) == 0)
        {
            SanitizerOptions = Text + ":";
        }
        else
        {
            Environment.push_back(Text);
        }
    }
    Environment.push_back(SanitizerOptions + "quarantine_size_mb=4");
    return Environment;
}

std::string LineName(int32 Index)
{
    char Name[32];
    std::snprintf(Name, sizeof(Name), "Line%06d", Index);
    return Name;
}

// Line Index of the input: about 32 KiB; the host trims the padding, so each
// line answers with a short line of its own.
std::string MakeLine(int32 Index)
{
    return LineName(Index) + std::string(32 * 1024, ' ') + "\n";
}

std::vector<std::string> MakeExpectedLines(int32 Count)
{
    std::vector<std::string> Lines;
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Lines.push_back("Unknown command: " + LineName(Index));
    }
    return Lines;
}

// Runs the host at 2000 frames a second and writes Count lines to its standard
// input through a pipe, as fast as the pipe takes them, then closes the pipe.
// The host reads lines several times faster than it runs them.
//
// A process started from this one counts this one's memory at the start among
// its own peak (it begins as a copy), so the input is made as it is written,
// never held whole.
FHostRun RunHostOnPipe(int32 Count)
{
    std::string OutputPath = testing::TempDir() + "HostInputMemoryXXXXXX";
    const int Output = mkstemp(OutputPath.data());
    int Pipe[2] = {-1, -1};
    EXPECT_GE(Output, 0);
    EXPECT_EQ(pipe2(Pipe, O_CLOEXEC), 0);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Output, STDERR_FILENO);
    std::vector<std::string> Args = {"timeout", "60", QZ_CONSOLE_HOST_PATH, "--frame-rate", "2000"};
    std::vector<std::string> Environment = MakeEnvironment();
    std::vector<char*> Argv;
    for (std::string& Arg : Args)
    {
        Argv.push_back(Arg.data());
    }
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    for (std::string& Entry : Environment)
    {
        Envp.push_back(Entry.data());
    }
    Envp.push_back(nullptr);

    FHostRun Run;
    pid_t Child = -1;
    const int Spawned = posix_spawnp(&Child, "timeout", &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    close(Pipe[0]);
    close(Output);
    EXPECT_EQ(Spawned, 0);
    if (Spawned == 0)
    {
        // A host that ends early makes the write fail rather than stop this process.
        const auto PreviousHandler = std::signal(SIGPIPE, SIG_IGN);
        bool bWriting = true;
        for (int32 Index = 0; Index < Count && bWriting; ++Index)
        {
            const std::string Line = MakeLine(Index);
            for (size_t Done = 0; Done < Line.size() && bWriting;)
            {
                const ssize_t Written = write(Pipe[1], Line.data() + Done, Line.size() - Done);
                bWriting = Written > 0;
                Done += bWriting ? static_cast<size_t>(Written) : 0;
            }
        }
        EXPECT_TRUE(bWriting) << "the host stopped reading its input";
        close(Pipe[1]);
        std::signal(SIGPIPE, PreviousHandler);

        // The usage of a child counts the children it waited for: the host.
        int Status = 0;
        rusage Usage = {};
        EXPECT_EQ(wait4(Child, &Status, 0, &Usage), Child);
        Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        Run.PeakKiB = Usage.ru_maxrss;
    }
    else
    {
        close(Pipe[1]);
    }

    std::ifstream File(OutputPath, std::ios::binary);
    for (std::string Line; std::getline(File, Line);)
    {
        Run.Lines.push_back(Line);
    }
    std::remove(OutputPath.c_str());
    return Run;
}

TEST(HostInputMemoryTest, FastInputKeepsMemoryBoundedAndRunsEveryLineInOrder)
{
    // A session of a few lines first: its peak is what the host needs anyway.
    const int32 FewLines = 2 * FInputLineReader::MaxQueuedLines;
    const FHostRun Few = RunHostOnPipe(FewLines);
    ASSERT_NE(Few.ExitCode, TimedOutExitCode);
    EXPECT_EQ(Few.ExitCode, 0);
    EXPECT_TRUE(Few.Lines == MakeExpectedLines(FewLines));

    // 50 times the queue: 25 MiB of input, which the host would hold up to four
    // times over (as wide text) if it queued whatever it read.
    const int32 ManyLines = 50 * FInputLineReader::MaxQueuedLines;
    const FHostRun Many = RunHostOnPipe(ManyLines);
    ASSERT_NE(Many.ExitCode, TimedOutExitCode);
    EXPECT_EQ(Many.ExitCode, 0);
    EXPECT_EQ(Many.Lines.size(), static_cast<size_t>(ManyLines));
    EXPECT_TRUE(Many.Lines == MakeExpectedLines(ManyLines));

    // The bound: at most 32 MiB more than the session of a few lines.
    constexpr long BoundKiB = 32 * 1024;
    EXPECT_GT(Few.PeakKiB, 0);
    EXPECT_LE(Many.PeakKiB, Few.PeakKiB + BoundKiB)
        << "peak " << Many.PeakKiB << " KiB against " << Few.PeakKiB << " KiB for a few lines";
}
} // namespace
