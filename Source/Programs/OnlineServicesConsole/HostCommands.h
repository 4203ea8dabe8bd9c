// FHostCommands: the console host's own console words.
//
//   Quit, Exit                   ask the host to end after this frame
//   Automation List              print the name of every registered automation test
//   Automation RunTest NAME      run one test through the automation registry
//   Help                         list the host's words and the service object's forms
//
// "Automation RunTest" prints "Test passed: NAME" or "Test failed: NAME" and then
// each failure message of the run. A run that fails, or a name that no test
// answers to, marks the session as failed for good; the host then exits with 1.
//
// While the object exists it is on the console chain (FSelfRegisteringExec) and
// answers lines that start with one of its words; everything else passes on.
// Game thread only.
#pragma once

#include "Core/Exec.h"

class FHostCommands final : public FSelfRegisteringExec
{
public:
    bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) override;

    bool IsQuitRequested() const { return bQuitRequested; }
    // True once an automation test run has failed or named no test.
    bool HasFailedTest() const { return bFailedTest; }

private:
    void ListTests(FOutputDevice& Ar) const;
    void RunTest(const TCHAR* Cmd, FOutputDevice& Ar);
    static void PrintHelp(FOutputDevice& Ar);

    bool bQuitRequested = false;
    bool bFailedTest = false;
};
