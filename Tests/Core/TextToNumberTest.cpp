// The fixed-width text-to-number reads: each gives what the C conversion it is
// named after gives in the "C" locale (the 32-bit unsigned read what a 32-bit
// wcstoul gives, whatever the width of long on this platform), with the blanks
// their header names.
#include "Core/TextToNumber.h"

#include "Core/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(TextToNumberTest, UInt32ReadsLikeA32BitWcstoul)
{
    struct FCase
    {
        const TCHAR* Text;
        uint32 Expected;
    };
    // Out of range gives the maximum instead of wrapping: 4294967296 would wrap to 0. A minus sign
    // negates modulo 2^32 if the magnitude fits, so -4294967295 gives 1, but -4294967296 is out of
    // range and gives the maximum again. Texts past 64 bits must clamp too, though they would
    // overflow a 64-bit accumulator. A sign must stand directly before the digits, so "+-5" and "-
    // 5" read as 0.
    const FCase Cases[] = {
        {TEXT("0"), 0u},
        {TEXT("4294967295"), 4294967295u},
        {TEXT("4294967296"), 4294967295u},
        {TEXT("18446744073709551615"), 4294967295u},
        {TEXT("18446744073709551616"), 4294967295u},
        {TEXT("99999999999"), 4294967295u},
        {TEXT("-1"), 4294967295u},
        {TEXT("-4294967295"), 1u},
        {TEXT("-4294967296"), 4294967295u},
        {TEXT("-18446744073709551616"), 4294967295u},
        {TEXT(" +7"), 7u},
        {TEXT("\t\n\v\f\r 8"), 8u},
        {TEXT("12abc"), 12u},
        {TEXT("4294967296abc"), 4294967295u},
        {TEXT("000000000000000000000042"), 42u},
        {TEXT("-0"), 0u},
        {TEXT(""), 0u},
        {TEXT("abc"), 0u},
        {TEXT("+-5"), 0u},
        {TEXT("- 5"), 0u},
        {TEXT("1 2"), 1u},
    };
    for (const FCase& Case : Cases)
    {
        // The brackets make leading blanks and the empty text visible in a failure message.
        SCOPED_TRACE(testing::Message() << "text [" << FString(Case.Text).ToUtf8() << "]");
        EXPECT_EQ(QzText::ToUInt32(Case.Text), Case.Expected);
    }
    EXPECT_EQ(QzText::ToUInt32(nullptr), 0u);
}

TEST(TextToNumberTest, SixtyFourBitReadsLikeWcstoullAndWcstoll)
{
    struct FCase
    {
        const TCHAR* Text;
        uint64 ExpectedUnsigned;
        int64 ExpectedSigned;
    };
    const FCase Cases[] = {
        {TEXT("0"), 0u, 0},
        {TEXT("42"), 42u, 42},
        {TEXT("9223372036854775807"), 9223372036854775807u, INT64_MAX},
        {TEXT("9223372036854775808"), 9223372036854775808u, INT64_MAX},
        {TEXT("18446744073709551615"), UINT64_MAX, INT64_MAX},
        {TEXT("18446744073709551616"), UINT64_MAX, INT64_MAX},
        {TEXT("99999999999999999999999"), UINT64_MAX, INT64_MAX},
        {TEXT("-1"), UINT64_MAX, -1},
        {TEXT("-9223372036854775808"), 9223372036854775808u, INT64_MIN},
        {TEXT("-9223372036854775809"), 9223372036854775807u, INT64_MIN},
        {TEXT("-18446744073709551615"), 1u, INT64_MIN},
        {TEXT("-18446744073709551616"), UINT64_MAX, INT64_MIN},
        {TEXT(" \t\n\v\f\r+7"), 7u, 7},
        {TEXT("12abc"), 12u, 12},
        {TEXT("000000000000000000000000042"), 42u, 42},
        {TEXT("-0"), 0u, 0},
        {TEXT(""), 0u, 0},
        {TEXT("abc"), 0u, 0},
        {TEXT("+-5"), 0u, 0},
        {TEXT("- 5"), 0u, 0},
        {TEXT("0x10"), 0u, 0},
        {TEXT("\u30005"), 0u, 0},
        {TEXT("\u00a05"), 0u, 0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "text [" << FString(Case.Text).ToUtf8() << "]");
        EXPECT_EQ(QzText::ToUInt64(Case.Text), Case.ExpectedUnsigned);
        EXPECT_EQ(QzText::ToInt64(Case.Text), Case.ExpectedSigned);
    }
    EXPECT_EQ(QzText::ToUInt64(nullptr), 0u);
    EXPECT_EQ(QzText::ToInt64(nullptr), 0);
}

TEST(TextToNumberTest, DoubleReadsByTheRulesOfWcstod)
{
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    struct FCase
    {
        const TCHAR* Text;
        double Expected;
    };
    // Unlike the integer reads, this one takes hexadecimal: 0x1.8p1 is 1.5 * 2 = 3. Overflow gives
    // a signed infinity and underflow gives 0. The decimal separator is the point, so "0,5" stops
    // at the comma with 0.
    const FCase Cases[] = {
        {TEXT("0.5"), 0.5},
        {TEXT("-1.25e2"), -125.0},
        {TEXT(".5"), 0.5},
        {TEXT("5."), 5.0},
        {TEXT(" \t+3.75x"), 3.75},
        {TEXT("0x10"), 16.0},
        {TEXT("0x1.8p1"), 3.0},
        {TEXT("inf"), Infinity},
        {TEXT("-Infinity"), -Infinity},
        {TEXT("1e999"), Infinity},
        {TEXT("-1e999"), -Infinity},
        {TEXT("1e-999"), 0.0},
        {TEXT("0,5"), 0.0},
        {TEXT(""), 0.0},
        {TEXT("abc"), 0.0},
        {TEXT("\u30000.5"), 0.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "text [" << FString(Case.Text).ToUtf8() << "]");
        // Exact comparison works because the finite values expected here have exact binary forms.
        EXPECT_EQ(QzText::ToDouble(Case.Text), Case.Expected);
    }
    // NaN compares unequal even to itself, so it cannot go through the table's EXPECT_EQ.
    EXPECT_TRUE(std::isnan(QzText::ToDouble(TEXT("nan"))));
    EXPECT_TRUE(std::isnan(QzText::ToDouble(TEXT(" NAN(1)"))));
    EXPECT_EQ(QzText::ToDouble(nullptr), 0.0);
}
} // namespace
