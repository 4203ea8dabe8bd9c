/*
 * Compares, searches, cuts and converts text, and appends printf-style output to a wide string.
 * Equality, Find and the prefix and suffix tests share RangeEquals, while ordering uses
 * CompareRange; both work by length, so an embedded null does not end them as it ends Stricmp.
 * FormatInto walks the format once, gathers a specifier into an FSpec and passes it with the next
 * FArg to FormatOne. The argument's kind, more than the conversion letter, then decides the
 * output: numbers go through snprintf, text through Pad. '*' fields and values draw on one
 * argument index, so the array must follow the format's order.
 */
#include "Core/String.h"

#include "CLocale.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

// Null reads as the empty text, so null and L"" are equal. The first pair of folded characters
// that differ decides the sign.
int32 Stricmp(const TCHAR* A, const TCHAR* B)
{
    A = A ? A : L"";
    B = B ? B : L"";
    for (;; ++A, ++B)
    {
        const TCHAR FoldedA = FoldCharacter(*A);
        const TCHAR FoldedB = FoldCharacter(*B);
        if (FoldedA != FoldedB)
        {
            return FoldedA < FoldedB ? -1 : 1;
        }
        // The folded characters are equal here, so one test finds the end of both texts. With
        // L"ab" against L"abc" the third round compares 0 with a folded c and has already returned
        // -1 above.
        if (FoldedA == 0)
        {
            return 0;
        }
    }
}

namespace
{
int32 CompareRange(const TCHAR* A, size_t LengthA, const TCHAR* B, size_t LengthB, ECase Case)
{
    const size_t Common = LengthA < LengthB ? LengthA : LengthB;
    for (size_t Index = 0; Index < Common; ++Index)
    {
        const TCHAR CharA = Case == ECase::Ignore ? FoldCharacter(A[Index]) : A[Index];
        const TCHAR CharB = Case == ECase::Ignore ? FoldCharacter(B[Index]) : B[Index];
        if (CharA != CharB)
        {
            return CharA < CharB ? -1 : 1;
        }
    }
    // The common part is equal here, so the shorter range sorts first: "ab" against "abc" shares 2
    // characters, and 2 < 3 gives -1.
    return LengthA == LengthB ? 0 : (LengthA < LengthB ? -1 : 1);
}

// Both ranges must hold at least Length characters; the callers check sizes first. A Length of 0
// gives true, which is why an empty prefix or suffix matches.
bool RangeEquals(const TCHAR* A, const TCHAR* B, size_t Length, ECase Case)
{
    for (size_t Index = 0; Index < Length; ++Index)
    {
        if (Case == ECase::Ignore ? FoldCharacter(A[Index]) != FoldCharacter(B[Index]) : A[Index] != B[Index])
        {
            return false;
        }
    }
    return true;
}
} // namespace

FString FString::FromUtf8(std::string_view Utf8)
{
    FString Result;
    // A sequence takes at least one byte and yields one TCHAR, so the byte count is enough room
    // for the whole result.
    Result.Data.reserve(Utf8.size());
    size_t Index = 0;
    while (Index < Utf8.size())
    {
        const unsigned char Lead = static_cast<unsigned char>(Utf8[Index]);
        uint32 CodePoint = 0xFFFD;
        size_t Extra = 0;
        if (Lead < 0x80)
        {
            CodePoint = Lead;
        }
        else if ((Lead & 0xE0) == 0xC0)
        {
            CodePoint = Lead & 0x1F;
            Extra = 1;
        }
        else if ((Lead & 0xF0) == 0xE0)
        {
            // For E2 82 AC the lead leaves 0x2 here; the loop below turns it into 0x82 and then
            // 0x20AC.
            CodePoint = Lead & 0x0F;
            Extra = 2;
        }
        else if ((Lead & 0xF8) == 0xF0)
        {
            CodePoint = Lead & 0x07;
            Extra = 3;
        }
        else
        {
            // A stray continuation byte, or a lead of 0xF8 and up, is replaced on its own, and
            // reading goes on at the next byte.
            Extra = 0;
            CodePoint = 0xFFFD;
        }
        ++Index;
        bool bValid = true;
        for (size_t Part = 0; Part < Extra; ++Part, ++Index)
        {
            if (Index >= Utf8.size() || (static_cast<unsigned char>(Utf8[Index]) & 0xC0) != 0x80)
            {
                // Leaving before ++Index keeps the offending byte for the next round: E2 41 gives
                // U+FFFD and then 'A', where skipping it would lose the 'A'.
                bValid = false;
                break;
            }
            CodePoint = (CodePoint << 6) | (static_cast<unsigned char>(Utf8[Index]) & 0x3F);
        }
        Result.Data.push_back(static_cast<TCHAR>(bValid ? CodePoint : 0xFFFD));
    }
    return Result;
}

std::string FString::ToUtf8() const
{
    std::string Result;
    Result.reserve(Data.size());
    for (const TCHAR Character : Data)
    {
        uint32 CodePoint = static_cast<uint32>(Character);
        // Surrogates and values past U+10FFFF have no valid UTF-8 form. The unsigned cast above
        // also brings a negative TCHAR into this range.
        if (CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
        {
            CodePoint = 0xFFFD;
        }
        if (CodePoint < 0x80)
        {
            Result.push_back(static_cast<char>(CodePoint));
        }
        else if (CodePoint < 0x800)
        {
            Result.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
            Result.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
        }
        else if (CodePoint < 0x10000)
        {
            // U+20AC is written as E2 82 AC: its top 4 bits, then two groups of 6 bits.
            Result.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
            Result.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
            Result.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
        }
        else
        {
            Result.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
            Result.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
            Result.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
            Result.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
        }
    }
    return Result;
}

bool FString::Equals(const FString& Other, ECase Case) const
{
    // The size test must come first, since RangeEquals reads Data.size() characters from both
    // texts.
    return Data.size() == Other.Data.size() && RangeEquals(Data.data(), Other.Data.data(), Data.size(), Case);
}

int32 FString::Compare(const FString& Other, ECase Case) const
{
    return CompareRange(Data.data(), Data.size(), Other.Data.data(), Other.Data.size(), Case);
}

bool operator==(const FString& A, const TCHAR* B)
{
    // Stricmp stops at the first null, so the length test is what keeps a text holding "ab", a
    // null and "cd" from equalling L"ab". Case is ignored, and a null B equals an empty text.
    return Stricmp(*A, B) == 0 && A.Len() == static_cast<int32>(std::char_traits<TCHAR>::length(B ? B : L""));
}

// Folding makes texts that differ only in case hash alike, as operator== with its folded
// comparison needs.
uint32 GetTypeHash(const FString& Text)
{
    // FNV-1a over the folded characters.
    uint32 Hash = 2166136261u;
    for (const TCHAR Character : Text.Data)
    {
        Hash ^= static_cast<uint32>(FoldCharacter(Character));
        Hash *= 16777619u;
    }
    return Hash;
}

int32 FString::Find(const FString& Sub, ECase Case, int32 Start) const
{
    if (Start < 0)
    {
        Start = 0;
    }
    const size_t SubLength = Sub.Data.size();
    if (SubLength > Data.size())
    {
        return NoIndex;
    }
    // Adding on the left avoids an unsigned subtraction that could wrap. An empty Sub matches at
    // Start while Start is within the length; a Start past the end finds nothing.
    for (size_t Index = static_cast<size_t>(Start); Index + SubLength <= Data.size(); ++Index)
    {
        if (RangeEquals(Data.data() + Index, Sub.Data.data(), SubLength, Case))
        {
            return static_cast<int32>(Index);
        }
    }
    return NoIndex;
}

bool FString::StartsWith(const FString& Prefix, ECase Case) const
{
    return Prefix.Data.size() <= Data.size() &&
           RangeEquals(Data.data(), Prefix.Data.data(), Prefix.Data.size(), Case);
}

bool FString::EndsWith(const FString& Suffix, ECase Case) const
{
    // The size test also guards the subtraction, which would wrap for a suffix longer than the
    // text.
    return Suffix.Data.size() <= Data.size() && RangeEquals(Data.data() + (Data.size() - Suffix.Data.size()),
                                                            Suffix.Data.data(), Suffix.Data.size(), Case);
}

FString FString::Left(int32 Count) const
{
    if (Count <= 0)
    {
        return FString();
    }
    // substr clips a Count beyond the end, so the whole text comes back then.
    return FString(Data.substr(0, static_cast<size_t>(Count)));
}

FString FString::Mid(int32 Start, int32 Count) const
{
    // In 64 bits, where Start + Count cannot overflow.
    const int64 First = std::max<int64>(Start, 0);
    // Characters before the text still use up Count: Mid(-2, 5) covers 0 to 3 and gives 3
    // characters. Clipping End to Len() makes a Start past the end return empty below, before
    // substr could throw.
    const int64 End = std::min<int64>(int64(Start) + Count, Len());
    if (End <= First)
    {
        return FString();
    }
    return FString(Data.substr(static_cast<size_t>(First), static_cast<size_t>(End - First)));
}

bool FString::Split(const FString& Delimiter, FString* OutLeft, FString* OutRight, ECase Case) const
{
    // The first match decides: "a=b=c" split at "=" gives "a" and "b=c". Without a match both
    // outputs keep their old values.
    const int32 Index = Find(Delimiter, Case);
    if (Index == NoIndex)
    {
        return false;
    }
    // Both parts are made before either output is written: an output may be this
    // text or the delimiter.
    FString LeftPart = OutLeft ? Left(Index) : FString();
    FString RightPart = OutRight ? Mid(Index + Delimiter.Len()) : FString();
    if (OutLeft)
    {
        *OutLeft = std::move(LeftPart);
    }
    // Written last, so the right part remains if both pointers name the same object.
    if (OutRight)
    {
        *OutRight = std::move(RightPart);
    }
    return true;
}

FString FString::ToUpper() const
{
    FString Result(*this);
    for (TCHAR& Character : Result.Data)
    {
        // The fold used by comparisons is also the upper-case mapping, so a change to it changes
        // both.
        Character = FoldCharacter(Character);
    }
    return Result;
}

FString FString::ToLower() const
{
    FString Result(*this);
    for (TCHAR& Character : Result.Data)
    {
        // Only A to Z are mapped; other characters, accented letters included, stay as they are.
        if (Character >= L'A' && Character <= L'Z')
        {
            Character = static_cast<TCHAR>(Character + (L'a' - L'A'));
        }
    }
    return Result;
}

FString FString::TrimStartAndEnd() const
{
    size_t First = 0;
    size_t Last = Data.size();
    while (First < Last && IsBlankCharacter(Data[First]))
    {
        ++First;
    }
    // Stopping at First keeps the length below from wrapping; a text of blanks alone ends with
    // First == Last and gives an empty result.
    while (Last > First && IsBlankCharacter(Data[Last - 1]))
    {
        --Last;
    }
    return FString(Data.substr(First, Last - First));
}

int32 FString::ParseIntoArray(TArray<FString>& OutParts, const TCHAR* Delimiter, bool bCullEmpty) const
{
    // The parts are made apart and moved in at the end: this text, or the
    // delimiter, may be one of the parts OutParts holds now.
    TArray<FString> Parts;
    const size_t DelimiterLength = Delimiter ? std::char_traits<TCHAR>::length(Delimiter) : 0;
    if (DelimiterLength == 0)
    {
        // Without a delimiter the whole text is one part, and an empty text gives no part only
        // when culling.
        if (!(bCullEmpty && Data.empty()))
        {
            Parts.Add(*this);
        }
    }
    else
    {
        size_t Start = 0;
        for (;;)
        {
            const size_t Found = Data.find(Delimiter, Start, DelimiterLength);
            const size_t End = Found == std::wstring::npos ? Data.size() : Found;
            // With ",", "a,,b" gives "a", "" and "b", or just "a" and "b" when culling. A
            // delimiter at the end leaves one last empty part, culled the same way.
            if (!bCullEmpty || End > Start)
            {
                Parts.Add(FString(Data.substr(Start, End - Start)));
            }
            if (Found == std::wstring::npos)
            {
                break;
            }
            // DelimiterLength is above 0 in this branch, so every round moves forward and the loop
            // ends.
            Start = Found + DelimiterLength;
        }
    }
    OutParts = std::move(Parts);
    return OutParts.Num();
}

namespace QzFormatDetail
{
namespace
{
// The largest width or precision a specifier keeps.
constexpr int MaxFieldWidth = 100000;

// One parsed specifier. A Width or Precision of -1 means not given, which is not the same as 0:
// "%.0f" prints no decimals, while "%f" leaves printf its default of 6.
struct FSpec
{
    bool bLeft = false;
    bool bPlus = false;
    bool bSpace = false;
    bool bZero = false;
    bool bAlternate = false;
    int Width = -1;
    int Precision = -1;
    int LengthBits = 64; // 8 for hh, 16 for h, otherwise the full value
    TCHAR Conversion = 0;
};

void Pad(std::wstring& Out, const std::wstring& Body, const FSpec& Spec)
{
    // An absent width of -1 makes this negative, so the body goes out unpadded. Padding is blanks
    // even when bZero is set.
    const int Missing = Spec.Width - static_cast<int>(Body.size());
    if (Missing <= 0)
    {
        Out += Body;
    }
    else if (Spec.bLeft)
    {
        Out += Body;
        Out.append(static_cast<size_t>(Missing), L' ');
    }
    else
    {
        Out.append(static_cast<size_t>(Missing), L' ');
        Out += Body;
    }
}

void AppendNarrow(std::wstring& Out, const char* Text)
{
    for (; *Text; ++Text)
    {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into a
        // different TCHAR.
        Out.push_back(static_cast<TCHAR>(static_cast<unsigned char>(*Text)));
    }
}

// Builds a narrow printf format from the parsed flags, width and precision, with
// the given length modifier and conversion, and formats Value into Out. A
// floating-point value is printed in the "C" locale, so its decimal point is '.'.
template <typename T>
void FormatNumber(std::wstring& Out, const FSpec& Spec, const char* Length, char Conversion, T Value)
{
    // A left flag, width 8, precision 3 and 'f' build "%-8.3f". T must match Length and
    // Conversion, because snprintf cannot check them.
    std::string Format = "%";
    if (Spec.bLeft)
        Format += '-';
    if (Spec.bPlus)
        Format += '+';
    if (Spec.bSpace)
        Format += ' ';
    if (Spec.bZero)
        Format += '0';
    if (Spec.bAlternate)
        Format += '#';
    if (Spec.Width >= 0)
    {
        // The 512 limits keep numbers within Buffer: the largest double has 309 digits before the
        // point, so with sign, point and 512 decimals it takes 823 characters. Text is padded by
        // Pad and is not held to this limit.
        Format += std::to_string(Spec.Width > 512 ? 512 : Spec.Width);
    }
    if (Spec.Precision >= 0)
    {
        Format += '.';
        Format += std::to_string(Spec.Precision > 512 ? 512 : Spec.Precision);
    }
    Format += Length;
    Format += Conversion;
    char Buffer[1200];
    if constexpr (std::is_floating_point_v<T>)
    {
        // Must stay in scope across the snprintf call, as the locale applies for the guard's
        // lifetime.
        const QzCoreDetail::FScopedCLocale CLocale;
        std::snprintf(Buffer, sizeof(Buffer), Format.c_str(), Value);
    }
    else
    {
        std::snprintf(Buffer, sizeof(Buffer), Format.c_str(), Value);
    }
    AppendNarrow(Out, Buffer);
}

// The low Bits bits of Value.
uint64 Narrow(uint64 Value, int Bits)
{
    // 64 is handled apart because shifting a 64-bit value by 64 is undefined. With 8 bits, 0x1FF
    // becomes 0xFF.
    return Bits >= 64 ? Value : (Value & ((uint64(1) << Bits) - 1));
}

// The low bits are read as a signed number: 200 under hh prints as -56.
int64 NarrowSigned(int64 Value, int Bits)
{
    if (Bits == 8)
        return static_cast<int8>(Value);
    if (Bits == 16)
        return static_cast<int16>(Value);
    return Value;
}

void FormatSigned(std::wstring& Out, const FSpec& Spec, int64 Value)
{
    FormatNumber(Out, Spec, "ll", 'd', static_cast<long long>(NarrowSigned(Value, Spec.LengthBits)));
}

// An integer argument as C's unsigned conversions see it: a signed value is
// taken in its own type's width (an int32 -1 is 0xffffffff), and hh or h narrow
// further.
void FormatUnsigned(std::wstring& Out, const FSpec& Spec, const FArg& Arg, char Conversion)
{
    // Arg.Signed is 64 bits wide, so its sign extension is cut back to the argument's own width
    // first. An int32 -1 under "%hhx" is then cut again and prints ff.
    const uint64 Value =
        Arg.Kind == FArg::EKind::Signed ? Narrow(static_cast<uint64>(Arg.Signed), Arg.Bits) : Arg.Unsigned;
    FormatNumber(Out, Spec, "ll", Conversion,
                 static_cast<unsigned long long>(Narrow(Value, Spec.LengthBits)));
}

void FormatText(std::wstring& Out, const FSpec& Spec, const FArg& Arg)
{
    std::wstring Body(Arg.Text, Arg.TextLength);
    // Cutting comes before padding, so the width counts what is left: "%5.3s" with "hello" prints
    // two blanks and "hel".
    if (Spec.Precision >= 0 && static_cast<size_t>(Spec.Precision) < Body.size())
    {
        Body.resize(static_cast<size_t>(Spec.Precision));
    }
    Pad(Out, Body, Spec);
}

// Prints an argument in its natural form, whatever the specifier asked for.
void FormatNatural(std::wstring& Out, const FSpec& Spec, const FArg& Arg)
{
    switch (Arg.Kind)
    {
        case FArg::EKind::Signed:
            FormatSigned(Out, Spec, Arg.Signed);
            break;
        case FArg::EKind::Unsigned:
            FormatUnsigned(Out, Spec, Arg, 'u');
            break;
        case FArg::EKind::Floating:
            FormatNumber(Out, Spec, "", 'g', Arg.Floating);
            break;
        case FArg::EKind::Text:
            FormatText(Out, Spec, Arg);
            break;
        case FArg::EKind::Pointer:
            FormatNumber(Out, Spec, "", 'p', Arg.Pointer);
            break;
    }
}

bool IsInteger(const FArg& Arg)
{
    return Arg.Kind == FArg::EKind::Signed || Arg.Kind == FArg::EKind::Unsigned;
}

// Passes snprintf a conversion that fits the argument's kind, falling back to FormatNatural
// otherwise. "%d" with 2.5 therefore prints 2.5, and "%x" with a text prints the text.
void FormatOne(std::wstring& Out, const FSpec& Spec, const FArg& Arg)
{
    switch (Spec.Conversion)
    {
        case L'd':
        case L'i':
            // Signed values as C prints them; an unsigned value never turns
            // negative, so it prints as %u would.
            FormatNatural(Out, Spec, Arg);
            break;
        case L'u':
        case L'x':
        case L'X':
        case L'o':
            if (IsInteger(Arg))
                FormatUnsigned(Out, Spec, Arg, static_cast<char>(Spec.Conversion));
            else
                FormatNatural(Out, Spec, Arg);
            break;
        case L'f':
        case L'F':
        case L'e':
        case L'E':
        case L'g':
        case L'G':
        {
            const char Conversion = static_cast<char>(Spec.Conversion);
            // Integers are converted to double because these conversions read one: "%f" with 3
            // prints 3.000000. Very large integers may be rounded.
            if (Arg.Kind == FArg::EKind::Floating)
                FormatNumber(Out, Spec, "", Conversion, Arg.Floating);
            else if (Arg.Kind == FArg::EKind::Signed)
                FormatNumber(Out, Spec, "", Conversion, static_cast<double>(Arg.Signed));
            else if (Arg.Kind == FArg::EKind::Unsigned)
                FormatNumber(Out, Spec, "", Conversion, static_cast<double>(Arg.Unsigned));
            else
                FormatNatural(Out, Spec, Arg);
            break;
        }
        case L'c':
            if (IsInteger(Arg))
            {
                const uint64 Code =
                    Arg.Kind == FArg::EKind::Signed ? static_cast<uint64>(Arg.Signed) : Arg.Unsigned;
                Pad(Out, std::wstring(1, static_cast<TCHAR>(Code)), Spec);
            }
            else
            {
                FormatNatural(Out, Spec, Arg);
            }
            break;
        case L'p':
            if (Arg.Kind == FArg::EKind::Pointer)
                FormatNumber(Out, Spec, "", 'p', Arg.Pointer);
            else
                FormatNatural(Out, Spec, Arg);
            break;
        // "%s" with 42 prints 42. An unknown letter also uses up an argument.
        default: // s, S and anything else
            FormatNatural(Out, Spec, Arg);
            break;
    }
}

// The value of a '*' width or precision argument, as C takes an int: an integer
// clipped to MaxFieldWidth either way; any other argument gives no value.
bool StarValue(const FArg& Arg, int& OutValue)
{
    // The limit is the same on both sides, so FormatInto can negate a negative width without
    // overflow.
    if (Arg.Kind == FArg::EKind::Signed)
    {
        OutValue = static_cast<int>(std::clamp<int64>(Arg.Signed, -MaxFieldWidth, MaxFieldWidth));
        return true;
    }
    if (Arg.Kind == FArg::EKind::Unsigned)
    {
        OutValue = static_cast<int>(std::min<uint64>(Arg.Unsigned, MaxFieldWidth));
        return true;
    }
    return false;
}

// A width or precision at Cursor: a run of decimal digits (clipped to
// MaxFieldWidth), or a '*' that takes the next argument (StarValue). False when
// there is none: no digits and no '*', or a '*' whose argument is no integer;
// bMissing is set when a '*' finds no argument left.
bool ReadField(const TCHAR*& Cursor, const FArg* Args, size_t NumArgs, size_t& NextArg, int& OutValue,
               bool& bMissing)
{
    if (*Cursor == L'*')
    {
        // Moved past even when no argument is left, so the specifier printed as written includes
        // the '*'.
        ++Cursor;
        if (NextArg >= NumArgs)
        {
            bMissing = true;
            return false;
        }
        // The argument is used up even if it is no integer: "%*d" with a text and 5 ignores the
        // text and prints 5.
        return StarValue(Args[NextArg++], OutValue);
    }
    if (*Cursor < L'0' || *Cursor > L'9')
    {
        return false;
    }
    OutValue = 0;
    for (; *Cursor >= L'0' && *Cursor <= L'9'; ++Cursor)
    {
        // Clipping at each digit keeps the product small: at most 100000 * 10 + 9, which fits an
        // int however long the run is.
        OutValue = std::min(OutValue * 10 + static_cast<int>(*Cursor - L'0'), MaxFieldWidth);
    }
    return true;
}
} // namespace

void FormatInto(std::wstring& Out, const TCHAR* Format, const FArg* Args, size_t NumArgs)
{
    if (!Format)
    {
        return;
    }
    // Shared by '*' fields and values: "%*d" with 6 and 42 takes 6 as the width, then prints 42
    // after four blanks.
    size_t NextArg = 0;
    const TCHAR* Cursor = Format;
    while (*Cursor)
    {
        if (*Cursor != L'%')
        {
            Out.push_back(*Cursor++);
            continue;
        }
        // Kept so that a specifier that cannot be filled is copied out from its '%'.
        const TCHAR* SpecStart = Cursor++;
        if (*Cursor == L'%')
        {
            Out.push_back(L'%');
            ++Cursor;
            continue;
        }
        FSpec Spec;
        // Flags may come in any order and repeat. Zeros are taken here before the width is read,
        // so "%08d" gives bZero and a width of 8.
        for (;; ++Cursor)
        {
            if (*Cursor == L'-')
                Spec.bLeft = true;
            else if (*Cursor == L'+')
                Spec.bPlus = true;
            else if (*Cursor == L' ')
                Spec.bSpace = true;
            else if (*Cursor == L'0')
                Spec.bZero = true;
            else if (*Cursor == L'#')
                Spec.bAlternate = true;
            else
                break;
        }
        // Set when a '*' finds no argument left: the specifier then prints as
        // written, like one whose own argument is missing.
        bool bMissing = false;
        int Width = 0;
        if (ReadField(Cursor, Args, NumArgs, NextArg, Width, bMissing))
        {
            // A negative width is the '-' flag and the width.
            Spec.bLeft = Spec.bLeft || Width < 0;
            Spec.Width = Width < 0 ? -Width : Width;
        }
        if (*Cursor == L'.')
        {
            ++Cursor;
            // "." alone is precision 0; a negative one, or a '*' argument that is
            // no integer, counts as none.
            const bool bStar = *Cursor == L'*';
            int Precision = 0;
            if (ReadField(Cursor, Args, NumArgs, NextArg, Precision, bMissing))
            {
                Spec.Precision = Precision < 0 ? -1 : Precision;
            }
            else
            {
                Spec.Precision = bStar ? -1 : 0;
            }
        }
        // The double h must be tested first, or the second h would be taken as the conversion.
        if (Cursor[0] == L'h' && Cursor[1] == L'h')
        {
            Spec.LengthBits = 8;
            Cursor += 2;
        }
        else if (Cursor[0] == L'h')
        {
            Spec.LengthBits = 16;
            ++Cursor;
        }
        else
        {
            // These modifiers change nothing, since FArg carries the value and its width: "%d" and
            // "%lld" print alike.
            while (*Cursor == L'l' || *Cursor == L'L' || *Cursor == L'z' || *Cursor == L'j' ||
                   *Cursor == L't')
            {
                ++Cursor;
            }
        }
        // The format ended inside a specifier, so "50%" prints as it stands. Stepping on would
        // pass the terminator.
        if (*Cursor == 0)
        {
            Out.append(SpecStart, Cursor);
            break;
        }
        Spec.Conversion = *Cursor++;
        // Tested after any '*' has taken its argument. "%d %d" with just 7 prints "7 %d".
        if (bMissing || NextArg >= NumArgs)
        {
            // A specifier without an argument prints as written.
            Out.append(SpecStart, Cursor);
            continue;
        }
        // Arguments left over when the format ends are ignored.
        FormatOne(Out, Spec, Args[NextArg++]);
    }
}
} // namespace QzFormatDetail
