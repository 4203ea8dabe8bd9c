/*
 * Implements FString: conversion to and from UTF-8, comparison, search, slicing and printf-style
 * formatting. Comparing and hashing without case both go through FoldCharacter, which keeps equal
 * texts on equal hashes. Searching and slicing accept out-of-range positions and counts and bring
 * them into range before touching the data. FormatInto parses each specifier into an FSpec and
 * passes it with the next argument to FormatOne, which chooses the output by the kind of the
 * argument first, so a mismatched specifier cannot misread it.
 */
#include "Core/String.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwctype>

// ASCII is folded by hand, so it does not depend on the locale: 'a' (0x61) less 0x20 gives 'A'
// (0x41). Beyond ASCII the result follows the C locale. Name tables and hashes rely on it, so a
// change of locale can change which names match.
TCHAR FoldCharacter(TCHAR Character)
{
    if (Character >= L'a' && Character <= L'z')
    {
        return static_cast<TCHAR>(Character - (L'a' - L'A'));
    }
    if (Character < 128)
    {
        return Character;
    }
    return static_cast<TCHAR>(std::towupper(static_cast<wint_t>(Character)));
}

int32 Stricmp(const TCHAR* A, const TCHAR* B)
{
    // Null compares as an empty string.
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
        // Both characters are equal here, so a zero means that both texts ended together.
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
    // When one text begins with the other, the shorter comes first: "ab" against "abc" gives -1.
    return LengthA == LengthB ? 0 : (LengthA < LengthB ? -1 : 1);
}

// Both ranges must hold Length characters; callers compare the sizes first.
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
    // Each pass eats at least one byte and adds one character, so the byte count is always enough
    // room.
    Result.Data.reserve(Utf8.size());
    size_t Index = 0;
    while (Index < Utf8.size())
    {
        const unsigned char Lead = static_cast<unsigned char>(Utf8[Index]);
        uint32 CodePoint = 0xFFFD;
        size_t Extra = 0;
        // The top bits of the lead byte tell how many bytes follow, and the mask keeps its payload
        // bits. A stray continuation byte, or 0xF8 and above, falls through to U+FFFD.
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
            Extra = 0;
            CodePoint = 0xFFFD;
        }
        ++Index;
        bool bValid = true;
        for (size_t Part = 0; Part < Extra; ++Part, ++Index)
        {
            // Leaves the offending byte unread, so it starts the next character: E2 41 gives
            // U+FFFD and then "A", and no good text is lost.
            if (Index >= Utf8.size() || (static_cast<unsigned char>(Utf8[Index]) & 0xC0) != 0x80)
            {
                bValid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC starts at 0x02, becomes 0x82 and ends
            // as 0x20AC.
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
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so they become U+FFFD.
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
            // The high bits go into the lead byte and six bits into each byte after it: 0xE9 gives
            // C3 A9.
            Result.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
            Result.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
        }
        else if (CodePoint < 0x10000)
        {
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
    // The size test comes first, since RangeEquals reads the same number of characters from both.
    return Data.size() == Other.Data.size() && RangeEquals(Data.data(), Other.Data.data(), Data.size(), Case);
}

int32 FString::Compare(const FString& Other, ECase Case) const
{
    return CompareRange(Data.data(), Data.size(), Other.Data.data(), Other.Data.size(), Case);
}

bool operator==(const FString& A, const TCHAR* B)
{
    // Ignores case. Stricmp stops at the first zero, so the length test is what tells a text with
    // a zero inside from its shorter beginning.
    return Stricmp(*A, B) == 0 && A.Len() == static_cast<int32>(std::char_traits<TCHAR>::length(B ? B : L""));
}

// Folding makes texts that are equal without case hash alike, as a hashed container needs.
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
    // Without this a longer Sub would only fail in the loop; the sum there, and not a subtraction,
    // keeps the unsigned sizes from wrapping. An empty Sub matches at Start, as long as Start is
    // not past the end.
    if (SubLength > Data.size())
    {
        return NoIndex;
    }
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
    // The size test guards the subtraction, which would wrap for a suffix longer than the text.
    return Suffix.Data.size() <= Data.size() && RangeEquals(Data.data() + (Data.size() - Suffix.Data.size()),
                                                            Suffix.Data.data(), Suffix.Data.size(), Case);
}

FString FString::Left(int32 Count) const
{
    if (Count <= 0)
    {
        return FString();
    }
    // A Count beyond the end is cut by substr and gives the whole text.
    return FString(Data.substr(0, static_cast<size_t>(Count)));
}

FString FString::Mid(int32 Start, int32 Count) const
{
    if (Start < 0)
    {
        // The part before the text uses up Count: Mid(-2, 5) of "abcdef" becomes Start 0, Count 3
        // and gives "abc".
        Count += Start;
        Start = 0;
    }
    // Start must be checked here, because substr throws when it lies beyond the end.
    if (Count <= 0 || Start >= Len())
    {
        return FString();
    }
    return FString(Data.substr(static_cast<size_t>(Start), static_cast<size_t>(Count)));
}

bool FString::Split(const FString& Delimiter, FString* OutLeft, FString* OutRight, ECase Case) const
{
    // Splits at the first occurrence: "a=b=c" at "=" gives "a" and "b=c". When nothing is found,
    // the outputs keep their values.
    const int32 Index = Find(Delimiter, Case);
    if (Index == NoIndex)
    {
        return false;
    }
    if (OutLeft)
    {
        *OutLeft = Left(Index);
    }
    if (OutRight)
    {
        *OutRight = Mid(Index + Delimiter.Len());
    }
    return true;
}

FString FString::ToUpper() const
{
    FString Result(*this);
    for (TCHAR& Character : Result.Data)
    {
        // Unlike FoldCharacter, this sends ASCII through the C locale as well.
        Character = static_cast<TCHAR>(std::towupper(static_cast<wint_t>(Character)));
    }
    return Result;
}

FString FString::ToLower() const
{
    FString Result(*this);
    for (TCHAR& Character : Result.Data)
    {
        Character = static_cast<TCHAR>(std::towlower(static_cast<wint_t>(Character)));
    }
    return Result;
}

FString FString::TrimStartAndEnd() const
{
    size_t First = 0;
    size_t Last = Data.size();
    while (First < Last && std::iswspace(static_cast<wint_t>(Data[First])))
    {
        ++First;
    }
    // Last is one past the final character kept. Stopping at First makes an all-blank text come
    // out empty.
    while (Last > First && std::iswspace(static_cast<wint_t>(Data[Last - 1])))
    {
        --Last;
    }
    return FString(Data.substr(First, Last - First));
}

int32 FString::ParseIntoArray(TArray<FString>& OutParts, const TCHAR* Delimiter, bool bCullEmpty) const
{
    OutParts.Reset();
    const size_t DelimiterLength = Delimiter ? std::char_traits<TCHAR>::length(Delimiter) : 0;
    // With no delimiter the whole text is one part, since a search for an empty one would find a
    // match without moving on.
    if (DelimiterLength == 0)
    {
        if (!(bCullEmpty && Data.empty()))
        {
            OutParts.Add(*this);
        }
        return OutParts.Num();
    }
    size_t Start = 0;
    for (;;)
    {
        const size_t Found = Data.find(Delimiter, Start, DelimiterLength);
        const size_t End = Found == std::wstring::npos ? Data.size() : Found;
        // "a,,b" at "," gives three parts, or two when empty parts are culled. A trailing
        // delimiter leaves an empty last part, and an empty text gives one empty part unless
        // culled.
        if (!bCullEmpty || End > Start)
        {
            OutParts.Add(FString(Data.substr(Start, End - Start)));
        }
        if (Found == std::wstring::npos)
        {
            break;
        }
        Start = Found + DelimiterLength;
    }
    return OutParts.Num();
}

namespace QzFormatDetail
{
namespace
{
struct FSpec
{
    bool bLeft = false;
    bool bPlus = false;
    bool bSpace = false;
    bool bZero = false;
    bool bAlternate = false;
    // -1 means not given, which differs from 0: a precision of 0 prints no decimals, while none at
    // all leaves the default of six for %f.
    int Width = -1;
    int Precision = -1;
    int LengthBits = 64; // 8 for hh, 16 for h, otherwise the full value
    TCHAR Conversion = 0;
};

// Fills with spaces only, so the zero flag has no effect on text and characters. A body wider than
// the width is never cut.
void Pad(std::wstring& Out, const std::wstring& Body, const FSpec& Spec)
{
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
        Out.push_back(static_cast<TCHAR>(static_cast<unsigned char>(*Text)));
    }
}

// Builds a narrow printf format from the parsed flags, width and precision, with
// the given length modifier and conversion, and formats Value into Out.
template <typename T>
void FormatNumber(std::wstring& Out, const FSpec& Spec, const char* Length, char Conversion, T Value)
{
    // Holds at most seven characters: the percent sign, five flags and the terminator.
    char Format[32];
    char* Cursor = Format;
    *Cursor++ = '%';
    if (Spec.bLeft)
        *Cursor++ = '-';
    if (Spec.bPlus)
        *Cursor++ = '+';
    if (Spec.bSpace)
        *Cursor++ = ' ';
    if (Spec.bZero)
        *Cursor++ = '0';
    if (Spec.bAlternate)
        *Cursor++ = '#';
    *Cursor = 0;
    std::string Full(Format);
    if (Spec.Width >= 0)
    {
        // Both caps keep the result inside Buffer: the largest double under %f has 309 digits,
        // which with sign, point and 512 decimals makes 823 characters.
        Full += std::to_string(Spec.Width > 512 ? 512 : Spec.Width);
    }
    if (Spec.Precision >= 0)
    {
        Full += '.';
        Full += std::to_string(Spec.Precision > 512 ? 512 : Spec.Precision);
    }
    // Length and Conversion must fit the type T, because snprintf reads Value by what the format
    // says.
    Full += Length;
    Full += Conversion;
    char Buffer[1200];
    std::snprintf(Buffer, sizeof(Buffer), Full.c_str(), Value);
    AppendNarrow(Out, Buffer);
}

uint64 Narrow(uint64 Value, int Bits)
{
    // A shift by 64 is undefined, so the full width is handled apart. With 8 bits, 0x1FF becomes
    // 0xFF.
    return Bits >= 64 ? Value : (Value & ((uint64(1) << Bits) - 1));
}

int64 NarrowSigned(int64 Value, int Bits)
{
    // The casts keep the low bits and their sign: %hhd prints 300 as 44 and 255 as -1.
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

void FormatUnsigned(std::wstring& Out, const FSpec& Spec, uint64 Value, char Conversion)
{
    FormatNumber(Out, Spec, "ll", Conversion,
                 static_cast<unsigned long long>(Narrow(Value, Spec.LengthBits)));
}

void FormatText(std::wstring& Out, const FSpec& Spec, const FArg& Arg)
{
    std::wstring Body(Arg.Text, Arg.TextLength);
    // Precision limits the text before padding: %5.3s of "abcdef" gives two spaces and "abc".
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
            FormatUnsigned(Out, Spec, Arg.Unsigned, 'u');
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

void FormatOne(std::wstring& Out, const FSpec& Spec, const FArg& Arg)
{
    // The specifier only shapes an argument of a fitting kind; any other is printed in its natural
    // form, so %d with a text prints the text.
    switch (Spec.Conversion)
    {
        case L'd':
        case L'i':
            if (Arg.Kind == FArg::EKind::Signed)
                FormatSigned(Out, Spec, Arg.Signed);
            else if (Arg.Kind == FArg::EKind::Unsigned)
                FormatSigned(Out, Spec, static_cast<int64>(Arg.Unsigned));
            else
                FormatNatural(Out, Spec, Arg);
            break;
        case L'u':
        case L'x':
        case L'X':
        case L'o':
        {
            const char Conversion = static_cast<char>(Spec.Conversion);
            // A signed argument is reinterpreted at 64 bits, so -1 under %x prints sixteen f's,
            // and under %hhx just ff.
            if (Arg.Kind == FArg::EKind::Unsigned)
                FormatUnsigned(Out, Spec, Arg.Unsigned, Conversion);
            else if (Arg.Kind == FArg::EKind::Signed)
                FormatUnsigned(Out, Spec, static_cast<uint64>(Arg.Signed), Conversion);
            else
                FormatNatural(Out, Spec, Arg);
            break;
        }
        case L'f':
        case L'F':
        case L'e':
        case L'E':
        case L'g':
        case L'G':
        {
            const char Conversion = static_cast<char>(Spec.Conversion);
            // Integers are converted to double first, since snprintf would otherwise read the
            // wrong kind of argument.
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
            if (Arg.Kind == FArg::EKind::Signed || Arg.Kind == FArg::EKind::Unsigned)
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
        default: // s, S and anything else
            // %s also takes numbers: with the integer 5 it prints 5.
            FormatNatural(Out, Spec, Arg);
            break;
    }
}
} // namespace

// Appends to Out in a single pass. Arguments are used strictly in order, and those left over at
// the end are ignored.
void FormatInto(std::wstring& Out, const TCHAR* Format, const FArg* Args, size_t NumArgs)
{
    if (!Format)
    {
        return;
    }
    size_t NextArg = 0;
    const TCHAR* Cursor = Format;
    while (*Cursor)
    {
        if (*Cursor != L'%')
        {
            Out.push_back(*Cursor++);
            continue;
        }
        const TCHAR* SpecStart = Cursor++;
        // A doubled percent sign prints one and uses up no argument.
        if (*Cursor == L'%')
        {
            Out.push_back(L'%');
            ++Cursor;
            continue;
        }
        FSpec Spec;
        // Flags may come in any order and repeat. Leading zeros are taken here, so %08d sets bZero
        // and leaves 8 as the width.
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
        while (*Cursor >= L'0' && *Cursor <= L'9')
        {
            Spec.Width = (Spec.Width < 0 ? 0 : Spec.Width) * 10 + (*Cursor++ - L'0');
            // Capping after each digit keeps the next multiplication from overflowing, however
            // long the number is.
            if (Spec.Width > 100000)
                Spec.Width = 100000;
        }
        if (*Cursor == L'.')
        {
            ++Cursor;
            // A point without digits means precision 0, as in printf.
            Spec.Precision = 0;
            while (*Cursor >= L'0' && *Cursor <= L'9')
            {
                Spec.Precision = Spec.Precision * 10 + (*Cursor++ - L'0');
                if (Spec.Precision > 100000)
                    Spec.Precision = 100000;
            }
        }
        // hh must be tried before h, or its second h would be taken for the conversion.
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
            // These modifiers are skipped without effect, because an argument already carries its
            // full 64-bit value.
            while (*Cursor == L'l' || *Cursor == L'L' || *Cursor == L'z' || *Cursor == L'j' ||
                   *Cursor == L't')
            {
                ++Cursor;
            }
        }
        // The format ended inside a specifier, so what there is prints as written. Reading a
        // conversion here would step past the terminator.
        if (*Cursor == 0)
        {
            Out.append(SpecStart, Cursor);
            break;
        }
        Spec.Conversion = *Cursor++;
        if (NextArg >= NumArgs)
        {
            // A specifier without an argument prints as written.
            Out.append(SpecStart, Cursor);
            continue;
        }
        FormatOne(Out, Spec, Args[NextArg++]);
    }
}
} // namespace QzFormatDetail
