// FExampleLobbies: the lobby component of the example back end.
//
// The example's service runs in this process: its lobbies exist only here, and
// every member is a local user of this service object. Each lobby is an
// FClientLobbyData, and every change goes through it, so the lobby events are
// the ones it raises through GetLobbyEvents(). A back end of a remote service
// feeds the service's snapshots and its users' own changes to FClientLobbyData
// in the same way.
//
// Users. The acting user of every call (LocalUserId), and every user a create
// or a join brings in (LocalUsers), must be an account of this service that is
// logged in, as the service object's authentication component
// (GetAccountByAccountId) says; otherwise the call fails with
// Errors::InvalidUser(), raises nothing and changes nothing. An invitation's
// target may be any account of this service. A logout ends the user's
// memberships, as a service does when a session ends: the user leaves each of
// its lobbies with the reason Disconnected, as LeaveLobby describes.
//
// Operations, all completed before they return:
//   CreateLobby                   a new lobby owned by LocalUserId, whose
//                                 members are LocalUsers (and LocalUserId, when
//                                 LocalUsers does not name it): OnLobbyJoined,
//                                 then one OnLobbyMemberJoined per member
//   JoinLobby                     LocalUsers (or LocalUserId) join: one
//                                 OnLobbyMemberJoined each
//   LeaveLobby                    OnLobbyMemberLeft; for the last member, then
//                                 OnLobbyLeft, and the lobby is gone. When the
//                                 owner leaves and members remain, ownership
//                                 passes first to the remaining member that
//                                 joined first: a snapshot naming the new owner
//                                 raises OnLobbyLeaderChanged, then the owner
//                                 leaves. So whenever an event is raised, a
//                                 lobby with members is owned by one of them.
//   FindLobbies                   public lobbies whose attributes pass every
//                                 filter (Equals and NotEquals; the other
//                                 comparisons fail with Errors::NotImplemented())
//   InviteLobbyMember             completes; the invitation reaches
//                                 OnLobbyInvitationAdded at the component's next
//                                 Tick, as a service's notification would, if
//                                 the lobby still exists and the target is not a
//                                 member by then (otherwise it is dropped)
//   ModifyLobbyAttributes         the owner changes the lobby's attributes
//   ModifyLobbyMemberAttributes   a member changes its own attributes
// Errors: Errors::InvalidUser() for a user as above, or one who may not do it
// (not a member, already a member, not the owner); Errors::RequestFailure() for
// a lobby that does not exist, and, with a warning, for a create once every
// lobby id has been handed out (an id holds its number in 24 bits, and numbers
// are never reused: 16,777,215 lobbies). The example's service keeps no join
// policy or member limit of its own; the other lobby operations are the
// default ones (Errors::NotImplemented()).
//
// Game thread only. Event handlers run inside the call that raised them; a
// handler must not change the lobby whose event it handles (FClientLobbyData
// allows no update from inside one of its own).
#pragma once

#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Online/Auth.h"
#include "Online/LobbiesCommon.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/OnlineEvent.h"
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

    // IOnlineComponent: follows the logouts of the service object's
    // authentication component.
    void PostInitialize() override;
    // IOnlineComponent: delivers the invitations of the invites made since the
    // last Tick.
    void Tick(float DeltaSeconds) override;

    // For tests only: the number the next lobby gets, so that a test reaches the
    // end of the id range without millions of creates. Number may only move
    // forward (fatal check): from the next unused number up to
    // FLobbyIdHandle::HandleMask + 1, which leaves no id to hand out.
    void SetNextLobbyNumberForTests(uint32 Number);

private:
    struct FPendingInvitation
    {
        QZ::Online::FAccountIdHandle TargetUserId;
        QZ::Online::FLobbyIdHandle LobbyId;
    };

    // Whether AccountId is an account of this service that is logged in.
    bool IsLoggedIn(QZ::Online::FAccountIdHandle AccountId) const;
    // The lobby, or null.
    QZ::Online::FClientLobbyData* FindLobby(QZ::Online::FLobbyIdHandle LobbyId);
    // The lobby when AccountId is logged in and one of its members; otherwise
    // Errors::InvalidUser() for an account that is not logged in or not a
    // member, and Errors::RequestFailure() for a lobby that does not exist.
    QZ::Online::TResult<QZ::Online::FClientLobbyData*, QZ::Online::FOnlineError>
    FindLobbyOfMember(QZ::Online::FLobbyIdHandle LobbyId, QZ::Online::FAccountIdHandle AccountId);
    // AccountId, a member of the lobby, leaves it for Reason (LeaveLobby above).
    void RemoveMember(QZ::Online::FClientLobbyData& Lobby, QZ::Online::FAccountIdHandle AccountId,
                      QZ::Online::ELobbyMemberLeaveReason Reason);
    // Makes the member that joined first, other than LeavingOwner, the owner;
    // nothing when LeavingOwner is the only member.
    void PassOwnership(QZ::Online::FClientLobbyData& Lobby, QZ::Online::FAccountIdHandle LeavingOwner);
    // A logout ends the user's memberships.
    void HandleLoginStatusChanged(const QZ::Online::FLoginStatusChanged& Changed);

    // Lobby numbers start at 1: a zero handle is the invalid id.
    uint32 NextLobbyNumber = 1;
    TMap<QZ::Online::FLobbyIdHandle, TUniquePtr<QZ::Online::FClientLobbyData>> Lobbies;
    TArray<FPendingInvitation> PendingInvitations;
    // The service object's authentication component, set by PostInitialize;
    // null before, and when the service object has none.
    QZ::Online::IAuth* Auth = nullptr;
    QZ::Online::FOnlineEventSubscription LoginStatusSubscription;
};
} // namespace QzExample
