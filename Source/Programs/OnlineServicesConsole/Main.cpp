// The console host: stands in for the engine's process. It runs one service
// object and feeds it console lines, one per frame (see HostSession.h).
#include "Core/Array.h"
#include "Core/String.h"
#include "Core/Threading.h"
#include "HostOptions.h"
#include "HostSession.h"

#include <cstdio>

namespace
{
void Print(std::FILE* Stream, const FString& Text)
{
    const std::string Bytes = Text.ToUtf8();
    std::fwrite(Bytes.data(), 1, Bytes.size(), Stream);
    std::fflush(Stream);
}
} // namespace

int main(int argc, char** argv)
{
    SetGameThreadToCurrent();

    TArray<FString> Args;
    for (int Index = 1; Index < argc; ++Index)
    {
        Args.Add(FString::FromUtf8(argv[Index]));
    }
    FHostOptions Options;
    FString Error;
    if (!ParseHostOptions(Args, Options, Error))
    {
        Print(stderr, Error + TEXT("\nRun with --help for the options.\n"));
        return 2;
    }
    if (Options.bShowHelp)
    {
        Print(stdout, FString(GetHostUsage()));
        return 0;
    }
    return RunHostSession(Options);
}
