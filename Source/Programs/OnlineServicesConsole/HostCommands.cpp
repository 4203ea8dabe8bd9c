/*
 * Matches a console line against the host's own words and answers it, or returns false so that the
 * line passes on. A match moves Cmd past the word, so the nested checks and RunTest read only what
 * follows it. Quitting and a failed test do nothing at once: they set flags that the frame loop
 * and the exit code read later, and nothing here clears them.
 */
#include "HostCommands.h"

#include "Core/Automation.h"
#include "Core/OutputDevice.h"
#include "Core/Parse.h"

bool FHostCommands::Exec(UWorld* /*World*/, const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (FParse::Command(Cmd, TEXT("Quit")) || FParse::Command(Cmd, TEXT("Exit")))
    {
        bQuitRequested = true;
        return true;
    }
    if (FParse::Command(Cmd, TEXT("Help")))
    {
        PrintHelp(Ar);
        return true;
    }
    if (FParse::Command(Cmd, TEXT("Automation")))
    {
        // For "Automation RunTest X" the outer match leaves "RunTest X" and the inner one leaves
        // "X", which RunTest reads as the name.
        if (FParse::Command(Cmd, TEXT("List")))
        {
            ListTests(Ar);
        }
        else if (FParse::Command(Cmd, TEXT("RunTest")))
        {
            RunTest(Cmd, Ar);
        }
        else
        {
            Ar.Log(TEXT("Usage: Automation List | Automation RunTest NAME"));
        }
        // Handled even when the second word is wrong: the usage line is the answer, and no other
        // object on the chain sees the line.
        return true;
    }
    return false;
}

void FHostCommands::ListTests(FOutputDevice& Ar) const
{
    for (const FAutomationTestEntry& Entry : FAutomationRegistry::Get().ListTests())
    {
        Ar.Log(Entry.BeautifiedName);
    }
}

void FHostCommands::RunTest(const TCHAR* Cmd, FOutputDevice& Ar)
{
    FString Name;
    // A missing or empty name is answered with the usage and leaves bFailedTest as it was, unlike
    // a name that no test has.
    if (!FParse::Token(Cmd, Name, false) || Name.IsEmpty())
    {
        Ar.Log(TEXT("Usage: Automation RunTest NAME"));
        return;
    }
    const FAutomationRunResult Result = FAutomationRegistry::Get().RunTest(Name);
    if (!Result.bFound)
    {
        // A script that asks for a test expects it to run: a missing one fails.
        Ar.Logf(TEXT("No automation test named: %s (\"Automation List\" lists them)"), Name);
        bFailedTest = true;
        return;
    }
    Ar.Logf(Result.bPassed ? TEXT("Test passed: %s") : TEXT("Test failed: %s"), Name);
    for (const FString& Failure : Result.Failures)
    {
        Ar.Log(Failure);
    }
    if (!Result.bPassed)
    {
        // Only ever set, so a later passing run does not undo an earlier failure.
        bFailedTest = true;
    }
}

void FHostCommands::PrintHelp(FOutputDevice& Ar)
{
    static const TCHAR* const Lines[] = {
        TEXT("Quit | Exit                                   end the session"),
        TEXT("Automation List                               list the automation tests"),
        TEXT("Automation RunTest NAME                       run one automation test"),
        TEXT("Help                                          this list"),
        TEXT("OnlineServices List                           list the service objects: <index>: <name>"),
        TEXT("OnlineServices Index=N <Component> HELP       list a component's commands"),
        TEXT("OnlineServices Index=N <Component> <Command> <arguments>   run a component's command"),
    };
    for (const TCHAR* Line : Lines)
    {
        Ar.Log(Line);
    }
}
