/*
 * Reads typed arguments from a console command line, normally one token for each argument. A token
 * that is read moves Line forward, so calls must follow the order of the arguments. Most overloads
 * return false only when no token is left; identifiers also fail on malformed text, and
 * credentials take no token at all. A list is one token cut at commas, and its items are then read
 * as short lines of their own.
 */
#include "Online/OnlineConsoleParse.h"

#include "Core/Parse.h"
#include "Core/TextToNumber.h"
#include "Online/OnlineServicesType.h"

#include <utility>

namespace QZ::Online
{
namespace
{
// Escapes are honoured, so a quoted token may contain escaped quotes. A list with spaces in it
// must be quoted to arrive as one token.
bool ReadToken(const TCHAR*& Line, FString& Token)
{
    return FParse::Token(Line, Token, true);
}

// Reads one token and hands it to Convert, which never fails; false when no
// token is left on the line.
template <typename ConvertType>
bool ReadTokenAs(const TCHAR*& Line, ConvertType&& Convert)
{
    FString Token;
    if (!ReadToken(Line, Token))
    {
        return false;
    }
    Convert(Token);
    return true;
}

// Reads one token and cuts it at "," into Parts (empty parts dropped); false
// when no token is left on the line.
bool ReadListToken(const TCHAR*& Line, TArray<FString>& Parts)
{
    return ReadTokenAs(Line,
                       [&Parts](const FString& Token) { Token.ParseIntoArray(Parts, TEXT(","), true); });
}

// The first token of Part, read as a line of its own.
bool ReadFirstToken(const FString& Part, FString& Token)
{
    // A local pointer is advanced here, so the position in the caller's command line does not
    // change.
    const TCHAR* PartLine = *Part;
    return ReadToken(PartLine, Token);
}

// Expects a service and a number joined by a colon: "Null:7" splits into "Null" and "7". Field is
// written only on success, but Line has moved past the token even when the text is refused.
template <typename Tag>
bool ParseIdentifier(const TCHAR*& Line, TOnlineIdHandle<Tag>& Field)
{
    FString Token;
    if (!ReadToken(Line, Token))
    {
        return false;
    }
    FString KindText;
    FString NumberText;
    if (!Token.Split(TEXT(":"), &KindText, &NumberText, ECase::Sensitive))
    {
        return false;
    }
    EOnlineServices Kind = EOnlineServices::Null;
    if (!LexFromString(Kind, *KindText))
    {
        return false;
    }
    const uint32 Number = static_cast<uint32>(QzText::ToUInt64(*NumberText));
    // HandleLimit itself is out of range, so the highest number accepted is HandleLimit - 1.
    if (Number >= TOnlineIdHandle<Tag>::HandleLimit)
    {
        return false;
    }
    Field = TOnlineIdHandle<Tag>(Kind, Number);
    return true;
}

// Enumerations and variants: whatever their text reader makes of the token.
template <typename FieldType>
bool ParseLexed(const TCHAR*& Line, FieldType& Field)
{
    return ReadTokenAs(Line, [&Field](const FString& Token) { LexFromString(Field, *Token); });
}

// Adds the pair "<key>=<value>" to Attributes; a pair without both sides adds
// nothing.
void AddAttributePair(const FString& Pair, FLobbyAttributes& Attributes)
{
    TArray<FString> Sides;
    // Empty sides are dropped, so "=5" and "key=" each leave one side and add nothing, while
    // "a=b=c" leaves three, of which the last is ignored.
    Pair.ParseIntoArray(Sides, TEXT("="), true);
    if (Sides.Num() < 2)
    {
        return;
    }
    FString KeyToken;
    if (!ReadFirstToken(Sides[0], KeyToken))
    {
        return;
    }
    FLobbyVariant Value;
    FString ValueToken;
    // A value side of blanks holds no token; the key is still added, with a default-constructed
    // value.
    if (ReadFirstToken(Sides[1], ValueToken))
    {
        LexFromString(Value, *ValueToken);
    }
    Attributes.Add(FName(KeyToken), std::move(Value));
}
} // namespace

bool ParseConsoleArg(const TCHAR*& Line, FString& Field)
{
    return ReadToken(Line, Field);
}

bool ParseConsoleArg(const TCHAR*& Line, FAccountIdHandle& Field)
{
    return ParseIdentifier(Line, Field);
}

bool ParseConsoleArg(const TCHAR*& Line, FLobbyIdHandle& Field)
{
    return ParseIdentifier(Line, Field);
}

bool ParseConsoleArg(const TCHAR*& Line, FPlatformUserId& Field)
{
    return ReadTokenAs(Line,
                       [&Field](const FString& Token)
                       {
                           // The token is a local user index, which the platform layer maps to its
                           // own user id.
                           const int32 LocalUserIndex = static_cast<int32>(QzText::ToUInt32(*Token));
                           Field = FGenericPlatformMisc::GetPlatformUserForUserIndex(LocalUserIndex);
                       });
}

bool ParseConsoleArg(const TCHAR*& Line, uint32& Field)
{
    return ReadTokenAs(Line, [&Field](const FString& Token) { Field = QzText::ToUInt32(*Token); });
}

bool ParseConsoleArg(const TCHAR*& Line, ELobbyJoinPolicy& Field)
{
    return ParseLexed(Line, Field);
}

bool ParseConsoleArg(const TCHAR*& Line, EUserPrivileges& Field)
{
    return ParseLexed(Line, Field);
}

bool ParseConsoleArg(const TCHAR*& Line, FLobbyVariant& Field)
{
    return ParseLexed(Line, Field);
}

bool ParseConsoleArg(const TCHAR*& Line, FName& Field)
{
    return ReadTokenAs(Line, [&Field](const FString& Token) { Field = FName(Token); });
}

// Appends to Field without clearing it. Only the first word of each part is kept: the quoted token
// "red one,,blue" is cut into "red one" and "blue" and adds "red" and "blue".
bool ParseConsoleArg(const TCHAR*& Line, TArray<FString>& Field)
{
    TArray<FString> Parts;
    if (!ReadListToken(Line, Parts))
    {
        return false;
    }
    Field.Reserve(Field.Num() + Parts.Num());
    for (const FString& Part : Parts)
    {
        FString Item;
        if (ReadFirstToken(Part, Item))
        {
            Field.Add(std::move(Item));
        }
    }
    return true;
}

// Bad pairs are skipped without failing the argument: "a=1,b,c=3" adds a and c, drops b and
// returns true.
bool ParseConsoleArg(const TCHAR*& Line, FLobbyAttributes& Field)
{
    TArray<FString> Pairs;
    if (!ReadListToken(Line, Pairs))
    {
        return false;
    }
    Field.Reserve(Field.Num() + Pairs.Num());
    for (const FString& Pair : Pairs)
    {
        AddAttributePair(Pair, Field);
    }
    return true;
}

// Each part is a parameter line for one user, read by ParseConsoleParams. A part that it refuses
// is left out and the result is still true, so a caller that needs every user must compare counts.
bool ParseConsoleArg(const TCHAR*& Line, TArray<FLobbyLocalUser>& Field)
{
    TArray<FString> Parts;
    if (!ReadListToken(Line, Parts))
    {
        return false;
    }
    Field.Reserve(Field.Num() + Parts.Num());
    for (const FString& Part : Parts)
    {
        FLobbyLocalUser LocalUser;
        const TCHAR* PartLine = *Part;
        if (ParseConsoleParams(PartLine, LocalUser))
        {
            Field.Add(std::move(LocalUser));
        }
    }
    return true;
}

// Takes no token and leaves Field unchanged, so the next argument is read from the same place in
// the line.
bool ParseConsoleArg(const TCHAR*& /*Line*/, FCredentialVariant& /*Field*/)
{
    return true;
}
} // namespace QZ::Online
