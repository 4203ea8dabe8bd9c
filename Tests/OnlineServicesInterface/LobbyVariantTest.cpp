/*
 * Checks how FLobbyVariant compares, how LexFromString chooses an alternative for a text, and how
 * LexToString writes a value. The first three tests walk a table of cases, and the last repeats
 * the trip through text for doubles under a locale with a decimal comma. Failure messages go
 * through Describe, which itself calls LexToString, so a fault in the writer also shows up in the
 * messages of the other tests.
 */
#include "Online/LobbyVariant.h"

#include "Support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using namespace QZ::Online;

// Puts the alternative's name before the text, because the text alone is ambiguous: int64 1 gives
// "Int64(1)" and the string "1" gives "String(1)".
std::string Describe(const FLobbyVariant& Value)
{
    // Indexed by the numeric value of GetType(), so the names must stay in the order of that enum;
    // an alternative without a name here would read past the array.
    static const char* const TypeNames[] = {"String", "Int64", "Double", "Bool"};
    return std::string(TypeNames[static_cast<int32>(Value.GetType())]) + "(" + LexToString(Value).ToUtf8() +
           ")";
}

TEST(LobbyVariantTest, EqualOnlyWithTheSameAlternativeAndValue)
{
    struct FCase
    {
        FLobbyVariant A;
        FLobbyVariant B;
        bool bEqual;
    };
    // Narrower arguments are widened before they are compared: int32 5 equals int64 5, and 0.5f
    // equals 0.5 because 0.5 is exact in both float and double. A value such as 0.1f would not
    // equal 0.1.
    const FCase Cases[] = {
        {FLobbyVariant(), FLobbyVariant(TEXT("")), true},
        {FLobbyVariant(TEXT("Attribute1")), FLobbyVariant(FString(TEXT("Attribute1"))), true},
        {FLobbyVariant(TEXT("Attribute1")), FLobbyVariant(TEXT("attribute1")), false},
        {FLobbyVariant(int32(5)), FLobbyVariant(int64(5)), true},
        {FLobbyVariant(int64(5)), FLobbyVariant(int64(6)), false},
        {FLobbyVariant(int64(1)), FLobbyVariant(1.0), false},
        {FLobbyVariant(int64(1)), FLobbyVariant(true), false},
        {FLobbyVariant(int64(1)), FLobbyVariant(TEXT("1")), false},
        {FLobbyVariant(0.5), FLobbyVariant(0.5f), true},
        {FLobbyVariant(0.5), FLobbyVariant(0.25), false},
        {FLobbyVariant(false), FLobbyVariant(false), true},
        {FLobbyVariant(false), FLobbyVariant(true), false},
        {FLobbyVariant(false), FLobbyVariant(int64(0)), false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Describe(Case.A) + " vs " + Describe(Case.B));
        EXPECT_EQ(Case.A == Case.B, Case.bEqual);
        // Compared in both orders, so that an operator that treats its two sides differently
        // fails.
        EXPECT_EQ(Case.B == Case.A, Case.bEqual);
    }
}

TEST(LobbyVariantTest, ReaderPicksTheAlternativeFromTheWholeText)
{
    constexpr int64 Max = std::numeric_limits<int64>::max();
    constexpr int64 Min = std::numeric_limits<int64>::min();
    struct FCase
    {
        const TCHAR* Text;
        FLobbyVariant Expected;
    };
    // The integer cases sit on the limits of int64: one above Max stays a string and does not turn
    // into a rounded double. Spaces around a number also keep the text a string.
    const FCase Cases[] = {
        {TEXT("42"), FLobbyVariant(int64(42))},
        {TEXT("-7"), FLobbyVariant(int64(-7))},
        {TEXT("+5"), FLobbyVariant(int64(5))},
        {TEXT("9223372036854775807"), FLobbyVariant(Max)},
        {TEXT("-9223372036854775808"), FLobbyVariant(Min)},
        {TEXT("9223372036854775808"), FLobbyVariant(TEXT("9223372036854775808"))},
        {TEXT("1.5"), FLobbyVariant(1.5)},
        {TEXT("-0.25"), FLobbyVariant(-0.25)},
        {TEXT("1e3"), FLobbyVariant(1000.0)},
        {TEXT(".5"), FLobbyVariant(0.5)},
        {TEXT("5."), FLobbyVariant(5.0)},
        {TEXT("1e"), FLobbyVariant(TEXT("1e"))},
        {TEXT("."), FLobbyVariant(TEXT("."))},
        {TEXT("true"), FLobbyVariant(true)},
        {TEXT("FALSE"), FLobbyVariant(false)},
        {TEXT("truex"), FLobbyVariant(TEXT("truex"))},
        {TEXT(" 42"), FLobbyVariant(TEXT(" 42"))},
        {TEXT("42 "), FLobbyVariant(TEXT("42 "))},
        {TEXT("0x10"), FLobbyVariant(TEXT("0x10"))},
        {TEXT("test_attribute_value"), FLobbyVariant(TEXT("test_attribute_value"))},
        {TEXT(""), FLobbyVariant(TEXT(""))},
        {nullptr, FLobbyVariant(TEXT(""))},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text ? FString(Case.Text).ToUtf8() : std::string("(null)"));
        // Starts from a non-empty string, so a reader that leaves its target untouched fails even
        // where an empty string is expected.
        FLobbyVariant Value(TEXT("previous"));
        LexFromString(Value, Case.Text);
        EXPECT_TRUE(Value == Case.Expected) << Describe(Value) << " expected " << Describe(Case.Expected);
    }
}

TEST(LobbyVariantTest, WriterGivesTextTheReaderReadsBack)
{
    struct FCase
    {
        FLobbyVariant Value;
        const char* Text;
        bool bRoundTrips;
    };
    // 0.1 is written with 17 significant digits, enough to restore any double exactly, while 1.5
    // shows that trailing zeros are not padded.
    const FCase Cases[] = {
        {FLobbyVariant(TEXT("Attribute1")), "Attribute1", true},
        {FLobbyVariant(TEXT("")), "", true},
        {FLobbyVariant(int64(-7)), "-7", true},
        {FLobbyVariant(std::numeric_limits<int64>::min()), "-9223372036854775808", true},
        {FLobbyVariant(1.5), "1.5", true},
        {FLobbyVariant(0.1), "0.10000000000000001", true},
        {FLobbyVariant(-2.5e-300), "-2.5e-300", true},
        {FLobbyVariant(true), "true", true},
        {FLobbyVariant(false), "false", true},
        // A string that reads as a number comes back as that number.
        {FLobbyVariant(TEXT("12")), "12", false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Describe(Case.Value));
        const FString Text = LexToString(Case.Value);
        EXPECT_EQ(Text.ToUtf8(), Case.Text);
        FLobbyVariant ReadBack;
        LexFromString(ReadBack, *Text);
        // For the string "12" the reader gives int64 12, which differs in its alternative, so the
        // comparison is expected to be false.
        EXPECT_EQ(ReadBack == Case.Value, Case.bRoundTrips) << Describe(ReadBack);
    }
}

using LobbyVariantLocaleTest = QzTest::FLocaleTest;

TEST_F(LobbyVariantLocaleTest, DoublesKeepTheirPointUnderADecimalCommaLocale)
{
    if (!UseDecimalCommaLocale())
    {
        GTEST_SKIP() << "no locale with a decimal comma can be made on this machine";
    }
    for (const double Number : {1.5, 0.1, -2.5e-300})
    {
        const FLobbyVariant Value(Number);
        SCOPED_TRACE(Describe(Value));
        const FString Text = LexToString(Value);
        // Checked apart from the round trip, which would also pass if writer and reader both used
        // a comma.
        EXPECT_EQ(Text.Find(TEXT(",")), NoIndex);
        FLobbyVariant ReadBack;
        LexFromString(ReadBack, *Text);
        EXPECT_TRUE(ReadBack == Value) << Describe(ReadBack);
    }
    FLobbyVariant Read;
    // Reads fixed text, independent of the writer: a parser that followed the locale would stop at
    // the point.
    LexFromString(Read, TEXT("0.5"));
    EXPECT_TRUE(Read == FLobbyVariant(0.5)) << Describe(Read);
}
} // namespace
