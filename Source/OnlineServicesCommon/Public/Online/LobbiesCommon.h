// FLobbiesCommon: the default lobby component, addressed as "Lobbies" on the
// console and in settings sections.
//
// Lobby back ends derive their component from it and override what their
// service supports. On its own it runs no lobby service: each of the thirteen
// asynchronous operations returns a handle whose operation has already failed
// with Errors::NotImplemented (so a callback given to it runs at once), and
// GetJoinedLobbies and GetReceivedInvitations answer with that error at once,
// creating no operation.
//
// What it does supply:
//   - LobbyEvents, the storages of the ten lobby events. Nothing here raises
//     them; a derived back end does, usually by handing GetLobbyEvents() to
//     FClientLobbyData updates (LobbiesCommonTypes.h), or by broadcasting a
//     member itself (the two invitation events). Every call of an On...
//     accessor refers to the same member, so a handler added through any call
//     receives whatever is raised through that member.
//   - SchemaRegistry (empty) and DefaultSchema (the schema named None), both
//     made by Initialize and held for derived back ends; nothing here reads
//     them.
//   - Console commands, in registration order, each running the ILobbies
//     operation (so a derived back end's override runs): "CreateLobby",
//     "FindLobbies", "RestoreLobbies", "JoinLobby", "LeaveLobby",
//     "InviteLobbyMember", "DeclineLobbyInvitation", "KickLobbyMember",
//     "PromoteLobbyMember", "ModifyLobbySchema", "ModifyLobbyJoinPolicy",
//     "ModifyLobbyAttributes", "ModifyLobbyMemberAttributes",
//     "GetJoinedLobbies", "GetReceivedInvitations". Only "CreateLobby",
//     "LeaveLobby" and "GetJoinedLobbies" read fields from the line; the others
//     run with the starting values of their Params, whatever follows.
//   - FunctionalTest and its command "FunctionalTest", registered last: the
//     lobby scenario (LobbiesFunctionalTest.h) against the service object's
//     first authentication component and this component. The command always
//     runs FLobbiesCommon::FunctionalTest, whatever a back end derives.
//
// Lifecycle: until Initialize the commands are not registered and both schema
// pointers are empty; from then on they hold their objects until destruction,
// which releases DefaultSchema, then SchemaRegistry, then LobbyEvents (ending
// the effect of every subscription), then the base. The component keeps no
// lobby state of its own.
//
// Construct it with the service object, which must already be owned by a shared
// reference, from the service object's RegisterComponents. Game thread only.
#pragma once

#include "Core/SharedPointer.h"
#include "Online/Lobbies.h"
#include "Online/LobbiesFunctionalTestRecords.h"
#include "Online/LobbyEvents.h"
#include "Online/LobbySchema.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineEvent.h"

namespace QZ::Online
{
class FOnlineServicesCommon;

class FLobbiesCommon : public TOnlineComponent<ILobbies>
{
public:
    explicit FLobbiesCommon(FOnlineServicesCommon& InServices);

    // ILobbies
    TOnlineAsyncOpHandle<FCreateLobby> CreateLobby(FCreateLobby::Params&& Params) override;
    TOnlineAsyncOpHandle<FFindLobbies> FindLobbies(FFindLobbies::Params&& Params) override;
    TOnlineAsyncOpHandle<FRestoreLobbies> RestoreLobbies(FRestoreLobbies::Params&& Params) override;
    TOnlineAsyncOpHandle<FJoinLobby> JoinLobby(FJoinLobby::Params&& Params) override;
    TOnlineAsyncOpHandle<FLeaveLobby> LeaveLobby(FLeaveLobby::Params&& Params) override;
    TOnlineAsyncOpHandle<FInviteLobbyMember> InviteLobbyMember(FInviteLobbyMember::Params&& Params) override;
    TOnlineAsyncOpHandle<FDeclineLobbyInvitation>
    DeclineLobbyInvitation(FDeclineLobbyInvitation::Params&& Params) override;
    TOnlineAsyncOpHandle<FKickLobbyMember> KickLobbyMember(FKickLobbyMember::Params&& Params) override;
    TOnlineAsyncOpHandle<FPromoteLobbyMember>
    PromoteLobbyMember(FPromoteLobbyMember::Params&& Params) override;
    TOnlineAsyncOpHandle<FModifyLobbySchema> ModifyLobbySchema(FModifyLobbySchema::Params&& Params) override;
    TOnlineAsyncOpHandle<FModifyLobbyJoinPolicy>
    ModifyLobbyJoinPolicy(FModifyLobbyJoinPolicy::Params&& Params) override;
    TOnlineAsyncOpHandle<FModifyLobbyAttributes>
    ModifyLobbyAttributes(FModifyLobbyAttributes::Params&& Params) override;
    TOnlineAsyncOpHandle<FModifyLobbyMemberAttributes>
    ModifyLobbyMemberAttributes(FModifyLobbyMemberAttributes::Params&& Params) override;
    TOnlineResult<FGetJoinedLobbies> GetJoinedLobbies(FGetJoinedLobbies::Params&& Params) override;
    TOnlineResult<FGetReceivedInvitations>
    GetReceivedInvitations(FGetReceivedInvitations::Params&& Params) override;

    TOnlineEvent<void(const FLobbyJoined&)> OnLobbyJoined() override;
    TOnlineEvent<void(const FLobbyLeft&)> OnLobbyLeft() override;
    TOnlineEvent<void(const FLobbyMemberJoined&)> OnLobbyMemberJoined() override;
    TOnlineEvent<void(const FLobbyMemberLeft&)> OnLobbyMemberLeft() override;
    TOnlineEvent<void(const FLobbyLeaderChanged&)> OnLobbyLeaderChanged() override;
    TOnlineEvent<void(const FLobbySchemaChanged&)> OnLobbySchemaChanged() override;
    TOnlineEvent<void(const FLobbyAttributesChanged&)> OnLobbyAttributesChanged() override;
    TOnlineEvent<void(const FLobbyMemberAttributesChanged&)> OnLobbyMemberAttributesChanged() override;
    TOnlineEvent<void(const FLobbyInvitationAdded&)> OnLobbyInvitationAdded() override;
    TOnlineEvent<void(const FLobbyInvitationRemoved&)> OnLobbyInvitationRemoved() override;

    // IOnlineComponent: the base's Initialize (console forwarder and commands),
    // then the empty schema registry and the default schema.
    void Initialize() override;

    // TOnlineComponent
    void RegisterCommands() override;

    // The storages behind the ten event accessors, through which a back end
    // raises the lobby events.
    FLobbyEvents& GetLobbyEvents() { return LobbyEvents; }

protected:
    // Starts the lobby scenario (Params are not read) and returns the handle of
    // its queued operation. Without an authentication component, or when the
    // first one answering to IAuth gives no interface, the returned operation
    // has already failed with Errors::MissingInterface().
    TOnlineAsyncOpHandle<FFunctionalTestLobbies> FunctionalTest(FFunctionalTestLobbies::Params&& Params);

    FLobbyEvents LobbyEvents;
    TSharedPtr<FLobbySchemaRegistry> SchemaRegistry;
    TSharedPtr<FLobbySchema> DefaultSchema;
};
} // namespace QZ::Online
