#include "Core/TextToNumber.h"

#include "CLocale.h"
#include "Core/String.h"

#include <cstdint>
#include <wchar.h>

namespace
{
bool IsDigit(TCHAR Character)
{
    return Character >= L'0' && Character <= L'9';
}

// The text after the blanks at its start; null reads as the empty text.
const TCHAR* SkipBlanks(const TCHAR* Text)
{
    if (!Text)
    {
        return L"";
    }
    while (IsBlankCharacter(*Text))
    {
        ++Text;
    }
    return Text;
}

// An integer read: the sign, and the magnitude of the digits, up to Limit.
struct FMagnitude
{
    bool bNegative = false;
    // Past Limit once the digits are; the digits that follow cannot bring it back.
    bool bBeyondLimit = false;
    uint64 Value = 0;
};

FMagnitude ReadMagnitude(const TCHAR* Text, uint64 Limit)
{
    FMagnitude Read;
    Text = SkipBlanks(Text);
    Read.bNegative = *Text == L'-';
    if (*Text == L'+' || *Text == L'-')
    {
        ++Text;
    }
    for (; IsDigit(*Text); ++Text)
    {
        const uint64 Digit = static_cast<uint64>(*Text - L'0');
        if (Read.Value > (Limit - Digit) / 10)
        {
            Read.bBeyondLimit = true;
            return Read;
        }
        Read.Value = Read.Value * 10 + Digit;
    }
    return Read;
}
} // namespace

namespace QzText
{
uint32 ToUInt32(const TCHAR* Text)
{
    const FMagnitude Read = ReadMagnitude(Text, UINT32_MAX);
    if (Read.bBeyondLimit)
    {
        return UINT32_MAX;
    }
    const uint32 Value = static_cast<uint32>(Read.Value);
    return Read.bNegative ? 0u - Value : Value;
}

uint64 ToUInt64(const TCHAR* Text)
{
    const FMagnitude Read = ReadMagnitude(Text, UINT64_MAX);
    if (Read.bBeyondLimit)
    {
        return UINT64_MAX;
    }
    return Read.bNegative ? 0u - Read.Value : Read.Value;
}

int64 ToInt64(const TCHAR* Text)
{
    // The magnitude of INT64_MIN is one more than INT64_MAX.
    const uint64 MinMagnitude = uint64(INT64_MAX) + 1;
    const FMagnitude Read = ReadMagnitude(Text, MinMagnitude);
    if (Read.bNegative)
    {
        return Read.bBeyondLimit || Read.Value == MinMagnitude ? INT64_MIN : -static_cast<int64>(Read.Value);
    }
    return Read.bBeyondLimit || Read.Value > uint64(INT64_MAX) ? INT64_MAX : static_cast<int64>(Read.Value);
}

double ToDouble(const TCHAR* Text)
{
    // The "C" locale fixes the decimal point; its blanks are the ones skipped
    // here, which leaves wcstod_l none to skip.
    return wcstod_l(SkipBlanks(Text), nullptr, QzCoreDetail::GetCLocale());
}
} // namespace QzText
