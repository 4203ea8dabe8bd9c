// The core at the limits of its arguments: every count, index, length, position
// and delay, at and past the edges of its range. A bad argument either stops at
// the fatal check (the death table) or gives the result its header states (the
// other tables): never a signal, a read out of bounds, an escaping exception or
// a silently different result.
#include "Core/Array.h"
#include "Core/Hash.h"
#include "Core/Map.h"
#include "Core/String.h"
#include "Core/Ticker.h"
#include "Support/FatalCheckPattern.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace QzTest;

namespace
{
// The last term subtracts instead of adding: for Index 1 and Count INT32_MAX, Index + Count would
// overflow int32, while Num() - Index is 3 and the comparison fails as it must. The strings have
// to match the text of the checks in the core, so a reworded check needs a change here too.
constexpr const char* RemoveAtRange = "Index >= 0 && Count >= 0 && Count <= Num() - Index";
// A null Text is allowed when Count is 0; the tests below use both sides of that rule.
constexpr const char* TextRange = "Count >= 0 && (Text != nullptr || Count == 0)";

// Returns a fresh array on each call, so no case sees what another did. The values 10 to 13 can't
// be mistaken for the indices 0 to 3.
TArray<int32> MakeArray()
{
    return {10, 11, 12, 13};
}

// The suffix DeathTest in the suite name makes googletest run this suite before the ordinary ones,
// which matters because death tests start child processes.
TEST(CoreLimitsDeathTest, BadCountsAndIndicesStopAtTheFatalCheck)
{
    struct FCase
    {
        const char* Call;
        const char* Expression;
        // Held as a function so that the bad call happens inside EXPECT_DEATH and not while the
        // table is being built.
        std::function<void()> Run;
    };
    const FCase Cases[] = {
        {"TArray::RemoveAt(1, INT32_MAX)", RemoveAtRange,
         []
         {
             MakeArray().RemoveAt(1, INT32_MAX);
         }},
        {"TArray::RemoveAt(INT32_MAX, 1)", RemoveAtRange,
         []
         {
             // Num() - Index is 4 - INT32_MAX, a large negative number that still fits int32, so a
             // Count of 1 exceeds it.
             MakeArray().RemoveAt(INT32_MAX, 1);
         }},
        {"TArray::RemoveAt(-1, 2)", RemoveAtRange,
         []
         {
             // Index >= 0 is the term that stops this one: 4 - (-1) is 5, and a Count of 2 would
             // pass the comparison.
             MakeArray().RemoveAt(-1, 2);
         }},
        {"TArray::RemoveAt(0, -1)", RemoveAtRange,
         []
         {
             // Here Count >= 0 does the work, since -1 <= 4 - 0 holds.
             MakeArray().RemoveAt(0, -1);
         }},
        {"TArray::RemoveAt(3, 2)", RemoveAtRange,
         []
         {
             // Starts on the last element and asks for one too many: 4 - 3 leaves 1, and Count is
             // 2.
             MakeArray().RemoveAt(3, 2);
         }},
        {"TArray::RemoveAt(4) at the end", RemoveAtRange,
         []
         {
             // No elements remain from index 4, so the count used when none is given is already
             // too large. With an explicit count of 0 the same index is accepted, as the next test
             // shows.
             MakeArray().RemoveAt(4);
         }},
        {"TArray::AddDefaulted(-1)", "Count >= 0",
         []
         {
             MakeArray().AddDefaulted(-1);
         }},
        {"TArray::AddDefaulted past INT32_MAX elements", "Count <= MaxNum - Num()",
         []
         {
             // 4 + INT32_MAX doesn't fit int32, so this check too compares Count with a difference
             // and not a sum with the limit.
             MakeArray().AddDefaulted(INT32_MAX);
         }},
        {"TArray::SetNum(-1)", "Count >= 0",
         []
         {
             MakeArray().SetNum(-1);
         }},
        {"TArray::SetNum(INT32_MIN)", "Count >= 0",
         []
         {
             MakeArray().SetNum(INT32_MIN);
         }},
        {"TArray::Insert(Item, Num() + 1)", "Index >= 0 && Index <= Num()",
         []
         {
             // The item comes first and the index second: this inserts the value 1 at index 5.
             // Index 4, equal to Num(), would be allowed and would append.
             MakeArray().Insert(1, 5);
         }},
        {"TArray::Insert(Item, -1)", "Index >= 0 && Index <= Num()",
         []
         {
             MakeArray().Insert(1, -1);
         }},
        {"TArray::operator[](INT32_MIN)", "IsValidIndex(Index)",
         []
         {
             MakeArray()[INT32_MIN] = 0;
         }},
        {"TArray<bool>::RemoveAt(1, INT32_MAX)", RemoveAtRange,
         []
         {
             // TArray<bool> has to stop with the same expression as the int32 array. Here 2 - 1
             // leaves one element to remove.
             TArray<bool>{true, false}.RemoveAt(1, INT32_MAX);
         }},
        {"FString(Text, -1)", TextRange,
         []
         {
             FString(TEXT("abc"), -1);
         }},
        {"FString(Text, INT32_MIN)", TextRange,
         []
         {
             FString(TEXT("abc"), INT32_MIN);
         }},
        {"FString(nullptr, 3)", TextRange,
         []
         {
             FString(nullptr, 3);
         }},
        {"FString::Append(Text, -1)", TextRange,
         []
         {
             FString(TEXT("abc")).Append(TEXT("d"), -1);
         }},
        {"FString::Append(nullptr, 1)", TextRange,
         []
         {
             FString(TEXT("abc")).Append(nullptr, 1);
         }},
        {"FString::operator[](Len())", "Index >= 0 && Index < Len()",
         []
         {
             // Index 3 equals Len(), so even the position just behind the text is refused. The
             // cast discards the result, which is of no use here.
             static_cast<void>(FString(TEXT("abc"))[3]);
         }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Call);
        // The call runs in a child process and has to end it with the expected text on stderr. A
        // crash without that text fails the case, and the test process itself lives on for the
        // next one.
        EXPECT_DEATH(Case.Run(), FatalCheckPattern(Case.Expression));
    }
}

TEST(CoreLimitsTest, ArrayCountsAtTheirEdgesGiveTheStatedResult)
{
    struct FCase
    {
        const char* Call;
        // Takes the array by reference, so the loop can compare what the call left behind; two
        // cases also check the returned index inside the lambda.
        std::function<void(TArray<int32>&)> Run;
        TArray<int32> Expected;
    };
    // AddDefaulted returns the old Num(): adding two to four elements gives 4, the index of the
    // first new one, and the new elements are 0. Adding none gives 4 as well, which is then not a
    // valid index.
    const FCase Cases[] = {
        {"RemoveAt(Num(), 0) removes nothing", [](TArray<int32>& A) { A.RemoveAt(4, 0); }, {10, 11, 12, 13}},
        {"RemoveAt(1, Num() - 1) removes the rest", [](TArray<int32>& A) { A.RemoveAt(1, 3); }, {10}},
        {"AddDefaulted(0) adds nothing and answers Num()",
         [](TArray<int32>& A) { EXPECT_EQ(A.AddDefaulted(0), 4); },
         {10, 11, 12, 13}},
        {"AddDefaulted(2) answers the first new index",
         [](TArray<int32>& A) { EXPECT_EQ(A.AddDefaulted(2), 4); },
         {10, 11, 12, 13, 0, 0}},
        {"SetNum(0) empties", [](TArray<int32>& A) { A.SetNum(0); }, {}},
        {"Reserve(-1) does nothing", [](TArray<int32>& A) { A.Reserve(-1); }, {10, 11, 12, 13}},
        {"Reserve(INT32_MIN) does nothing", [](TArray<int32>& A) { A.Reserve(INT32_MIN); }, {10, 11, 12, 13}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Call);
        TArray<int32> Array = MakeArray();
        // Read before the call, to show afterwards that a call without effect didn't reallocate
        // either.
        const int32 Capacity = Array.Max();
        Case.Run(Array);
        EXPECT_EQ(Array, Case.Expected);
        // Four elements remain in the cases that change nothing, among them both negative Reserve
        // calls. The cases that add or remove elements are left out, as their capacity isn't fixed
        // here.
        if (Array.Num() == 4)
        {
            EXPECT_EQ(Array.Max(), Capacity);
        }
    }

    // A negative Reserve is ignored by strings, maps and sets too, and what they hold stays
    // readable.
    FString Text(TEXT("abc"));
    Text.Reserve(-1);
    EXPECT_EQ(Text, FString(TEXT("abc")));
    TMap<int32, int32> Map{{1, 2}};
    Map.Reserve(-1);
    TSet<int32> Set{1};
    Set.Reserve(INT32_MIN);
    EXPECT_EQ(Map.FindRef(1), 2);
    EXPECT_TRUE(Set.Contains(1));
    // The accepted side of TextRange: a null pointer with Count 0 is an empty text, and appending
    // it changes nothing.
    EXPECT_EQ(FString(nullptr, 0), FString());
    EXPECT_EQ(FString(TEXT("abc")).Append(nullptr, 0), FString(TEXT("abc")));
}

TEST(CoreLimitsTest, TextRangesAreClippedWithoutOverflow)
{
    struct FCase
    {
        const char* Call;
        // Computed while the table is built, before the loop sets its trace.
        FString Actual;
        const TCHAR* Expected;
    };
    const FString Text(TEXT("abcdef"));
    // Mid takes the part of the requested range that lies inside the text. Mid(-2, 4) covers
    // positions -2 to 1, so 0 and 1 remain: "ab", not "abcd". Mid(INT32_MIN, INT32_MAX) ends
    // before position 0 and is empty. In Mid(4, INT32_MAX) start plus count would overflow, yet
    // "ef" is expected. Find treats a start before the text as 0 and finds nothing from beyond its
    // end; its index is printed so that it fits the same column.
    const FCase Cases[] = {
        {"Mid(-1, INT32_MIN)", Text.Mid(-1, INT32_MIN), TEXT("")},
        {"Mid(INT32_MIN, INT32_MIN)", Text.Mid(INT32_MIN, INT32_MIN), TEXT("")},
        {"Mid(0, -1)", Text.Mid(0, -1), TEXT("")},
        {"Mid(2, -3)", Text.Mid(2, -3), TEXT("")},
        {"Mid(INT32_MIN, INT32_MAX)", Text.Mid(INT32_MIN, INT32_MAX), TEXT("")},
        {"Mid(-2, 4) clips at the front", Text.Mid(-2, 4), TEXT("ab")},
        {"Mid(INT32_MAX, INT32_MAX)", Text.Mid(INT32_MAX, INT32_MAX), TEXT("")},
        {"Mid(4, INT32_MAX) clips at the end", Text.Mid(4, INT32_MAX), TEXT("ef")},
        {"Mid(6)", Text.Mid(6), TEXT("")},
        {"Mid(2)", Text.Mid(2), TEXT("cdef")},
        {"Left(-1)", Text.Left(-1), TEXT("")},
        {"Left(INT32_MAX)", Text.Left(INT32_MAX), TEXT("abcdef")},
        {"RightChop(-3)", Text.RightChop(-3), TEXT("abcdef")},
        {"RightChop(INT32_MAX)", Text.RightChop(INT32_MAX), TEXT("")},
        {"Find from INT32_MAX", FString::Printf(TEXT("%d"), Text.Find(TEXT("a"), ECase::Ignore, INT32_MAX)),
         TEXT("-1")},
        {"Find from INT32_MIN", FString::Printf(TEXT("%d"), Text.Find(TEXT("c"), ECase::Ignore, INT32_MIN)),
         TEXT("2")},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Call);
        // Compared with case, because plain == on FString ignores it and would take "AB" for "ab".
        EXPECT_TRUE(Case.Actual.Equals(Case.Expected, ECase::Sensitive)) << Case.Actual.ToUtf8();
    }
}

TEST(CoreLimitsTest, KeysThatCompareEqualHashAlike)
{
    // 0.0 == -0.0 holds although their sign bits differ, so a hash of the raw bits would put equal
    // keys in different places.
    EXPECT_EQ(GetTypeHash(0.0), GetTypeHash(-0.0));
    EXPECT_EQ(GetTypeHash(0.0f), GetTypeHash(-0.0f));
    // Guards against getting equal zero hashes by dropping the sign from all values.
    EXPECT_NE(GetTypeHash(1.0), GetTypeHash(-1.0));

    TSet<double> Doubles;
    Doubles.Add(0.0);
    Doubles.Add(-0.0);
    EXPECT_EQ(Doubles.Num(), 1);
    EXPECT_TRUE(Doubles.Contains(-0.0));
    TMap<float, int32> Floats;
    Floats.Add(-0.0f, 1);
    // The equal key is found and its value replaced, so one entry remains and it holds 2.
    Floats.Add(0.0f, 2);
    EXPECT_EQ(Floats.Num(), 1);
    EXPECT_EQ(Floats.FindRef(-0.0f), 2);
}

TEST(CoreLimitsTest, TickerDelaysAndDeltasOutsideTheirRange)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    struct FCase
    {
        const char* Call;
        float Delay;
        std::vector<float> Deltas;
        // The indices, counted from 0, of the Tick calls during which the callback ran.
        std::vector<int32> ExpectedTicks;
        // The DeltaTime of each firing.
        std::vector<float> ExpectedDeltas;
    };
    // With delay 1 and deltas NaN, 0.5, 0.5, 1, the clock stands at 0, 0.5, 1 and 2, so the ticker
    // fires at indices 2 and 3. The callback gets the delta of the current tick, not the time
    // since it last ran: 0.5 at index 2, although 1 has passed. In the -100 case the clock stays
    // at 0.5 for that tick and reaches 1 at index 2.
    const FCase Cases[] = {
        {"AddTicker with a NaN delay fires at the next tick", NaN, {0.0f, 0.0f}, {0, 1}, {0.0f, 0.0f}},
        {"AddTicker with an infinite delay never comes due", Infinity, {1e30f, 1e30f}, {}, {}},
        {"Tick(NaN) counts as 0, and the clock goes on", 1.0f, {NaN, 0.5f, 0.5f, 1.0f}, {2, 3}, {0.5f, 1.0f}},
        {"Tick(-100) does not wind the clock back", 1.0f, {0.5f, -100.0f, 0.5f}, {2}, {0.5f}},
        {"Tick(infinity) counts as 0, and delays still count", 1.0f, {Infinity, 0.5f, 0.5f}, {2}, {0.5f}},
        {"a repeating delay-0 ticker gets 0 for a NaN tick",
         0.0f,
         {NaN, -1.0f, 0.25f},
         {0, 1, 2},
         {0.0f, 0.0f, 0.25f}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Call);
        // A new ticker for each case, so neither clock nor callbacks carry over.
        FTSTicker Ticker;
        std::vector<int32> FiredTicks;
        std::vector<float> FiredDeltas;
        int32 TickIndex = 0;
        Ticker.AddTicker(TEXT("Recorder"), Case.Delay,
                         [&](float DeltaTime)
                         {
                             FiredTicks.push_back(TickIndex);
                             FiredDeltas.push_back(DeltaTime);
                             // True keeps the ticker registered; the cases that expect several
                             // firings depend on it.
                             return true;
                         });
        for (const float Delta : Case.Deltas)
        {
            Ticker.Tick(Delta);
            // Raised after Tick, so the callback records the index of the tick it runs in.
            ++TickIndex;
        }
        EXPECT_EQ(FiredTicks, Case.ExpectedTicks);
        // Exact comparison works because 0.25, 0.5 and 1 have exact binary forms. A NaN that
        // reached the callback would fail here, as NaN equals nothing.
        EXPECT_EQ(FiredDeltas, Case.ExpectedDeltas);
    }
}

// Has an 8-bit underlying type, so that the %x case below must print two digits.
enum class ESmall : int8
{
    MinusOne = -1,
};

TEST(CoreLimitsTest, PrintfPrintsIntegersByTheirOwnWidthAndTakesStarArguments)
{
    struct FCase
    {
        const char* Call;
        FString Actual;
        const TCHAR* Expected;
    };
    // The argument's type sets the width and signedness: int16 -1 prints ffff, %lx doesn't widen
    // an int32, and an unsigned value stays unsigned under %d. The modifiers h and hh do narrow an
    // int32, so 255 under %hhd becomes -1. A star takes its number from the argument before the
    // value; a negative width means left-justified, a negative precision means none, hence six
    // decimals. INT32_MIN has no positive int32 counterpart, so that case looks at the first three
    // characters only. The clipped width is trimmed away, which leaves its limit open.
    const FCase Cases[] = {
        {"%x of int32 -1", FString::Printf(TEXT("%x"), int32(-1)), TEXT("ffffffff")},
        {"%X of int32 -1", FString::Printf(TEXT("%X"), int32(-1)), TEXT("FFFFFFFF")},
        {"%o of int32 -1", FString::Printf(TEXT("%o"), int32(-1)), TEXT("37777777777")},
        {"%u of int32 -1", FString::Printf(TEXT("%u"), int32(-1)), TEXT("4294967295")},
        {"%u of int64 -1", FString::Printf(TEXT("%u"), int64(-1)), TEXT("18446744073709551615")},
        {"%x of int16 -1", FString::Printf(TEXT("%x"), int16(-1)), TEXT("ffff")},
        {"%x of an int8 enumeration -1", FString::Printf(TEXT("%x"), ESmall::MinusOne), TEXT("ff")},
        {"%lx of int32 -1 keeps the int32 width", FString::Printf(TEXT("%lx"), int32(-1)), TEXT("ffffffff")},
        {"%hhx of int32 -1 narrows as C does", FString::Printf(TEXT("%hhx"), int32(-1)), TEXT("ff")},
        {"%hu of int32 -1 narrows as C does", FString::Printf(TEXT("%hu"), int32(-1)), TEXT("65535")},
        {"%d of int32 -1", FString::Printf(TEXT("%d"), int32(-1)), TEXT("-1")},
        {"%hhd of int32 255 narrows as C does", FString::Printf(TEXT("%hhd"), int32(255)), TEXT("-1")},
        {"%d of UINT64_MAX", FString::Printf(TEXT("%d"), UINT64_MAX), TEXT("18446744073709551615")},
        {"%i of UINT32_MAX", FString::Printf(TEXT("%i"), UINT32_MAX), TEXT("4294967295")},
        {"%hhd of uint8 255 stays unsigned", FString::Printf(TEXT("%hhd"), uint8(255)), TEXT("255")},
        {"%s of UINT64_MAX", FString::Printf(TEXT("%s"), UINT64_MAX), TEXT("18446744073709551615")},
        {"%*d of 5, 42", FString::Printf(TEXT("%*d"), 5, 42), TEXT("   42")},
        {"%-*d of 5, 42", FString::Printf(TEXT("%-*d|"), 5, 42), TEXT("42   |")},
        {"%*d of -5, 42 left-justifies", FString::Printf(TEXT("%*d|"), -5, 42), TEXT("42   |")},
        {"%*d of INT32_MIN, 1", FString::Printf(TEXT("%*d|"), INT32_MIN, 1).Left(3), TEXT("1  ")},
        {"%.*f of 2, 1.5", FString::Printf(TEXT("%.*f"), 2, 1.5), TEXT("1.50")},
        {"%.*f of -1, 1.5: no precision", FString::Printf(TEXT("%.*f"), -1, 1.5), TEXT("1.500000")},
        {"%*.*s of 4, 2, text", FString::Printf(TEXT("[%*.*s]"), 4, 2, TEXT("abc")), TEXT("[  ab]")},
        {"%*d of 3, 7 then %d of 8", FString::Printf(TEXT("%*d,%d"), 3, 7, 8), TEXT("  7,8")},
        {"%*d with only the width prints as written", FString::Printf(TEXT("%*d"), 5), TEXT("%*d")},
        {"%*d without arguments prints as written", FString::Printf(TEXT("%*d")), TEXT("%*d")},
        {"a huge width is clipped", FString::Printf(TEXT("%99999999999d"), 1).TrimStartAndEnd(), TEXT("1")},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Call);
        EXPECT_TRUE(Case.Actual.Equals(Case.Expected, ECase::Sensitive)) << Case.Actual.ToUtf8();
    }
}
} // namespace
