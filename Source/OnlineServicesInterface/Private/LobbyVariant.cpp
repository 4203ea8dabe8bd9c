/*
 * Compares lobby attribute values and converts them to and from text. LexFromString infers the
 * type from the text's shape: the two anonymous-namespace checks accept or reject the whole text
 * before a number is parsed, and whatever matches no shape is kept as a string, so reading never
 * fails.
 */
#include "Online/LobbyVariant.h"

#include "Core/TextToNumber.h"

#include <cerrno>
#include <cwchar>

namespace QZ::Online
{
bool operator==(const FLobbyVariant& A, const FLobbyVariant& B)
{
    // Values of different types are never equal: Int64 1 differs from Double 1.0. The std::get
    // below also relies on B holding the same alternative as A.
    if (A.Storage.index() != B.Storage.index())
    {
        return false;
    }
    if (const FString* StringA = std::get_if<FString>(&A.Storage))
    {
        return StringA->Equals(std::get<FString>(B.Storage), ECase::Sensitive);
    }
    return A.Storage == B.Storage;
}

FString LexToString(const FLobbyVariant& Value)
{
    switch (Value.GetType())
    {
        case FLobbyVariant::EType::String:
            return *Value.TryGetString();
        case FLobbyVariant::EType::Int64:
            return FString::Printf(TEXT("%lld"), *Value.TryGetInt64());
        case FLobbyVariant::EType::Double:
            // 17 significant digits are enough to tell any two finite doubles apart.
            return FString::Printf(TEXT("%.17g"), *Value.TryGetDouble());
        case FLobbyVariant::EType::Bool:
            return FString(*Value.TryGetBool() ? TEXT("true") : TEXT("false"));
    }
    return FString();
}

namespace
{
bool IsDigit(TCHAR Character)
{
    return Character >= L'0' && Character <= L'9';
}

// Whether Text is exactly an optional sign followed by one or more digits.
bool IsIntegerText(const TCHAR* Text)
{
    const TCHAR* Cursor = Text;
    if (*Cursor == L'+' || *Cursor == L'-')
    {
        ++Cursor;
    }
    if (!IsDigit(*Cursor))
    {
        return false;
    }
    while (IsDigit(*Cursor))
    {
        ++Cursor;
    }
    return *Cursor == 0;
}

// Whether Text is exactly a decimal number with a point or an exponent.
bool IsDecimalText(const TCHAR* Text)
{
    const TCHAR* Cursor = Text;
    if (*Cursor == L'+' || *Cursor == L'-')
    {
        ++Cursor;
    }
    bool bDigits = false;
    bool bPointOrExponent = false;
    while (IsDigit(*Cursor))
    {
        ++Cursor;
        bDigits = true;
    }
    if (*Cursor == L'.')
    {
        bPointOrExponent = true;
        ++Cursor;
        while (IsDigit(*Cursor))
        {
            ++Cursor;
            bDigits = true;
        }
    }
    // Digits may stand on either side of the point, so "5." and ".5" pass but "." does not.
    if (!bDigits)
    {
        return false;
    }
    if (*Cursor == L'e' || *Cursor == L'E')
    {
        bPointOrExponent = true;
        ++Cursor;
        if (*Cursor == L'+' || *Cursor == L'-')
        {
            ++Cursor;
        }
        if (!IsDigit(*Cursor))
        {
            return false;
        }
        while (IsDigit(*Cursor))
        {
            ++Cursor;
        }
    }
    // Plain digits such as "12" fail here, as do trailing characters, as in "1.5x".
    return bPointOrExponent && *Cursor == 0;
}
} // namespace

void LexFromString(FLobbyVariant& OutValue, const TCHAR* Text)
{
    if (!Text)
    {
        Text = TEXT("");
    }
    if (IsIntegerText(Text))
    {
        // wcstoll sets errno on overflow but never clears it, so a stale ERANGE would reject a
        // good number.
        errno = 0;
        const long long Number = std::wcstoll(Text, nullptr, 10);
        if (errno != ERANGE)
        {
            OutValue = FLobbyVariant(static_cast<int64>(Number));
            return;
        }
    }
    else if (IsDecimalText(Text))
    {
        // Read with the '.' decimal point whatever the locale, as LexToString
        // writes it.
        OutValue = FLobbyVariant(QzText::ToDouble(Text));
        return;
    }
    else if (Stricmp(Text, TEXT("true")) == 0 || Stricmp(Text, TEXT("false")) == 0)
    {
        OutValue = FLobbyVariant(Stricmp(Text, TEXT("true")) == 0);
        return;
    }
    // An integer beyond int64, such as "9223372036854775808", also lands here and keeps its exact
    // digits as text.
    OutValue = FLobbyVariant(FString(Text));
}
} // namespace QZ::Online
