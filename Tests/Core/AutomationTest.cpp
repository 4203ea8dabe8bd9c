/*
 * Tests the automation registry and the checks of the test base class. Each case builds
 * FScriptedTest objects with a name, commands and a body of its own; building one registers it and
 * leaving its scope takes it out again, so the cases do not affect each other. They run tests by
 * name through the registry and compare the verdict and the recorded failures, or call the checks
 * directly. Expectations about the list start from what was already registered.
 */
#include "Core/Automation.h"

#include "Core/SharedPointer.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A test whose entries and body the case chooses.
class FScriptedTest : public FAutomationTestBase
{
public:
    // The base class is built before the members, so the commands are counted before they are
    // moved from. More than one makes the test complex, which IsComplexTask reports.
    FScriptedTest(const TCHAR* InBeautifiedName, TArray<FString> InCommands,
                  std::function<bool(FScriptedTest&, const FString&)> InBody)
        : FAutomationTestBase(TEXT("FScriptedTest"), InCommands.Num() > 1), BeautifiedName(InBeautifiedName),
          Commands(std::move(InCommands)), Body(std::move(InBody))
    {
    }

    uint32 GetFlags() const override { return 0x2000001; }
    uint32 GetRequiredDeviceCount() const override { return 1; }
    FString GetSourceFile() const override { return FString::FromUtf8(__FILE__); }
    int32 GetSourceLine() const override { return __LINE__; }
    FString GetBeautifiedName() const override { return BeautifiedName; }
    // Fills two parallel arrays, the name and the command of an entry sharing an index. A single
    // command is listed under the plain name; with "One" and "Two" the entries are
    // "System.Core.Complex.One" and "System.Core.Complex.Two".
    void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const override
    {
        for (const FString& Command : Commands)
        {
            OutBeautifiedNames.Add(Commands.Num() > 1 ? BeautifiedName + TEXT(".") + Command
                                                      : BeautifiedName);
            OutTestCommands.Add(Command);
        }
    }
    // The body gets the test itself, so that it can call the checks and record failures on it.
    bool RunTest(const FString& Parameters) override { return Body(*this, Parameters); }
    bool WantsQuietLog() const override { return false; }

private:
    FString BeautifiedName;
    TArray<FString> Commands;
    std::function<bool(FScriptedTest&, const FString&)> Body;
};

// Keeps the registry's order, which the comparisons below rely on.
TArray<FString> ListedNames()
{
    TArray<FString> Names;
    for (const FAutomationTestEntry& Entry : FAutomationRegistry::Get().ListTests())
    {
        Names.Add(Entry.BeautifiedName);
    }
    return Names;
}

// A program lists the checks of the libraries it loads before any of its own
// (the online services module registers one as it loads), so the cases below
// compare with the list as it stood before they registered theirs.
TEST(AutomationTest, RegisteredTestIsListedRunAndUnregistered)
{
    const TArray<FString> Loaded = ListedNames();
    {
        FScriptedTest Passing(TEXT("System.Core.Passing"), {TEXT("")},
                              [](FScriptedTest& Test, const FString&)
                              { return Test.TestEqual(TEXT("Verify sum."), 1 + 1, 2); });
        FScriptedTest Failing(TEXT("System.Core.Failing"), {TEXT("")},
                              [](FScriptedTest& Test, const FString&)
                              {
                                  // 3 is not 2, so the body returns here. The second check never
                                  // runs, and its text must be absent from the failures compared
                                  // below.
                                  if (!Test.TestEqual(TEXT("Verify lobby members."), 3, 2))
                                  {
                                      return false;
                                  }
                                  return Test.TestTrue(TEXT("Never reached."), false);
                              });
        // New tests are expected after the loaded ones, in the order they were built.
        TArray<FString> Expected = Loaded;
        Expected.Append(TArray<FString>{TEXT("System.Core.Passing"), TEXT("System.Core.Failing")});
        EXPECT_EQ(ListedNames(), Expected);

        // Written in lower case on purpose: the lookup by name ignores case.
        const FAutomationRunResult Passed = FAutomationRegistry::Get().RunTest(TEXT("system.core.passing"));
        EXPECT_TRUE(Passed.bFound);
        EXPECT_TRUE(Passed.bPassed);
        EXPECT_TRUE(Passed.Failures.IsEmpty());

        const FAutomationRunResult Failed = FAutomationRegistry::Get().RunTest(TEXT("System.Core.Failing"));
        EXPECT_TRUE(Failed.bFound);
        EXPECT_FALSE(Failed.bPassed);
        EXPECT_EQ(Failed.Failures, (TArray<FString>{TEXT("Verify lobby members.")}));
    }
    // Both tests went out of scope with the block, so the list must be back to the snapshot.
    EXPECT_EQ(ListedNames(), Loaded);
    const FAutomationRunResult Gone = FAutomationRegistry::Get().RunTest(TEXT("System.Core.Passing"));
    EXPECT_FALSE(Gone.bFound);
    // A missing test also reports not passed, so a caller that looks only at bPassed does not take
    // it for a success.
    EXPECT_FALSE(Gone.bPassed);
}

TEST(AutomationTest, EachEntryRunsWithItsCommandAndStartsWithoutFailures)
{
    const int32 NumLoaded = ListedNames().Num();
    // Declared before the test, whose body holds a reference to it.
    TArray<FString> Seen;
    FScriptedTest Complex(TEXT("System.Core.Complex"), {TEXT("One"), TEXT("Two")},
                          [&Seen](FScriptedTest& Test, const FString& Parameters)
                          {
                              Seen.Add(Parameters);
                              return Test.TestTrue(TEXT("Only One passes."), Parameters == TEXT("One"));
                          });
    EXPECT_TRUE(Complex.IsComplexTask());
    const TArray<FAutomationTestEntry> Entries = FAutomationRegistry::Get().ListTests();
    // An assertion rather than an expectation: it ends the case before the indexes below could run
    // past the array.
    ASSERT_EQ(Entries.Num(), NumLoaded + 2);
    // With NumLoaded entries before it, "One" is at index NumLoaded and "Two" at NumLoaded + 1.
    EXPECT_EQ(Entries[NumLoaded + 1].BeautifiedName, FString(TEXT("System.Core.Complex.Two")));
    EXPECT_EQ(Entries[NumLoaded + 1].Command, FString(TEXT("Two")));

    // The failing entry runs first, so that the passing run after it shows whether the failures
    // were cleared.
    EXPECT_FALSE(FAutomationRegistry::Get().RunTest(TEXT("System.Core.Complex.Two")).bPassed);
    // The failure of the run before does not leak into this one.
    EXPECT_TRUE(FAutomationRegistry::Get().RunTest(TEXT("System.Core.Complex.One")).bPassed);
    // The order of the two runs, not of the list; each run called the body once, with its own
    // command.
    EXPECT_EQ(Seen, (TArray<FString>{TEXT("Two"), TEXT("One")}));
}

TEST(AutomationTest, ReturningTrueAfterAFailedCheckIsAFailure)
{
    FScriptedTest Sloppy(TEXT("System.Core.Sloppy"), {TEXT("")},
                         [](FScriptedTest& Test, const FString&)
                         {
                             // The result is dropped and the body returns true, so only the
                             // recorded failure can turn the verdict to failed.
                             Test.TestNotNull(TEXT("Verify pointer."), nullptr);
                             return true;
                         });
    const FAutomationRunResult Result = FAutomationRegistry::Get().RunTest(TEXT("System.Core.Sloppy"));
    EXPECT_FALSE(Result.bPassed);
    EXPECT_EQ(Result.Failures, (TArray<FString>{TEXT("Verify pointer.")}));
}

TEST(AutomationTest, ChecksCompareByTheirKind)
{
    // This body is never run; the object is there so that the checks can be called on it directly.
    FScriptedTest Test(TEXT("System.Core.Checks"), {TEXT("")},
                       [](FScriptedTest&, const FString&) { return true; });
    int32 Object = 0;
    int32 Other = 0;
    TSharedPtr<int32> Shared = MakeShared<int32>(1);
    struct FCase
    {
        const char* Name;
        bool bResult;
        bool bExpected;
    };
    // A braced list is evaluated from left to right, so the checks run in the order written while
    // the array is built, and the failures are recorded in that order. Comparing -1 with
    // 0xFFFFFFFF using the built-in operator would convert -1 to 4294967295 and find them equal;
    // the check has to compare the values.
    const FCase Cases[] = {
        {"equal integers of different types", Test.TestEqual(TEXT("a"), int32(5), uint64(5)), true},
        {"-1 is not the largest unsigned", Test.TestEqual(TEXT("b"), int32(-1), uint32(0xFFFFFFFFu)), false},
        {"text compares case-sensitively", Test.TestEqual(TEXT("c"), FString(TEXT("Beans")), TEXT("beans")),
         false},
        {"equal text", Test.TestEqual(TEXT("d"), FString(TEXT("Beans")), TEXT("Beans")), true},
        {"names ignore case", Test.TestEqual(TEXT("e"), FName(TEXT("SchemaName")), FName(TEXT("schemaname"))),
         true},
        {"different names", Test.TestEqual(TEXT("f"), FName(TEXT("Beans")), FName(TEXT("Waffles"))), false},
        {"same pointer", Test.TestEqual(TEXT("g"), &Object, &Object), true},
        {"different pointers", Test.TestEqual(TEXT("h"), &Object, &Other), false},
        {"shared pointers by object", Test.TestEqual(TEXT("i"), Shared, Shared), true},
        {"booleans", Test.TestEqual(TEXT("j"), true, false), false},
        {"TestTrue", Test.TestTrue(TEXT("k"), true), true},
        {"TestNotNull", Test.TestNotNull(TEXT("l"), &Object), true},
    };
    for (const FCase& Case : Cases)
    {
        // Adds the row's name to a failure message, since the expectation is the same line for
        // every row.
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Case.bResult, Case.bExpected);
    }
    // Exactly the labels of the rows that expect false: a check that passes records nothing.
    EXPECT_EQ(Test.GetFailures(), (TArray<FString>{TEXT("b"), TEXT("c"), TEXT("f"), TEXT("h"), TEXT("j")}));
}
} // namespace
