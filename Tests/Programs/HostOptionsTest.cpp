/*
 * Feeds argument lists to ParseHostOptions and checks either the filled options or the exact error
 * text. Accepted lists are compared field by field, with the default settings path standing in
 * where a case gives none. Rejected lists must return false and explain why in the error string.
 * Each case starts from new options and a new error string, so nothing carries over between
 * parses.
 */
#include "HostOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
// The list holds options only, without a program name in front: an empty list is a valid command
// line that means all defaults.
TArray<FString> ToArgs(const std::vector<const TCHAR*>& Args)
{
    TArray<FString> Result;
    for (const TCHAR* Arg : Args)
    {
        Result.Add(FString(Arg));
    }
    return Result;
}

TEST(HostOptionsTest, DefaultsNameTheRepositorySettingsFile)
{
    FHostOptions Options;
    FString Error;
    ASSERT_TRUE(ParseHostOptions({}, Options, Error));

    EXPECT_EQ(Options.IniPath, GetDefaultIniPath());
    EXPECT_TRUE(Options.IniPath.EndsWith(TEXT("/Config/DefaultEngine.ini"), ECase::Sensitive));
    // Goes beyond the path's spelling: the file has to exist on the machine that runs the test.
    EXPECT_TRUE(std::filesystem::is_regular_file(Options.IniPath.ToUtf8()));
    EXPECT_TRUE(Options.ExecLines.IsEmpty());
    EXPECT_EQ(Options.FrameRate, 60.0);
    EXPECT_FALSE(Options.bShowHelp);
}

TEST(HostOptionsTest, ValidOptions)
{
    struct FCase
    {
        const char* Name;
        std::vector<const TCHAR*> Args;
        const TCHAR* IniPath; // null: the default
        std::vector<const TCHAR*> ExecLines;
        double FrameRate;
        bool bShowHelp;
    };
    // When an option is repeated, the last value wins. The row with rates 1 and 10000 therefore
    // checks both inclusive limits for acceptance, but only 10000 is left to compare. The argument
    // after --exec is taken as it is, so "--help" there becomes a line to run and bShowHelp stays
    // false.
    const FCase Cases[] = {
        {"ini", {TEXT("--ini"), TEXT("Local.ini")}, TEXT("Local.ini"), {}, 60.0, false},
        {"later ini wins",
         {TEXT("--ini"), TEXT("A.ini"), TEXT("--ini"), TEXT("B.ini")},
         TEXT("B.ini"),
         {},
         60.0,
         false},
        {"exec lines keep their order and blanks",
         {TEXT("--exec"), TEXT("OnlineServices List"), TEXT("--exec"), TEXT("Quit")},
         nullptr,
         {TEXT("OnlineServices List"), TEXT("Quit")},
         60.0,
         false},
        {"exec line that looks like an option",
         {TEXT("--exec"), TEXT("--help")},
         nullptr,
         {TEXT("--help")},
         60.0,
         false},
        {"frame rate", {TEXT("--frame-rate"), TEXT("120")}, nullptr, {}, 120.0, false},
        {"fractional frame rate", {TEXT("--frame-rate"), TEXT("2.5")}, nullptr, {}, 2.5, false},
        {"lowest and highest frame rate",
         {TEXT("--frame-rate"), TEXT("1"), TEXT("--frame-rate"), TEXT("10000")},
         nullptr,
         {},
         10000.0,
         false},
        {"help among others",
         {TEXT("--exec"), TEXT("Quit"), TEXT("--help")},
         nullptr,
         {TEXT("Quit")},
         60.0,
         true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FHostOptions Options;
        FString Error;
        // Stops the whole test on a rejected list, since the comparisons below would otherwise
        // read options that were not fully parsed.
        ASSERT_TRUE(ParseHostOptions(ToArgs(Case.Args), Options, Error)) << Error.ToUtf8();

        EXPECT_EQ(Options.IniPath, Case.IniPath ? FString(Case.IniPath) : GetDefaultIniPath());
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(Options.ExecLines.Num(), static_cast<int32>(Case.ExecLines.size()));
        for (int32 Index = 0; Index < Options.ExecLines.Num(); ++Index)
        {
            // Compared with case, so an exec line whose letters were changed on the way would
            // fail.
            EXPECT_TRUE(Options.ExecLines[Index].Equals(Case.ExecLines[Index], ECase::Sensitive));
        }
        EXPECT_EQ(Options.FrameRate, Case.FrameRate);
        EXPECT_EQ(Options.bShowHelp, Case.bShowHelp);
    }
}

TEST(HostOptionsTest, BadOptionsGiveTheirMessage)
{
    struct FCase
    {
        std::vector<const TCHAR*> Args;
        const TCHAR* Error;
    };
    // Option names are matched with case and need both dashes, and a bare word is no option. A
    // valid earlier option does not excuse a later one without its value. In the rate rows, "60x"
    // shows that the whole text must be a number. "nan" needs its own row because comparisons such
    // as nan < 1 and nan > 10000 are both false, so a check written that way would let it through.
    const FCase Cases[] = {
        {{TEXT("--bogus")}, TEXT("Unknown option: --bogus")},
        {{TEXT("-ini"), TEXT("A.ini")}, TEXT("Unknown option: -ini")},
        {{TEXT("--INI"), TEXT("A.ini")}, TEXT("Unknown option: --INI")},
        {{TEXT("Quit")}, TEXT("Unknown option: Quit")},
        {{TEXT("--exec"), TEXT("Quit"), TEXT("--ini")}, TEXT("Missing value for --ini")},
        {{TEXT("--exec")}, TEXT("Missing value for --exec")},
        {{TEXT("--frame-rate")}, TEXT("Missing value for --frame-rate")},
        {{TEXT("--frame-rate"), TEXT("abc")}, TEXT("Invalid frame rate: 'abc' (a number from 1 to 10000)")},
        {{TEXT("--frame-rate"), TEXT("")}, TEXT("Invalid frame rate: '' (a number from 1 to 10000)")},
        {{TEXT("--frame-rate"), TEXT("60x")}, TEXT("Invalid frame rate: '60x' (a number from 1 to 10000)")},
        {{TEXT("--frame-rate"), TEXT("0")}, TEXT("Invalid frame rate: '0' (a number from 1 to 10000)")},
        {{TEXT("--frame-rate"), TEXT("-5")}, TEXT("Invalid frame rate: '-5' (a number from 1 to 10000)")},
        {{TEXT("--frame-rate"), TEXT("0.5")}, TEXT("Invalid frame rate: '0.5' (a number from 1 to 10000)")},
        {{TEXT("--frame-rate"), TEXT("10001")},
         TEXT("Invalid frame rate: '10001' (a number from 1 to 10000)")},
        {{TEXT("--frame-rate"), TEXT("inf")}, TEXT("Invalid frame rate: 'inf' (a number from 1 to 10000)")},
        {{TEXT("--frame-rate"), TEXT("nan")}, TEXT("Invalid frame rate: 'nan' (a number from 1 to 10000)")},
    };
    for (const FCase& Case : Cases)
    {
        const FString Expected(Case.Error);
        // The rows have no name, so the expected message labels a failing one.
        SCOPED_TRACE(Expected.ToUtf8());
        FHostOptions Options;
        FString Error;
        EXPECT_FALSE(ParseHostOptions(ToArgs(Case.Args), Options, Error));
        EXPECT_TRUE(Error.Equals(Expected, ECase::Sensitive)) << Error.ToUtf8();
    }
}
} // namespace
