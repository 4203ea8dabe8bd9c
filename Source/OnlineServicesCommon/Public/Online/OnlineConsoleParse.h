// Reading an operation's Params record from the rest of a console line.
//
// Two layers: ParseConsoleArg, one overload per field type, reads one field;
// ParseConsoleParams reads a whole record by running the field parsers in the
// order of the record's field table (Online/OnlineFieldTables.h). All parsers
// share one line position, taken by reference and left behind the last token
// consumed, so the arguments stand on the line in table order, one token each.
// Text left after the last field is ignored.
//
// Tokens are read with FParse::Token, escapes on: a token that holds blanks is
// quoted on the line ("a b"), and inside quotes \" and \\ stand for " and \.
//
// Results. A field parser answers false when its token is missing, or when its
// token cannot name a value (identifiers, below); it then leaves its field as it
// was, except the FString parser, which empties its field. Once a token is read,
// numbers, enumeration texts, names and attribute values are never refused:
// a token that is no number reads as 0, an unknown enumeration text as what the
// enumeration's LexFromString gives. The record parse attempts every field even
// after one failed (each still consumes its token) and answers the AND of them;
// a record without a field table reads nothing and answers true at once. It
// writes no message: the caller decides what a failure means.
//
// Field forms:
//   - account and lobby ids: "<kind>:<number>", the kind as EOnlineServices'
//     LexFromString reads it (a name or 0..255), the number in base 10 as an
//     unsigned 64-bit number (QzText::ToUInt64), narrowed to its low 32 bits,
//     of which only the low 24 are kept.
//     The field fails when the token holds no ":", when the kind is not one the
//     reader recognises (the empty kind included), and when the narrowed number
//     is 0xFF000000 or more, which no identifier can hold.
//   - FPlatformUserId: the decimal local user index, read as the uint32 below
//     and taken as a signed index, mapped to its platform user by
//     FGenericPlatformMisc::GetPlatformUserForUserIndex; "-1" and a number
//     beyond 32 bits give index -1, which has no platform user.
//   - uint32: base 10 by QzText::ToUInt32 (Core/TextToNumber.h): a number
//     beyond 32 bits gives 4294967295, a leading '-' negates modulo 2^32.
//   - TArray<FString> (appended): one token, items separated by ","; each item
//     contributes its first token, empty items are dropped.
//   - the attribute map (added; a key given twice keeps its last value): one
//     token, pairs separated by ",", key and value by "="; a pair without both
//     sides is dropped, parts after a second "=" are ignored.
//   - TArray<FLobbyLocalUser> (appended): one token, users separated by ",";
//     each user is "<account id> <key>=<value>" (so the token is quoted), and a
//     user without both parts is dropped.
//   - FCredentialVariant (the login's credentials token): reads nothing, never
//     fails; the console cannot supply a credential.
// Items of lists and maps that do not parse are dropped silently; the field
// itself still succeeds.
//
// No state of their own; any thread may parse its own line into its own record.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Platform.h"
#include "Core/String.h"
#include "Online/Auth.h"
#include "Online/LobbyTypes.h"
#include "Online/LobbyVariant.h"
#include "Online/OnlineFieldTables.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineMeta.h"
#include "Online/Privileges.h"

namespace QZ::Online
{
bool ParseConsoleArg(const TCHAR*& Line, FString& Field);
bool ParseConsoleArg(const TCHAR*& Line, FAccountIdHandle& Field);
bool ParseConsoleArg(const TCHAR*& Line, FLobbyIdHandle& Field);
bool ParseConsoleArg(const TCHAR*& Line, FPlatformUserId& Field);
bool ParseConsoleArg(const TCHAR*& Line, uint32& Field);
bool ParseConsoleArg(const TCHAR*& Line, ELobbyJoinPolicy& Field);
bool ParseConsoleArg(const TCHAR*& Line, EUserPrivileges& Field);
bool ParseConsoleArg(const TCHAR*& Line, FLobbyVariant& Field);
bool ParseConsoleArg(const TCHAR*& Line, FName& Field);
bool ParseConsoleArg(const TCHAR*& Line, TArray<FString>& Field);
bool ParseConsoleArg(const TCHAR*& Line, FLobbyAttributes& Field);
bool ParseConsoleArg(const TCHAR*& Line, TArray<FLobbyLocalUser>& Field);
bool ParseConsoleArg(const TCHAR*& Line, FCredentialVariant& Field);

// Reads Params field by field in table order; true when every field parsed.
template <typename ParamsType>
bool ParseConsoleParams(const TCHAR*& Line, ParamsType& Params)
{
    bool bParsed = true;
    VisitFields(Params, [&Line, &bParsed](const FOnlineFieldInfo& /*Info*/, auto& Field)
                { bParsed = ParseConsoleArg(Line, Field) && bParsed; });
    return bParsed;
}
} // namespace QZ::Online
