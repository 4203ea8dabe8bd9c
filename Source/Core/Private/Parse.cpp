#include "Core/Parse.h"

#include "Core/Check.h"
#include "Core/TextToNumber.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>

namespace
{
// The characters above U+007F that end a word: ranges of spaces, punctuation
// and symbols, in order (see Parse.h).
struct FCodeRange
{
    uint32 First;
    uint32 Last;
};
constexpr FCodeRange WordBreaks[] = {
    {0x0080, 0x00A9},   // controls, no-break space, Latin-1 punctuation and symbols
    {0x00AB, 0x00B4},   // (the letters ª, µ and º, between them, are word characters)
    {0x00B6, 0x00B9},   //
    {0x00BB, 0x00BF},   //
    {0x00D7, 0x00D7},   // multiplication sign
    {0x00F7, 0x00F7},   // division sign
    {0x2000, 0x206F},   // General Punctuation
    {0x20A0, 0x20CF},   // Currency Symbols
    {0x2190, 0x2BFF},   // Arrows to Miscellaneous Symbols and Arrows
    {0x2E00, 0x2E7F},   // Supplemental Punctuation
    {0x3000, 0x3004},   // ideographic space and CJK punctuation
    {0x3008, 0x3020},   //
    {0x3030, 0x3030},   //
    {0x303D, 0x303F},   //
    {0xFE10, 0xFE1F},   // Vertical Forms
    {0xFE30, 0xFE6F},   // CJK Compatibility Forms, Small Form Variants
    {0xFF01, 0xFF0F},   // fullwidth and halfwidth punctuation and symbols
    {0xFF1A, 0xFF20},   //
    {0xFF3B, 0xFF40},   //
    {0xFF5B, 0xFF65},   //
    {0xFFE0, 0xFFEE},   //
    {0xFFF9, 0xFFFF},   // Specials
    {0x1F000, 0x1FAFF}, // Mahjong Tiles to Symbols and Pictographs Extended-A
};

bool IsWordCharacter(TCHAR Character)
{
    const uint32 Code = static_cast<uint32>(Character);
    if (Code < 0x80)
    {
        return Character == L'_' || (Character >= L'0' && Character <= L'9') ||
               (Character >= L'a' && Character <= L'z') || (Character >= L'A' && Character <= L'Z');
    }
    // The first range that ends at or after Code; Code breaks a word when it
    // starts there too.
    const FCodeRange* const Range =
        std::lower_bound(std::begin(WordBreaks), std::end(WordBreaks), Code,
                         [](const FCodeRange& Candidate, uint32 Value) { return Candidate.Last < Value; });
    return Range == std::end(WordBreaks) || Code < Range->First;
}

const TCHAR* SkipBlanks(const TCHAR* Text)
{
    while (IsBlankCharacter(*Text))
    {
        ++Text;
    }
    return Text;
}

// Length of Prefix when Text starts with it, ignoring case; 0 otherwise.
size_t MatchPrefix(const TCHAR* Text, const TCHAR* Prefix)
{
    // Text needs no length check: its terminator differs from every character of Prefix, so the
    // loop stops there.
    size_t Length = 0;
    for (; Prefix[Length] != 0; ++Length)
    {
        if (FoldCharacter(Text[Length]) != FoldCharacter(Prefix[Length]))
        {
            return 0;
        }
    }
    return Length;
}

// The text right after the first occurrence of Label at a word start, or null.
const TCHAR* FindLabel(const TCHAR* Stream, const TCHAR* Label)
{
    if (!Stream || !Label || *Label == 0)
    {
        return nullptr;
    }
    for (const TCHAR* Cursor = Stream; *Cursor != 0; ++Cursor)
    {
        // Only a word start counts, so the label "Level=" is not found inside "MaxLevel=3".
        if (Cursor != Stream && IsWordCharacter(Cursor[-1]))
        {
            continue;
        }
        if (const size_t Length = MatchPrefix(Cursor, Label))
        {
            return Cursor + Length;
        }
    }
    return nullptr;
}
} // namespace

bool FParse::Command(const TCHAR*& Stream, const TCHAR* Match)
{
    if (!Stream || !Match || *Match == 0)
    {
        return false;
    }
    const TCHAR* Start = SkipBlanks(Stream);
    const size_t Length = MatchPrefix(Start, Match);
    // The match must end at a word end: "stat" does not accept "status". Stream moves only on
    // success, so a caller can try one command after another.
    if (Length == 0 || IsWordCharacter(Start[Length]))
    {
        return false;
    }
    Stream = SkipBlanks(Start + Length);
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
    const TCHAR* Cursor = FindLabel(Stream, Match);
    if (!Cursor)
    {
        return false;
    }
    // Blanks may stand between label and number. A label with no digits after it still returns
    // true and gives 0.
    Cursor = SkipBlanks(Cursor);
    bool bNegative = false;
    if (*Cursor == L'+' || *Cursor == L'-')
    {
        bNegative = *Cursor == L'-';
        ++Cursor;
    }
    // Accumulate the magnitude, stopping once it is past every int32.
    int64 Magnitude = 0;
    for (; *Cursor >= L'0' && *Cursor <= L'9'; ++Cursor)
    {
        // Later digits are read but no longer added. The last step taken gives at most 2147483648
        // * 10 + 9, which fits an int64, and anything past the range is clamped below.
        if (Magnitude <= int64(INT32_MAX) + 1)
        {
            Magnitude = Magnitude * 10 + (*Cursor - L'0');
        }
    }
    const int64 Signed = bNegative ? -Magnitude : Magnitude;
    Value = static_cast<int32>(Signed < INT32_MIN ? INT32_MIN : (Signed > INT32_MAX ? INT32_MAX : Signed));
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value)
{
    const TCHAR* Cursor = FindLabel(Stream, Match);
    if (!Cursor)
    {
        return false;
    }
    Value = QzText::ToUInt32(Cursor);
    return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value)
{
    const TCHAR* Cursor = FindLabel(Stream, Match);
    if (!Cursor)
    {
        return false;
    }
    const TCHAR* End = Cursor;
    if (*Cursor == L'"')
    {
        ++Cursor;
        End = Cursor;
        while (*End != 0 && *End != L'"')
        {
            ++End;
        }
    }
    else
    {
        while (*End != 0 && !IsBlankCharacter(*End))
        {
            ++End;
        }
    }
    Value = FString(Cursor, static_cast<int32>(End - Cursor));
    return true;
}

bool FParse::Token(const TCHAR*& Str, FString& Arg, bool bUseEscape)
{
    if (!Str)
    {
        Arg.Reset();
        return false;
    }
    const std::less<const TCHAR*> Before;
    QZ_CHECK_MSG(Before(Str, *Arg) || Before(*Arg + Arg.Len(), Str),
                 TEXT("FParse::Token reads a line that its own output holds"));
    Arg.Reset();
    const TCHAR* Cursor = SkipBlanks(Str);
    if (*Cursor == 0)
    {
        Str = Cursor;
        return false;
    }
    bool bInQuotes = false;
    while (*Cursor != 0 && (bInQuotes || !IsBlankCharacter(*Cursor)))
    {
        if (*Cursor == L'"')
        {
            bInQuotes = !bInQuotes;
            ++Cursor;
        }
        else if (bInQuotes && bUseEscape && *Cursor == L'\\' && (Cursor[1] == L'"' || Cursor[1] == L'\\'))
        {
            Arg += Cursor[1];
            Cursor += 2;
        }
        else
        {
            Arg += *Cursor;
            ++Cursor;
        }
    }
    Str = Cursor;
    return true;
}
