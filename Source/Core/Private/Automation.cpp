/*
 * Tests add themselves to one process-wide registry on construction and remove themselves on
 * destruction; the registry holds plain pointers and owns nothing. Listing and running both work
 * on a copy of that list and ask each test anew for its names and commands, paired by index.
 * Checks made while a test runs collect their failures in the test, and the run copies them into
 * its result.
 */
#include "Core/Automation.h"

#include "Core/KeptUntilExit.h"

#include <algorithm>

FAutomationTestBase::FAutomationTestBase(const FString& InName, bool bInComplexTask)
    : Name(InName), bComplexTask(bInComplexTask)
{
    // Only the address is stored here, as the derived part of the object is not constructed yet.
    FAutomationRegistry::Get().Register(*this);
}

FAutomationTestBase::~FAutomationTestBase()
{
    FAutomationRegistry::Get().Unregister(*this);
}

bool FAutomationTestBase::TestEqual(const TCHAR* What, const FString& Actual, const FString& Expected)
{
    return Record(What, Actual.Equals(Expected, ECase::Sensitive));
}

bool FAutomationTestBase::TestEqual(const TCHAR* What, FName Actual, FName Expected)
{
    return Record(What, Actual == Expected);
}

bool FAutomationTestBase::Record(const TCHAR* What, bool bPassed)
{
    if (!bPassed)
    {
        Failures.Add(FString(What));
    }
    return bPassed;
}

FAutomationRegistry& FAutomationRegistry::Get()
{
    // Kept until the process ends: tests in static storage unregister during exit.
    static TKeptUntilExit<FAutomationRegistry> Registry;
    return *Registry;
}

void FAutomationRegistry::Register(FAutomationTestBase& Test)
{
    std::lock_guard Lock(Mutex);
    Tests.push_back(&Test);
}

void FAutomationRegistry::Unregister(FAutomationTestBase& Test)
{
    std::lock_guard Lock(Mutex);
    Tests.erase(std::remove(Tests.begin(), Tests.end(), &Test), Tests.end());
}

// Copying lets the mutex go before test code runs, so a test may register or unregister others
// without deadlock. The copy does not keep tests alive.
std::vector<FAutomationTestBase*> FAutomationRegistry::Snapshot() const
{
    std::lock_guard Lock(Mutex);
    return Tests;
}

TArray<FAutomationTestEntry> FAutomationRegistry::ListTests() const
{
    TArray<FAutomationTestEntry> Entries;
    TArray<FString> Names;
    TArray<FString> Commands;
    for (const FAutomationTestBase* Test : Snapshot())
    {
        Names.Reset();
        Commands.Reset();
        Test->GetTests(Names, Commands);
        for (int32 Index = 0; Index < Names.Num(); ++Index)
        {
            // With names A and B but one command, B gets an empty command.
            Entries.Add(
                FAutomationTestEntry{Names[Index], Index < Commands.Num() ? Commands[Index] : FString()});
        }
    }
    return Entries;
}

FAutomationRunResult FAutomationRegistry::RunTest(const FString& BeautifiedName)
{
    FAutomationRunResult Result;
    TArray<FString> Names;
    TArray<FString> Commands;
    for (FAutomationTestBase* Test : Snapshot())
    {
        Names.Reset();
        Commands.Reset();
        Test->GetTests(Names, Commands);
        const int32 Index = Names.Find(BeautifiedName);
        if (Index == NoIndex)
        {
            continue;
        }
        const FString Command = Index < Commands.Num() ? Commands[Index] : FString();
        // Drops failures left by an earlier run of the same object.
        Test->Failures.Reset();
        const bool bReturned = Test->RunTest(Command);
        Result.bFound = true;
        Result.Failures = Test->Failures;
        Result.bPassed = bReturned && Result.Failures.IsEmpty();
        // If several tests share a name, the first registered one runs.
        return Result;
    }
    return Result;
}
