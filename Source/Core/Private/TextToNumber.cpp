/*
 * Converts the start of a text to a number, skipping leading blanks and ignoring whatever follows;
 * null or non-numeric text gives 0. ToUInt32 parses by hand to saturate at 32 bits, while the
 * others rely on the C library.
 */
#include "Core/TextToNumber.h"

#include <cstdint>
#include <cwchar>

namespace
{
bool IsBlank(TCHAR Character)
{
    return Character == L' ' || (Character >= L'\t' && Character <= L'\r');
}

bool IsDigit(TCHAR Character)
{
    return Character >= L'0' && Character <= L'9';
}
} // namespace

namespace QzText
{
uint32 ToUInt32(const TCHAR* Text)
{
    if (!Text)
    {
        return 0;
    }
    while (IsBlank(*Text))
    {
        ++Text;
    }
    const bool bNegative = *Text == L'-';
    if (*Text == L'+' || *Text == L'-')
    {
        ++Text;
    }
    uint64 Magnitude = 0;
    for (; IsDigit(*Text); ++Text)
    {
        Magnitude = Magnitude * 10 + static_cast<uint64>(*Text - L'0');
        // Checking after each digit keeps Magnitude far below the 64-bit limit. The sign is
        // ignored here, so "-4294967296" also gives UINT32_MAX.
        if (Magnitude > UINT32_MAX)
        {
            // Out of range: the digits that follow cannot bring it back.
            return UINT32_MAX;
        }
    }
    const uint32 Value = static_cast<uint32>(Magnitude);
    // A minus sign wraps modulo 2^32: "-1" gives 4294967295.
    return bNegative ? 0u - Value : Value;
}

uint64 ToUInt64(const TCHAR* Text)
{
    return static_cast<uint64>(std::wcstoull(Text ? Text : L"", nullptr, 10));
}

int64 ToInt64(const TCHAR* Text)
{
    return static_cast<int64>(std::wcstoll(Text ? Text : L"", nullptr, 10));
}

double ToDouble(const TCHAR* Text)
{
    return std::wcstod(Text ? Text : L"", nullptr);
}
} // namespace QzText
