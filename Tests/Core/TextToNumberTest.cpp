// The fixed-width text-to-number reads: the 32-bit unsigned read must give what
// a 32-bit wcstoul gives, whatever the width of long on this platform.
#include "Core/TextToNumber.h"

#include "Core/String.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextToNumberTest, UInt32ReadsLikeA32BitWcstoul)
{
    struct FCase
    {
        const TCHAR* Text;
        uint32 Expected;
    };
    // The limit applies to the digits before the sign does. "-4294967295" fits, so it is negated
    // modulo 2^32 and gives 1, while "-4294967296" is out of range and gives the maximum without
    // negation. The values around 2^64 catch a read that is only right while the number fits in 64
    // bits.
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
    // Null reads as 0, the same answer as for text without digits.
    EXPECT_EQ(QzText::ToUInt32(nullptr), 0u);
}
} // namespace
