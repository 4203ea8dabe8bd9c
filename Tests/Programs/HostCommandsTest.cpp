/*
 * Checks how typed console lines become commands, output and the flags that a host reads
 * afterwards, namely a failed test and a requested quit. Some cases call Exec directly on a fresh
 * command object, while others go through RunConsoleLine, which finds the live command objects by
 * itself. The fixture supplies scripted automation tests with known outcomes, and a console
 * capture collects what each line prints for comparison as UTF-8. Registration order matters,
 * because the list case expects the scripted tests at the end of the registry in the order they
 * are declared.
 */
#include "HostCommands.h"
#include "ConsoleLine.h"

#include "Core/Automation.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A registered automation test whose body the case chooses.
class FScriptedTest final : public FAutomationTestBase
{
public:
    // The body receives the test object itself, so a case can record errors through TestTrue and
    // TestEqual as well as choose the returned value.
    FScriptedTest(const TCHAR* InBeautifiedName, std::function<bool(FScriptedTest&)> InBody)
        : FAutomationTestBase(TEXT("FScriptedTest"), false), BeautifiedName(InBeautifiedName),
          Body(std::move(InBody))
    {
    }

    uint32 GetFlags() const override { return 0; }
    uint32 GetRequiredDeviceCount() const override { return 1; }
    FString GetSourceFile() const override { return FString::FromUtf8(__FILE__); }
    int32 GetSourceLine() const override { return __LINE__; }
    FString GetBeautifiedName() const override { return BeautifiedName; }
    // Offers a single entry with an empty command, which is why RunTest can ignore its parameter.
    void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const override
    {
        OutBeautifiedNames.Add(BeautifiedName);
        OutTestCommands.Add(FString());
    }
    bool RunTest(const FString&) override { return Body(*this); }
    bool WantsQuietLog() const override { return false; }

private:
    FString BeautifiedName;
    std::function<bool(FScriptedTest&)> Body;
};

std::vector<std::string> ToUtf8(const std::vector<FString>& Lines)
{
    std::vector<std::string> Result;
    for (const FString& Line : Lines)
    {
        Result.push_back(Line.ToUtf8());
    }
    return Result;
}

// No command object is passed in. The line reaches whichever FHostCommands is alive, so callers
// inspect their own object's flags afterwards. The capture is new for each call, so lines from
// earlier calls do not mix in.
std::vector<std::string> RunLine(const TCHAR* Line)
{
    QzTest::FConsoleCapture Console;
    RunConsoleLine(FString(Line), Console);
    return ToUtf8(Console.Lines);
}

class HostCommandsTest : public testing::Test
{
protected:
    // Receives the lines sent through RunLine. Cases that call Exec on an object of their own
    // leave its flags alone.
    FHostCommands Commands;
    FScriptedTest Passing{TEXT("Host.Passing"), [](FScriptedTest& Test)
                          {
                              return Test.TestEqual(TEXT("Verify sum."), 1 + 1, 2);
                          }};
    // Returns true although both checks fail: recorded errors alone must be enough to fail the
    // run, and both are printed in the order they were made.
    FScriptedTest Failing{TEXT("Host.Failing"), [](FScriptedTest& Test)
                          {
                              Test.TestTrue(TEXT("Verify first."), false);
                              Test.TestEqual(TEXT("Verify second."), 1, 2);
                              return true;
                          }};
    // The opposite case: no error is recorded, so the false result alone must fail the run, and
    // only the "Test failed" line is printed.
    FScriptedTest FailingSilently{TEXT("Host.FailingSilently"), [](FScriptedTest&)
                                  {
                                      return false;
                                  }};
};

TEST_F(HostCommandsTest, RunTestReportsTheOutcome)
{
    struct FCase
    {
        const TCHAR* Line;
        std::vector<std::string> Output;
        bool bFailed;
    };
    // The second row shows that command words and test names match without regard to case, and
    // that the reply repeats the name as typed. An unknown test name counts as a failure, while a
    // missing name or subcommand prints usage and leaves the flag clear.
    const FCase Cases[] = {
        {TEXT("Automation RunTest Host.Passing"), {"Test passed: Host.Passing"}, false},
        {TEXT("automation runtest host.passing"), {"Test passed: host.passing"}, false},
        {TEXT("Automation RunTest Host.Failing"),
         {"Test failed: Host.Failing", "Verify first.", "Verify second."},
         true},
        {TEXT("Automation RunTest Host.FailingSilently"), {"Test failed: Host.FailingSilently"}, true},
        {TEXT("Automation RunTest No.Such.Test"),
         {"No automation test named: No.Such.Test (\"Automation List\" lists them)"},
         true},
        {TEXT("Automation RunTest"), {"Usage: Automation RunTest NAME"}, false},
        {TEXT("Automation"), {"Usage: Automation List | Automation RunTest NAME"}, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Line).ToUtf8());
        // A new object for each row, because the failure flag stays set once a test has failed and
        // would spill into later rows.
        FHostCommands Fresh;
        QzTest::FConsoleCapture Console;
        // True means that the line was recognised, not that the test passed: usage replies and
        // unknown test names return it too.
        EXPECT_TRUE(Fresh.Exec(nullptr, Case.Line, Console));
        EXPECT_EQ(ToUtf8(Console.Lines), Case.Output);
        EXPECT_EQ(Fresh.HasFailedTest(), Case.bFailed);
        EXPECT_FALSE(Fresh.IsQuitRequested());
    }
}

// The passing run comes second on purpose: it must not clear the flag, or a session's last test
// would hide earlier failures.
TEST_F(HostCommandsTest, AFailedRunStaysFailedAfterLaterPasses)
{
    RunLine(TEXT("Automation RunTest Host.Failing"));
    RunLine(TEXT("Automation RunTest Host.Passing"));

    EXPECT_TRUE(Commands.HasFailedTest());
}

TEST_F(HostCommandsTest, ListPrintsEveryRegisteredTestInOrder)
{
    std::vector<std::string> Expected;
    for (const FAutomationTestEntry& Entry : FAutomationRegistry::Get().ListTests())
    {
        Expected.push_back(Entry.BeautifiedName.ToUtf8());
    }
    const std::vector<std::string> Ours = {"Host.Passing", "Host.Failing", "Host.FailingSilently"};
    // Guards the iterator arithmetic below: with fewer than three entries, end() - 3 would point
    // before the start of the vector.
    ASSERT_GE(Expected.size(), Ours.size());
    EXPECT_EQ(std::vector<std::string>(Expected.end() - 3, Expected.end()), Ours);

    EXPECT_EQ(RunLine(TEXT("Automation List")), Expected);
}

TEST_F(HostCommandsTest, QuitWords)
{
    for (const TCHAR* Line : {TEXT("Quit"), TEXT("exit")})
    {
        SCOPED_TRACE(FString(Line).ToUtf8());
        FHostCommands Fresh;
        QzTest::FConsoleCapture Console;
        EXPECT_TRUE(Fresh.Exec(nullptr, Line, Console));
        EXPECT_TRUE(Fresh.IsQuitRequested());
        EXPECT_TRUE(Console.Lines.empty());
    }
    // Exec was called on the local objects only, so a quit request is shown to belong to one
    // object and not to be shared.
    EXPECT_FALSE(Commands.IsQuitRequested());
}

TEST(ConsoleLineTest, LinesNobodyHandlesAndLinesNotRun)
{
    // No service object exists here; a host word object is on the chain.
    FHostCommands Commands;
    struct FCase
    {
        const TCHAR* Line;
        std::vector<std::string> Output;
    };
    // Blanks are trimmed at both ends but kept inside, so "  Frobnicate  now " is reported as
    // "Frobnicate  now". "Quitter" shows that a command word must match whole, not just by its
    // beginning.
    const FCase Cases[] = {
        {TEXT(""), {}},
        {TEXT("  \t "), {}},
        {TEXT("Frobnicate"), {"Unknown command: Frobnicate"}},
        {TEXT("  Frobnicate  now "), {"Unknown command: Frobnicate  now"}},
        {TEXT("Quitter"), {"Unknown command: Quitter"}},
        {TEXT("OnlineServices Index=0 Auth HELP"), {"Unknown command: OnlineServices Index=0 Auth HELP"}},
        // With no service object, nothing answers "List".
        {TEXT("OnlineServices List"), {"Unknown command: OnlineServices List"}},
        {TEXT("Automation RunTest \"Host Test"), {"Unterminated quote in: Automation RunTest \"Host Test"}},
        {TEXT("Quit \""), {"Unterminated quote in: Quit \""}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Line).ToUtf8());
        EXPECT_EQ(RunLine(Case.Line), Case.Output);
    }
    // Shows that the lines with an open quote were not run: otherwise the Quit line would have set
    // the first flag and the RunTest line, naming no known test, the second.
    EXPECT_FALSE(Commands.IsQuitRequested());
    EXPECT_FALSE(Commands.HasFailedTest());
}

TEST(ConsoleLineTest, UnterminatedQuotes)
{
    struct FCase
    {
        const TCHAR* Line;
        bool bUnterminated;
    };
    // Each row is a C++ literal, so read it unescaped. In Op "a\" the backslash escapes the second
    // quote and the string stays open. In Op "a\\" b the two backslashes pair up, so the next
    // quote closes it.
    const FCase Cases[] = {
        {TEXT("No quotes"), false},
        {TEXT("Op Name=\"a b\""), false},
        {TEXT("Op \"\""), false},
        {TEXT("Op \"a b"), true},
        {TEXT("Op \"a\" \"b"), true},
        // Inside quotes \" is an escaped quote and \\ an escaped backslash.
        {TEXT("Op \"say \\\"hi\\\"\""), false},
        {TEXT("Op \"a\\\""), true},
        {TEXT("Op \"a\\\\\" b"), false},
        // Outside quotes a backslash is a plain character.
        {TEXT("Op a\\\"b"), true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Line).ToUtf8());
        EXPECT_EQ(HasUnterminatedQuote(FString(Case.Line)), Case.bUnterminated);
    }
}
} // namespace
