// FExampleLobbies: the lobby component of the example back end.
//
// The example's service runs in this process: its lobbies exist only here, and
// every member is a local user of this service object. Each lobby is an
// FClientLobbyData, and every change goes through it, so the lobby events are
// the ones it raises through GetLobbyEvents(). A back end of a remote service
// feeds the service's snapshots and its users' own changes to FClientLobbyData
// in the same way.
//
// Operations, all completed before they return:
//   CreateLobby                   a new lobby owned by LocalUserId, whose
//                                 members are LocalUsers (and LocalUserId, when
//                                 LocalUsers does not name it): OnLobbyJoined,
//                                 then one OnLobbyMemberJoined per member
//   JoinLobby                     LocalUsers (or LocalUserId) join: one
//                                 OnLobbyMemberJoined each
//   LeaveLobby                    OnLobbyMemberLeft; for the last member, then
//                                 OnLobbyLeft, and the lobby is gone
//   FindLobbies                   public lobbies whose attributes pass every
//                                 filter (Equals and NotEquals; the other
//                                 comparisons fail with Errors::NotImplemented())
//   InviteLobbyMember             completes; the invitation reaches
//                                 OnLobbyInvitationAdded at the component's next
//                                 Tick, as a service's notification would
//   ModifyLobbyAttributes         the owner changes the lobby's attributes
//   ModifyLobbyMemberAttributes   a member changes its own attributes
// Errors: Errors::RequestFailure() for a lobby that does not exist;
// Errors::InvalidUser() for an invalid account or a user who may not do it
// (not a member, already a member, not the owner). The example's service keeps
// no join policy or member limit of its own; the other lobby operations are
// the default ones (Errors::NotImplemented()).
//
// Game thread only.
#pragma once

#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Online/LobbiesCommon.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/OnlineServicesCommon.h"

namespace QzExample
{
class FExampleLobbies : public QZ::Online::FLobbiesCommon
{
public:
    explicit FExampleLobbies(QZ::Online::FOnlineServicesCommon& InServices);

    // Starts the lobby scenario from code; the console command "FunctionalTest"
    // does the same. The base keeps it protected.
    using FLobbiesCommon::FunctionalTest;

    // ILobbies
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FCreateLobby>
    CreateLobby(QZ::Online::FCreateLobby::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FFindLobbies>
    FindLobbies(QZ::Online::FFindLobbies::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FJoinLobby>
    JoinLobby(QZ::Online::FJoinLobby::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FLeaveLobby>
    LeaveLobby(QZ::Online::FLeaveLobby::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FInviteLobbyMember>
    InviteLobbyMember(QZ::Online::FInviteLobbyMember::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FModifyLobbyAttributes>
    ModifyLobbyAttributes(QZ::Online::FModifyLobbyAttributes::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FModifyLobbyMemberAttributes>
    ModifyLobbyMemberAttributes(QZ::Online::FModifyLobbyMemberAttributes::Params&& Params) override;

    // IOnlineComponent: delivers the invitations of the invites made since the
    // last Tick.
    void Tick(float DeltaSeconds) override;

private:
    struct FPendingInvitation
    {
        QZ::Online::FAccountIdHandle TargetUserId;
        QZ::Online::FLobbyIdHandle LobbyId;
    };

    // The lobby, or null.
    QZ::Online::FClientLobbyData* FindLobby(QZ::Online::FLobbyIdHandle LobbyId);
    // The lobby when AccountId is one of its members; otherwise
    // Errors::RequestFailure() for a lobby that does not exist and
    // Errors::InvalidUser() for an account that is not a member.
    QZ::Online::TResult<QZ::Online::FClientLobbyData*, QZ::Online::FOnlineError>
    FindLobbyOfMember(QZ::Online::FLobbyIdHandle LobbyId, QZ::Online::FAccountIdHandle AccountId);

    uint32 NextLobbyNumber = 1;
    TMap<QZ::Online::FLobbyIdHandle, TUniquePtr<QZ::Online::FClientLobbyData>> Lobbies;
    TArray<FPendingInvitation> PendingInvitations;
};
} // namespace QzExample
