// Automation tests: checks built into the program, listed and run by name from
// the console host or from a test suite.
//
// A test derives from FAutomationTestBase and answers its queries; making the
// object registers it with the process-wide FAutomationRegistry, destroying it
// unregisters it. Tests are usually static objects, so they register while the
// library that holds them loads. The registry holds plain pointers and owns no
// test; it is kept until the process ends (Core/KeptUntilExit.h), so tests in
// static storage unregister during exit in any order.
//
// A test lists one or more entries (GetTests): a beautified name, by which the
// registry lists and runs it, and a command, which becomes RunTest's Parameters.
// The registry runs an entry by clearing the test's failures, calling RunTest and
// collecting the failures that the Test* checks recorded meanwhile. An entry
// passes when RunTest returns true and no check failed.
//
// The Test* checks record their message, unchanged, as a failure when the check
// fails and return the check's result, so a test may stop at the first failure:
//   if (!TestEqual(TEXT("Verify count."), Items.Num(), 2)) return false;
// TestEqual compares integers by value across signedness and width, FString
// case-sensitively, FName as names (ignoring case), and anything else with ==.
//
// Threads: registering and unregistering are safe on any thread; running a test,
// and destroying a test while it runs, belong on the game thread. A test that
// runs another through the registry is fine; each keeps its own failures.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/String.h"

#include <concepts>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace QzAutomationDetail
{
// Integers that compare by value (std::cmp_equal): not bool, not characters.
template <typename T>
concept CInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                   !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                   !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// Text, which TestEqual compares as FString.
using FTextPointer = const TCHAR*;
using FMutableTextPointer = TCHAR*;
template <typename T>
concept CText = std::is_same_v<std::decay_t<T>, FString> || std::is_same_v<std::decay_t<T>, FTextPointer> ||
    std::is_same_v<std::decay_t<T>, FMutableTextPointer>;

template <typename A, typename B>
concept CIntegerPair = CInteger<A> && CInteger<B>;

template <typename A, typename B>
concept CEqualityComparable = requires(const A& X, const B& Y)
{
    static_cast<bool>(X == Y);
};

// Everything else, which TestEqual compares with ==.
template <typename A, typename B>
concept CComparedWithEquals = !CIntegerPair<A, B> && !CText<A> && !CText<B> && CEqualityComparable<A, B>;
} // namespace QzAutomationDetail

class FAutomationTestBase
{
public:
    // Registers the test under InName (its class-level name, such as the type's
    // name); bInComplexTask marks a test whose entries are many variants of one
    // check.
    FAutomationTestBase(const FString& InName, bool bInComplexTask);
    virtual ~FAutomationTestBase();
    FAutomationTestBase(const FAutomationTestBase&) = delete;
    FAutomationTestBase& operator=(const FAutomationTestBase&) = delete;

    const FString& GetName() const { return Name; }
    bool IsComplexTask() const { return bComplexTask; }

    // What the test answers about itself.
    virtual uint32 GetFlags() const = 0;
    virtual uint32 GetRequiredDeviceCount() const = 0;
    virtual FString GetSourceFile() const = 0;
    virtual int32 GetSourceLine() const = 0;
    virtual FString GetBeautifiedName() const = 0;
    // Adds the test's entries to both arrays, which the registry passes empty, in
    // step: entry i is OutBeautifiedNames[i] run with OutTestCommands[i] (a
    // missing command is empty).
    virtual void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const = 0;
    // Runs one entry; Parameters is the entry's command. True when it passed.
    virtual bool RunTest(const FString& Parameters) = 0;
    // Whether the test asks its runner to keep the log quiet while it runs.
    virtual bool WantsQuietLog() const = 0;

    // The checks. Each records What as a failure when the check fails and returns
    // the check's result.
    template <QzAutomationDetail::CInteger A, QzAutomationDetail::CInteger B>
    bool TestEqual(const TCHAR* What, A Actual, B Expected)
    {
        return Record(What, std::cmp_equal(Actual, Expected));
    }
    bool TestEqual(const TCHAR* What, const FString& Actual, const FString& Expected);
    bool TestEqual(const TCHAR* What, FName Actual, FName Expected);
    template <typename A, typename B>
    requires QzAutomationDetail::CComparedWithEquals<A, B>
    bool TestEqual(const TCHAR* What, const A& Actual, const B& Expected)
    {
        return Record(What, static_cast<bool>(Actual == Expected));
    }
    bool TestTrue(const TCHAR* What, bool bValue) { return Record(What, bValue); }
    bool TestNotNull(const TCHAR* What, const void* Pointer) { return Record(What, Pointer != nullptr); }

    // The failures recorded since the registry last started one of the entries.
    const TArray<FString>& GetFailures() const { return Failures; }

private:
    friend class FAutomationRegistry;

    bool Record(const TCHAR* What, bool bPassed);

    FString Name;
    bool bComplexTask;
    TArray<FString> Failures;
};

// One entry of the registry's list.
struct FAutomationTestEntry
{
    FString BeautifiedName;
    FString Command;
};

// The outcome of running one entry by name.
struct FAutomationRunResult
{
    // False when no registered test lists the name; then nothing ran.
    bool bFound = false;
    bool bPassed = false;
    // The failures the checks recorded, in order.
    TArray<FString> Failures;
};

class FAutomationRegistry
{
public:
    static FAutomationRegistry& Get();

    // Every entry of every registered test, tests in registration order, each
    // test's entries in its own order.
    TArray<FAutomationTestEntry> ListTests() const;

    // Runs the first entry (in list order) whose beautified name equals
    // BeautifiedName, ignoring case. Game thread.
    FAutomationRunResult RunTest(const FString& BeautifiedName);

private:
    friend class FAutomationTestBase;

    void Register(FAutomationTestBase& Test);
    void Unregister(FAutomationTestBase& Test);
    std::vector<FAutomationTestBase*> Snapshot() const;

    mutable std::mutex Mutex;
    std::vector<FAutomationTestBase*> Tests;
};
