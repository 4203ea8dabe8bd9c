/*
 * Picks commands, labelled values and tokens out of a line of text. Command and Token move the
 * caller's pointer forward, so repeated calls eat the line piece by piece, while the Value
 * overloads search the whole stream for a label and leave the pointer alone. Labels and commands
 * match without regard to case and must start at a word boundary.
 */
#include "Core/Parse.h"

#include "Core/TextToNumber.h"

#include <climits>
#include <cwctype>

namespace
{
bool IsBlank(TCHAR Character)
{
    // The range from tab to carriage return covers codes 9 to 13, so line feeds count as blanks.
    return Character == L' ' || (Character >= L'\t' && Character <= L'\r');
}

bool IsWordCharacter(TCHAR Character)
{
    // Every character beyond ASCII counts as part of a word, whatever the locale.
    return Character == L'_' || (Character >= L'0' && Character <= L'9') ||
           (Character >= L'a' && Character <= L'z') || (Character >= L'A' && Character <= L'Z') ||
           static_cast<uint32>(Character) > 0x7F;
}

const TCHAR* SkipBlanks(const TCHAR* Text)
{
    while (IsBlank(*Text))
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
    // A quoted value runs to the next quote or the end of the text, so Name="a b" gives a b.
    // Without quotes it ends at the first blank, and a blank right after the label gives an empty
    // value and true.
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
        while (*End != 0 && !IsBlank(*End))
        {
            ++End;
        }
    }
    Value = FString(Cursor, static_cast<int32>(End - Cursor));
    return true;
}

bool FParse::Token(const TCHAR*& Str, FString& Arg, bool bUseEscape)
{
    Arg.Reset();
    if (!Str)
    {
        return false;
    }
    const TCHAR* Cursor = SkipBlanks(Str);
    if (*Cursor == 0)
    {
        Str = Cursor;
        return false;
    }
    bool bInQuotes = false;
    while (*Cursor != 0 && (bInQuotes || !IsBlank(*Cursor)))
    {
        // Quotes are dropped and only switch whether blanks end the token, so a"b c"d gives ab cd,
        // and a pair of quotes alone gives an empty token with true. An unclosed quote takes the
        // rest of the text.
        if (*Cursor == L'"')
        {
            bInQuotes = !bInQuotes;
            // Inside quotes a backslash escapes only a quote or another backslash; before anything
            // else it is kept as it stands.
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
