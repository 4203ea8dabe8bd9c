// The records and enumerations that describe a lobby: its public record FLobby,
// its members, the local users of a create or join, search filters, and the
// enumerations of join policy, leave reason and search comparison.
//
// FLobby and FClientLobbyMemberSnapshot are shared records: the back end keeps
// one of each per lobby and member, changes them in place and hands them out as
// TSharedRef<const ...>, so a holder always sees the current state. All of them
// have the default copy and move of their fields (shared references are shared,
// never deep-copied). Game thread only.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/LobbyVariant.h"
#include "Online/OnlineIdHandle.h"

namespace QZ::Online
{
// Who may join a lobby, one byte.
enum class ELobbyJoinPolicy : uint8
{
    // Anyone may join, and searches find it.
    Public = 0,
    // Anyone who knows its id may join; searches do not find it.
    Unlisted = 1,
    // Only invited users may join.
    InviteOnly = 2,
};

// "Public", "Unlisted", "InviteOnly"; any other value as its decimal number.
FString LexToString(ELobbyJoinPolicy Policy);

// Reads an enumerator's name in any case, or the decimal number of an
// enumerator. Never fails: any other text gives Public (0).
void LexFromString(ELobbyJoinPolicy& OutPolicy, const TCHAR* Text);

// Why a member left a lobby, 32 bits.
enum class ELobbyMemberLeaveReason : uint32
{
    Left = 0,
    Kicked = 1,
    Disconnected = 2,
    LobbyClosed = 3,
};

// The enumerator's name; any other value as its decimal number.
FString LexToString(ELobbyMemberLeaveReason Reason);

// How a search filter compares a lobby's attribute with its value, one byte.
enum class ELobbyComparison : uint8
{
    Equals = 0,
    NotEquals = 1,
    Greater = 2,
    GreaterOrEqual = 3,
    Less = 4,
    LessOrEqual = 5,
};

// The enumerator's name; any other value as its decimal number.
FString LexToString(ELobbyComparison Comparison);

// Lobby and member attributes by name.
using FLobbyAttributes = TMap<FName, FLobbyVariant>;

// One member of one lobby, shared by the lobby record and the back end's
// bookkeeping. OpaqueId and OpaqueText carry whatever the back end put there.
struct FClientLobbyMemberSnapshot
{
    FAccountIdHandle AccountId;
    uint32 OpaqueId = 0;
    FString OpaqueText;
    FLobbyAttributes Attributes;
    bool bIsLocalMember = false;
};

// The public record of one lobby.
struct FLobby
{
    FLobbyIdHandle LobbyId;
    FAccountIdHandle OwnerAccountId;
    FName LocalName;
    FName SchemaName;
    int32 MaxMembers = 0;
    ELobbyJoinPolicy JoinPolicy = ELobbyJoinPolicy::Public;
    FLobbyAttributes Attributes;
    TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberSnapshot>> Members;
};

// A local user taking part in a create or join, with its member attributes.
struct FLobbyLocalUser
{
    FAccountIdHandle LocalUserId;
    FLobbyAttributes Attributes;
};

// One condition of a lobby search: the lobby's attribute AttributeName compared
// with Value.
struct FLobbySearchFilter
{
    FName AttributeName;
    ELobbyComparison Comparison = ELobbyComparison::Equals;
    FLobbyVariant Value;
};
} // namespace QZ::Online
