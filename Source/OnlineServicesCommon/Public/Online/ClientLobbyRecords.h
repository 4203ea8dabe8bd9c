// The records a back end feeds into the client lobby data and gets back from
// it: the service's snapshot of a lobby, the set of changes made locally (with
// its per-member part), attribute change sets in client and service names, and
// the result of an update.
//
// All are plain data with the default copy and move of their fields; shared
// references are shared, never deep-copied. An update takes its snapshot or
// change set by rvalue and consumes it. Game thread only.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Optional.h"
#include "Core/SharedPointer.h"
#include "Online/LobbyTypes.h"
#include "Online/OnlineIdHandle.h"

namespace QZ::Online
{
// The service's complete view of a lobby. The member records travel beside it.
struct FClientLobbySnapshot
{
    FAccountIdHandle OwnerAccountId;
    FName SchemaName;
    int32 MaxMembers = 0;
    ELobbyJoinPolicy JoinPolicy = ELobbyJoinPolicy::Public;
    FLobbyAttributes Attributes;
    TSet<FAccountIdHandle> Members;
};

// What one local member changes in its own attributes.
struct FClientLobbyMemberDataChanges
{
    FLobbyAttributes MutatedAttributes;
    TSet<FName> ClearedAttributes;
};

// What the local users changed: each set optional replaces the lobby's value,
// MutatedAttributes are added or replaced, ClearedAttributes removed;
// MutatedMembers join or change their attributes, LeavingMembers leave.
struct FClientLobbyDataChanges
{
    TOptional<FName> LocalName;
    TOptional<ELobbyJoinPolicy> JoinPolicy;
    TOptional<FAccountIdHandle> OwnerAccountId;
    TOptional<FName> SchemaName;
    FLobbyAttributes MutatedAttributes;
    TSet<FName> ClearedAttributes;
    TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberDataChanges>> MutatedMembers;
    TMap<FAccountIdHandle, ELobbyMemberLeaveReason> LeavingMembers;
};

// An attribute change set in the names the client uses.
class FLobbyClientAttributeChanges
{
public:
    FLobbyAttributes MutatedAttributes;
    TSet<FName> ClearedAttributes;
};

// An attribute change set in the names the service uses.
class FLobbyServiceAttributeChanges
{
public:
    FLobbyAttributes MutatedAttributes;
    TSet<FName> ClearedAttributes;
};

// What an update reports back: the local members that left, in removal order.
struct FApplyLobbyUpdateResult
{
    TArray<FAccountIdHandle> LeavingLocalMembers;
};
} // namespace QZ::Online
