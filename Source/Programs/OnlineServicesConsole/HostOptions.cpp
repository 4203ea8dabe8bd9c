/*
 * Turns the program's arguments into FHostOptions. ParseHostOptions resets the output to the
 * defaults, then walks the arguments from left to right, taking an option's value from the
 * argument after it and stopping at the first error. The frame rate goes through ParseFrameRate,
 * where a negative result means invalid. The default settings path is compiled in, so a build that
 * does not define it stops.
 */
#include "HostOptions.h"

#include <cmath>
#include <cwchar>

#ifndef QZ_HOST_DEFAULT_INI
#error "QZ_HOST_DEFAULT_INI must name the default settings file (set by the build)"
#endif

namespace
{
constexpr double MinFrameRate = 1.0;
constexpr double MaxFrameRate = 10000.0;

// The whole of Text as a frame rate in range, or a negative number.
double ParseFrameRate(const FString& Text)
{
    if (Text.IsEmpty())
    {
        return -1.0;
    }
    TCHAR* End = nullptr;
    const double Value = std::wcstod(*Text, &End);
    // End must reach the end of the text, so "60fps" fails at the "f". The finite test is needed
    // for NaN, which would pass both range comparisons because each is false for it.
    if (End != *Text + Text.Len() || !std::isfinite(Value) || Value < MinFrameRate || Value > MaxFrameRate)
    {
        return -1.0;
    }
    return Value;
}
} // namespace

FString GetDefaultIniPath()
{
    return FString::FromUtf8(QZ_HOST_DEFAULT_INI);
}

bool ParseHostOptions(const TArray<FString>& Args, FHostOptions& OutOptions, FString& OutError)
{
    OutOptions = FHostOptions();
    // The struct's own default leaves the path empty, so it is filled in before any --ini can
    // replace it.
    OutOptions.IniPath = GetDefaultIniPath();
    for (int32 Index = 0; Index < Args.Num(); ++Index)
    {
        const FString& Option = Args[Index];
        if (Option.Equals(TEXT("--help"), ECase::Sensitive))
        {
            // Parsing goes on after --help, so "--help --bogus" is still an error.
            OutOptions.bShowHelp = true;
            continue;
        }
        const bool bTakesValue = Option.Equals(TEXT("--ini"), ECase::Sensitive) ||
                                 Option.Equals(TEXT("--exec"), ECase::Sensitive) ||
                                 Option.Equals(TEXT("--frame-rate"), ECase::Sensitive);
        if (!bTakesValue)
        {
            OutError = FString::Printf(TEXT("Unknown option: %s"), Option);
            return false;
        }
        if (Index + 1 >= Args.Num())
        {
            OutError = FString::Printf(TEXT("Missing value for %s"), Option);
            return false;
        }
        // The next argument is taken whatever it looks like: "--exec --help" queues the console
        // line "--help". Option still refers to the argument before it.
        const FString& Value = Args[++Index];
        if (Option.Equals(TEXT("--ini"), ECase::Sensitive))
        {
            OutOptions.IniPath = Value;
        }
        else if (Option.Equals(TEXT("--exec"), ECase::Sensitive))
        {
            OutOptions.ExecLines.Add(Value);
        }
        else
        {
            OutOptions.FrameRate = ParseFrameRate(Value);
            // Valid rates start at 1, so a negative number cannot be mistaken for one.
            if (OutOptions.FrameRate < 0.0)
            {
                OutError =
                    FString::Printf(TEXT("Invalid frame rate: '%s' (a number from 1 to 10000)"), Value);
                return false;
            }
        }
    }
    return true;
}

const TCHAR* GetHostUsage()
{
    return TEXT(R"(Usage: OnlineServicesConsole [--ini PATH] [--exec LINE]... [--frame-rate HZ] [--help]
Runs one online service object and a console: one line per frame, first the --exec
lines, then standard input. The end of input quits, as "Quit" does.
  --ini PATH         main settings file (default: the repository's Config/DefaultEngine.ini)
  --exec LINE        console line to run before standard input (repeatable)
  --frame-rate HZ    frames per second, from 1 to 10000 (default 60)
  --help             print this text and exit
Exit code: 0; 1 when an automation test failed or was not found; 2 for bad options.
)");
}
