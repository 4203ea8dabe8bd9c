// FString: the project's wide text, a thin layer over std::wstring.
//
// Equality and hashing IGNORE CASE, because the online services compare names,
// keys and console words that way. Case-sensitive comparison is explicit:
// Equals(Other, ECase::Sensitive).
//
// The case fold is ASCII only: the letters a to z match A to Z, and every other
// character matches only itself ("CAFE" equals "cafe", "CAFÉ" does not equal
// "café"). It never consults the process locale, so every comparison and hash
// gives the same answer whatever setlocale has been called with, and whenever.
// It is the fold of every case-insensitive comparison and hash of the core
// (FoldCharacter, below): FString, Stricmp, FName, the settings tables,
// FParse, and FCrc::Strihash_DEPRECATED, so that keys that compare equal hash
// alike in every keyed container. ToUpper and ToLower change the ASCII letters
// only, for the same reason.
//
// Blanks, wherever the core skips or trims them (TrimStartAndEnd, FParse, the
// text and number readers, the settings parser), are the space and '\t', '\n',
// '\v', '\f', '\r' (IsBlankCharacter, below), whatever the locale.
//
// Limits. Lengths, counts and positions are int32. A negative length given
// with a text, or a null text with a positive length, is a broken invariant
// (fatal check); Reserve with a negative count does nothing; Left, Mid and
// RightChop clip the range they are given to the text, in arithmetic that
// cannot overflow.
//
// Aliasing. A member that takes texts in and gives texts out gives the same
// result when an output is one of its inputs (this text, a delimiter) or holds
// it, as in S.Split(Delim, &S, &Rest) or Parts[0].ParseIntoArray(Parts, ...).
//
// Formatting (FString::Printf) is type-checked: the arguments travel as typed
// values, never through C varargs, so a mismatched specifier cannot read the
// wrong memory; it prints the argument in its natural form instead. Outside
// text must only ever be an argument, never the format. Integers print in their
// own type's width, as C prints them with the length modifier that matches
// their type: %x, %X, %o and %u of the int32 -1 give ffffffff, FFFFFFFF,
// 37777777777 and 4294967295; hh and h narrow further, as in C. An unsigned value never
// prints as negative: %d of UINT64_MAX is 18446744073709551615. A '*' width or
// precision takes the next argument, as in C (a negative width left-justifies,
// a negative precision counts as none). Floating-point values print with the
// '.' decimal point, whatever the locale. A specifier whose argument is missing
// prints as written.
#pragma once

#include "Core/Array.h"
#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/Hash.h"

#include <string>
#include <string_view>
#include <type_traits>

enum class ECase : uint8
{
    Sensitive,
    Ignore,
};

class FString;

namespace QzFormatDetail
{
// One argument of a formatted text, captured by type.
struct FArg
{
    enum class EKind : uint8
    {
        Signed,
        Unsigned,
        Floating,
        Text,
        Pointer,
    };

    EKind Kind;
    // The width in bits of an integer argument's own type.
    uint8 Bits = 64;
    int64 Signed = 0;
    uint64 Unsigned = 0;
    double Floating = 0.0;
    const TCHAR* Text = nullptr;
    size_t TextLength = 0;
    const void* Pointer = nullptr;
};

FArg MakeArg(const FString& Value);
inline FArg MakeArg(const TCHAR* Value)
{
    FArg Arg{FArg::EKind::Text};
    Arg.Text = Value ? Value : L"(null)";
    Arg.TextLength = std::char_traits<TCHAR>::length(Arg.Text);
    return Arg;
}
inline FArg MakeArg(TCHAR* Value)
{
    return MakeArg(static_cast<const TCHAR*>(Value));
}
inline FArg MakeArg(const std::wstring& Value)
{
    FArg Arg{FArg::EKind::Text};
    Arg.Text = Value.c_str();
    Arg.TextLength = Value.size();
    return Arg;
}
inline FArg MakeArg(bool Value)
{
    FArg Arg{FArg::EKind::Unsigned, 8};
    Arg.Unsigned = Value ? 1u : 0u;
    return Arg;
}
template <typename T>
requires(std::is_integral_v<T> || std::is_enum_v<T>) FArg MakeArg(T Value)
{
    using U =
        typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    constexpr uint8 Bits = static_cast<uint8>(sizeof(U) * 8);
    if constexpr (std::is_signed_v<U>)
    {
        FArg Arg{FArg::EKind::Signed, Bits};
        Arg.Signed = static_cast<int64>(static_cast<U>(Value));
        return Arg;
    }
    else
    {
        FArg Arg{FArg::EKind::Unsigned, Bits};
        Arg.Unsigned = static_cast<uint64>(static_cast<U>(Value));
        return Arg;
    }
}
template <typename T>
requires std::is_floating_point_v<T> FArg MakeArg(T Value)
{
    FArg Arg{FArg::EKind::Floating};
    Arg.Floating = static_cast<double>(Value);
    return Arg;
}
inline FArg MakeArg(const void* Value)
{
    FArg Arg{FArg::EKind::Pointer};
    Arg.Pointer = Value;
    return Arg;
}

void FormatInto(std::wstring& Out, const TCHAR* Format, const FArg* Args, size_t NumArgs);
} // namespace QzFormatDetail

class FString
{
public:
    using iterator = std::wstring::iterator;
    using const_iterator = std::wstring::const_iterator;

    FString() = default;
    FString(const TCHAR* Text) : Data(Text ? Text : L"") {}
    // The first Length characters of Text (fatal check: Length is not negative,
    // and Text is not null unless Length is 0).
    FString(const TCHAR* Text, int32 Length) { Append(Text, Length); }
    explicit FString(std::wstring Text) : Data(std::move(Text)) {}
    explicit FString(std::wstring_view Text) : Data(Text) {}

    // Text from and to UTF-8, for the edges of the process (files, streams).
    static FString FromUtf8(std::string_view Utf8);
    std::string ToUtf8() const;

    // The text as a zero-terminated wide string; valid until the text changes.
    const TCHAR* operator*() const { return Data.c_str(); }

    int32 Len() const { return static_cast<int32>(Data.size()); }
    bool IsEmpty() const { return Data.empty(); }
    TCHAR operator[](int32 Index) const
    {
        QZ_CHECK(Index >= 0 && Index < Len());
        return Data[static_cast<size_t>(Index)];
    }

    FString& operator+=(const FString& Other)
    {
        Data += Other.Data;
        return *this;
    }
    FString& operator+=(const TCHAR* Other)
    {
        if (Other)
        {
            Data += Other;
        }
        return *this;
    }
    FString& operator+=(TCHAR Character)
    {
        Data += Character;
        return *this;
    }
    // Appends the first Count characters of Text (fatal check as for the
    // constructor from a text and a length).
    FString& Append(const TCHAR* Text, int32 Count)
    {
        QZ_CHECK(Count >= 0 && (Text != nullptr || Count == 0));
        if (Count > 0)
        {
            Data.append(Text, static_cast<size_t>(Count));
        }
        return *this;
    }
    friend FString operator+(FString A, const FString& B)
    {
        A += B;
        return A;
    }
    friend FString operator+(FString A, const TCHAR* B)
    {
        A += B;
        return A;
    }
    friend FString operator+(const TCHAR* A, const FString& B)
    {
        FString Result(A);
        Result += B;
        return Result;
    }

    bool Equals(const FString& Other, ECase Case = ECase::Ignore) const;
    // <0, 0 or >0, like strcmp; ECase::Ignore compares folded characters.
    int32 Compare(const FString& Other, ECase Case = ECase::Ignore) const;

    friend bool operator==(const FString& A, const FString& B) { return A.Equals(B, ECase::Ignore); }
    friend bool operator==(const FString& A, const TCHAR* B);
    // Orders case-insensitively, consistent with operator==.
    friend bool operator<(const FString& A, const FString& B) { return A.Compare(B, ECase::Ignore) < 0; }

    // Case-insensitive, consistent with operator==.
    friend uint32 GetTypeHash(const FString& Text);

    // Index of the first occurrence of Sub at or after Start, or NoIndex.
    int32 Find(const FString& Sub, ECase Case = ECase::Ignore, int32 Start = 0) const;
    bool Contains(const FString& Sub, ECase Case = ECase::Ignore) const { return Find(Sub, Case) != NoIndex; }
    bool StartsWith(const FString& Prefix, ECase Case = ECase::Ignore) const;
    bool EndsWith(const FString& Suffix, ECase Case = ECase::Ignore) const;

    // The first Count characters (all of them when Count is larger; none when
    // it is not positive).
    FString Left(int32 Count) const;
    // The characters at positions [Start, Start + Count) that lie in the text:
    // a negative Start clips the range at the front, a range past the end at
    // the end; a negative Count gives the empty text.
    FString Mid(int32 Start, int32 Count = 0x7fffffff) const;
    // All but the first Count characters.
    FString RightChop(int32 Count) const { return Mid(Count); }
    // Splits at the first occurrence of Delimiter into the text before it and
    // the text after it (either output may be null); false, with the outputs
    // untouched, when there is none. An output may be this text or Delimiter.
    bool Split(const FString& Delimiter, FString* OutLeft, FString* OutRight,
               ECase Case = ECase::Ignore) const;
    // The text with its ASCII letters in upper or lower case; other characters
    // stay as they are.
    FString ToUpper() const;
    FString ToLower() const;
    // The text without the blanks at its start and end.
    FString TrimStartAndEnd() const;

    // Cuts the text at every occurrence of Delimiter (case-sensitive) into
    // OutParts, replacing its contents; with bCullEmpty, empty parts are dropped.
    // Returns the number of parts. This text, or Delimiter, may be one of the
    // parts that OutParts held before.
    int32 ParseIntoArray(TArray<FString>& OutParts, const TCHAR* Delimiter, bool bCullEmpty = true) const;

    // Makes room for Count characters in all; a negative count does nothing.
    void Reserve(int32 Count)
    {
        if (Count > 0)
        {
            Data.reserve(static_cast<size_t>(Count));
        }
    }
    void Empty() { std::wstring().swap(Data); }
    void Reset() { Data.clear(); }

    template <typename... ArgTypes>
    static FString Printf(const TCHAR* Format, const ArgTypes&... Args)
    {
        FString Result;
        if constexpr (sizeof...(ArgTypes) == 0)
        {
            QzFormatDetail::FormatInto(Result.Data, Format, nullptr, 0);
        }
        else
        {
            const QzFormatDetail::FArg Captured[] = {QzFormatDetail::MakeArg(Args)...};
            QzFormatDetail::FormatInto(Result.Data, Format, Captured, sizeof...(ArgTypes));
        }
        return Result;
    }

    template <typename... ArgTypes>
    FString& Appendf(const TCHAR* Format, const ArgTypes&... Args)
    {
        Data += Printf(Format, Args...).Data;
        return *this;
    }

    iterator begin() { return Data.begin(); }
    iterator end() { return Data.end(); }
    const_iterator begin() const { return Data.begin(); }
    const_iterator end() const { return Data.end(); }

    const std::wstring& GetStd() const { return Data; }
    std::wstring& GetStd() { return Data; }

private:
    std::wstring Data;
};

namespace QzFormatDetail
{
inline FArg MakeArg(const FString& Value)
{
    FArg Arg{FArg::EKind::Text};
    Arg.Text = *Value;
    Arg.TextLength = static_cast<size_t>(Value.Len());
    return Arg;
}
} // namespace QzFormatDetail

// Folds one character for case-insensitive comparison and hashing: a to z
// become A to Z, every other character stays as it is (see the top of the file).
constexpr TCHAR FoldCharacter(TCHAR Character)
{
    return Character >= L'a' && Character <= L'z' ? static_cast<TCHAR>(Character - (L'a' - L'A')) : Character;
}

// Whether Character is a blank: the space, '\t', '\n', '\v', '\f' or '\r'.
constexpr bool IsBlankCharacter(TCHAR Character)
{
    return Character == L' ' || (Character >= L'\t' && Character <= L'\r');
}

// Case-insensitive comparison of two zero-terminated texts: <0, 0 or >0.
// A null pointer compares as the empty text.
int32 Stricmp(const TCHAR* A, const TCHAR* B);
