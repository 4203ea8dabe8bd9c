// ILobbies: lobbies that local users create, find, join and leave, with their
// attributes, members and invitations.
//
// Operations take their record's Params by rvalue. The thirteen asynchronous
// ones return a handle at once and deliver the result through the handle's
// OnComplete; GetJoinedLobbies and GetReceivedInvitations answer at once.
// Failures are FOnlineError values in the result, never exceptions. The
// lobby record, member record and enumerations are in LobbyTypes.h.
//
// Lobby state reaches callers as shared, read-only records: an FLobby is held
// as TSharedRef<const FLobby> (or TSharedPtr where a result may have none) and
// is the very record the back end keeps current, so it always shows the
// lobby's latest state. Member records are shared the same way. A caller that
// wants a stable view copies the fields it needs.
//
// The ten events report what happens to lobbies the local users are in (and
// invitations they receive). Handlers run inside the back end's broadcast and
// get the payload by const reference; a handler that needs it later copies it,
// which keeps the lobby and member records alive.
//
// The interface has no destructor slot: a component is destroyed through its
// lifecycle interface. Everything runs on the game thread.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Optional.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/LobbyTypes.h"
#include "Online/LobbyVariant.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineInterfaceTypeNames.h"
#include "Online/OnlineResult.h"

namespace QZ::Online
{
// Event payloads.

struct FLobbyJoined
{
    TSharedRef<const FLobby> Lobby;
};

struct FLobbyLeft
{
    TSharedRef<const FLobby> Lobby;
};

struct FLobbyMemberJoined
{
    TSharedRef<const FLobby> Lobby;
    TSharedRef<const FClientLobbyMemberSnapshot> Member;
};

struct FLobbyMemberLeft
{
    TSharedRef<const FLobby> Lobby;
    TSharedRef<const FClientLobbyMemberSnapshot> Member;
    ELobbyMemberLeaveReason Reason = ELobbyMemberLeaveReason::Left;
};

struct FLobbyLeaderChanged
{
    TSharedRef<const FLobby> Lobby;
    TSharedRef<const FClientLobbyMemberSnapshot> Leader;
};

struct FLobbySchemaChanged
{
    TSharedRef<const FLobby> Lobby;
};

struct FLobbyAttributesChanged
{
    TSharedRef<const FLobby> Lobby;
    TSet<FName> ChangedAttributes;
};

struct FLobbyMemberAttributesChanged
{
    TSharedRef<const FLobby> Lobby;
    TSharedRef<const FClientLobbyMemberSnapshot> Member;
    TSet<FName> ChangedAttributes;
};

struct FLobbyInvitationAdded
{
    FAccountIdHandle LocalAccountId;
    uint32 OpaqueId = 0;
    TSharedRef<const FLobby> Lobby;
};

struct FLobbyInvitationRemoved
{
    FAccountIdHandle LocalAccountId;
    uint32 OpaqueId = 0;
    TSharedRef<const FLobby> Lobby;
};

// Operation records.

struct FCreateLobby
{
    static constexpr const TCHAR* Name = TEXT("CreateLobby");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FName LocalName;
        FName SchemaName;
        uint32 MaxMembers = 0;
        ELobbyJoinPolicy JoinPolicy = ELobbyJoinPolicy::InviteOnly;
        FLobbyAttributes Attributes;
        TArray<FLobbyLocalUser> LocalUsers;
    };
    struct Result
    {
        TSharedPtr<const FLobby> Lobby;
    };
};

struct FFindLobbies
{
    static constexpr const TCHAR* Name = TEXT("FindLobbies");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        uint32 MaxResults = 20;
        TArray<FLobbySearchFilter> Filters;
        // Only lobbies this user is a member of.
        TOptional<FAccountIdHandle> TargetUser;
        // Only this lobby.
        TOptional<FLobbyIdHandle> LobbyId;
    };
    struct Result
    {
        TArray<TSharedRef<const FLobby>> Lobbies;
    };
};

struct FRestoreLobbies
{
    static constexpr const TCHAR* Name = TEXT("RestoreLobbies");

    struct Params
    {
    };
    struct Result
    {
    };
};

struct FJoinLobby
{
    static constexpr const TCHAR* Name = TEXT("JoinLobby");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FName LocalName;
        FLobbyIdHandle LobbyId;
        TArray<FLobbyLocalUser> LocalUsers;
    };
    struct Result
    {
        TSharedPtr<const FLobby> Lobby;
    };
};

struct FLeaveLobby
{
    static constexpr const TCHAR* Name = TEXT("LeaveLobby");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
    };
    struct Result
    {
    };
};

struct FInviteLobbyMember
{
    static constexpr const TCHAR* Name = TEXT("InviteLobbyMember");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
        FAccountIdHandle TargetUserId;
    };
    struct Result
    {
    };
};

struct FDeclineLobbyInvitation
{
    static constexpr const TCHAR* Name = TEXT("DeclineLobbyInvitation");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
    };
    struct Result
    {
    };
};

struct FKickLobbyMember
{
    static constexpr const TCHAR* Name = TEXT("KickLobbyMember");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
        FAccountIdHandle TargetUserId;
    };
    struct Result
    {
    };
};

struct FPromoteLobbyMember
{
    static constexpr const TCHAR* Name = TEXT("PromoteLobbyMember");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
        FAccountIdHandle TargetUserId;
    };
    struct Result
    {
    };
};

struct FModifyLobbySchema
{
    static constexpr const TCHAR* Name = TEXT("ModifyLobbySchema");

    struct Params
    {
    };
    struct Result
    {
    };
};

struct FModifyLobbyJoinPolicy
{
    static constexpr const TCHAR* Name = TEXT("ModifyLobbyJoinPolicy");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
        ELobbyJoinPolicy JoinPolicy = ELobbyJoinPolicy::InviteOnly;
    };
    struct Result
    {
    };
};

struct FModifyLobbyAttributes
{
    static constexpr const TCHAR* Name = TEXT("ModifyLobbyAttributes");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
        FLobbyAttributes MutatedAttributes;
        TSet<FName> ClearedAttributes;
    };
    struct Result
    {
    };
};

// Changes the calling user's own member attributes.
struct FModifyLobbyMemberAttributes
{
    static constexpr const TCHAR* Name = TEXT("ModifyLobbyMemberAttributes");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
        FLobbyAttributes MutatedAttributes;
        TSet<FName> ClearedAttributes;
    };
    struct Result
    {
    };
};

struct FGetJoinedLobbies
{
    static constexpr const TCHAR* Name = TEXT("GetJoinedLobbies");

    struct Params
    {
        FAccountIdHandle LocalUserId;
    };
    struct Result
    {
        TArray<TSharedRef<const FLobby>> Lobbies;
    };
};

// The lobbies a local user holds an unanswered invitation to.
struct FGetReceivedInvitations
{
    static constexpr const TCHAR* Name = TEXT("GetReceivedInvitations");

    struct Params
    {
        FAccountIdHandle LocalUserId;
    };
    struct Result
    {
        TArray<TSharedRef<const FLobby>> Lobbies;
    };
};

class ILobbies
{
public:
    // The type-name text lookups compare, a row of the interfaces' table.
    static constexpr const TCHAR* TypeName = InterfaceTypeNames::Table[InterfaceTypeNames::Lobbies];

    virtual TOnlineAsyncOpHandle<FCreateLobby> CreateLobby(FCreateLobby::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FFindLobbies> FindLobbies(FFindLobbies::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FRestoreLobbies> RestoreLobbies(FRestoreLobbies::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FJoinLobby> JoinLobby(FJoinLobby::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FLeaveLobby> LeaveLobby(FLeaveLobby::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FInviteLobbyMember>
    InviteLobbyMember(FInviteLobbyMember::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FDeclineLobbyInvitation>
    DeclineLobbyInvitation(FDeclineLobbyInvitation::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FKickLobbyMember> KickLobbyMember(FKickLobbyMember::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FPromoteLobbyMember>
    PromoteLobbyMember(FPromoteLobbyMember::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FModifyLobbySchema>
    ModifyLobbySchema(FModifyLobbySchema::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FModifyLobbyJoinPolicy>
    ModifyLobbyJoinPolicy(FModifyLobbyJoinPolicy::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FModifyLobbyAttributes>
    ModifyLobbyAttributes(FModifyLobbyAttributes::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FModifyLobbyMemberAttributes>
    ModifyLobbyMemberAttributes(FModifyLobbyMemberAttributes::Params&& Params) = 0;
    virtual TOnlineResult<FGetJoinedLobbies> GetJoinedLobbies(FGetJoinedLobbies::Params&& Params) = 0;
    virtual TOnlineResult<FGetReceivedInvitations>
    GetReceivedInvitations(FGetReceivedInvitations::Params&& Params) = 0;

    virtual TOnlineEvent<void(const FLobbyJoined&)> OnLobbyJoined() = 0;
    virtual TOnlineEvent<void(const FLobbyLeft&)> OnLobbyLeft() = 0;
    virtual TOnlineEvent<void(const FLobbyMemberJoined&)> OnLobbyMemberJoined() = 0;
    virtual TOnlineEvent<void(const FLobbyMemberLeft&)> OnLobbyMemberLeft() = 0;
    virtual TOnlineEvent<void(const FLobbyLeaderChanged&)> OnLobbyLeaderChanged() = 0;
    virtual TOnlineEvent<void(const FLobbySchemaChanged&)> OnLobbySchemaChanged() = 0;
    virtual TOnlineEvent<void(const FLobbyAttributesChanged&)> OnLobbyAttributesChanged() = 0;
    virtual TOnlineEvent<void(const FLobbyMemberAttributesChanged&)> OnLobbyMemberAttributesChanged() = 0;
    virtual TOnlineEvent<void(const FLobbyInvitationAdded&)> OnLobbyInvitationAdded() = 0;
    virtual TOnlineEvent<void(const FLobbyInvitationRemoved&)> OnLobbyInvitationRemoved() = 0;

protected:
    ~ILobbies() = default;
};
} // namespace QZ::Online
