// The console host's command-line options.
//
//   --ini PATH         the main settings file (default: the repository's
//                      Config/DefaultEngine.ini, found from any working directory)
//   --exec LINE        a console line to run before standard input; repeatable,
//                      one line per frame in the order given
//   --frame-rate HZ    frames per second, from 1 to 10000 (default 60)
//   --help             print the usage and exit
//
// Each option and its value are separate arguments. Parsing keeps no state and
// touches nothing outside its arguments.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

struct FHostOptions
{
    FString IniPath;
    TArray<FString> ExecLines;
    double FrameRate = 60.0;
    bool bShowHelp = false;
};

// The settings file the host reads when no --ini is given.
FString GetDefaultIniPath();

// Reads Args (the program's arguments without its name) into OutOptions, which
// starts from the defaults. A later --ini or --frame-rate replaces an earlier
// one. False, with OutError set to a one-line message, for an unknown option, a
// missing value or a frame rate out of range; OutOptions is then unspecified.
bool ParseHostOptions(const TArray<FString>& Args, FHostOptions& OutOptions, FString& OutError);

// The usage text printed by --help, several lines ending in a line break.
const TCHAR* GetHostUsage();
