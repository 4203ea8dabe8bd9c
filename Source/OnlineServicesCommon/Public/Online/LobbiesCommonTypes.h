// FClientLobbyData: the client-side state of one lobby.
//
// A back end keeps one per lobby it knows and feeds it two kinds of input:
// service snapshots (the service's full view of the lobby and of the members it
// reports) and local changes (what the local users did: joined, changed
// attributes, left). Each update reconciles the input with the state, changes
// the public record FLobby in place, raises the lobby events of FLobbyEvents in
// a fixed order and reports which local members left.
//
// Ownership: the object owns its member map and its set of local members; the
// public record and the member records are shared. Handlers and callers get
// them only as const (GetPublicDataPtr, GetMemberData, the event payloads), and
// a holder keeps a record alive after it left the lobby data. A copy shares the
// public record and gets its own copies of the two containers (whose member
// records are again shared); a moving constructor leaves both objects on the
// same public record, a moving assignment exchanges the two records, and both
// move the containers out.
//
// Kept by every update:
//   - the member map and FLobby::Members hold the same accounts, each with the
//     same record object;
//   - the local members are members whose records are flagged bIsLocalMember;
//     only a local change makes a member local;
//   - every raised payload's Lobby is the public record itself.
//
// States, as the events tell them:
//
//        not joined --local change with MutatedMembers--> joined
//        (no local          OnLobbyJoined, then           (at least one
//         member)           OnLobbyMemberJoined for        local member)
//           ^               every member                       |
//           |                                                  |
//           +------- the last local member left: tear-down ----+
//                    (OnLobbyMemberLeft, reason Left, for every
//                     remaining member, then OnLobbyLeft)
//
// While not joined, snapshots and local changes of the lobby's own fields raise
// nothing. A local change with leavers tears down whenever it leaves no local
// member, also when none was there before; a snapshot tears down only when it
// had an events object and a local member on entry.
//
// Inputs passed by rvalue are consumed, with the attribute maps of the member
// records and member changes they refer to; a member record given with a
// snapshot may be stored itself. Inconsistent input never fails an update: it
// is skipped with a warning in LogTemp (or, for a leaver that is not a member,
// the ensure "MemberDataPtr").
//
// Threads and re-entry: game thread only. Events are raised synchronously,
// inside the update; a handler sees the lobby as updated so far and must not
// start another update of the same object, nor assign to it or move from it.
//
// A handler may destroy the object (a back end drops the lobby in response to
// one of its events), the FLobbyEvents the update raises through, or both (say
// they belong to a lobby component that a handler destroys): the update
// survives it and stops as the handler returns. It raises no further event,
// touches nothing of what went (nor of the object, when only the events went),
// and returns what it gathered until then (the local members that had left).
// The broadcast under way ends cleanly: it holds its event's storage until it
// ends. Destroying the events object alone is misuse all the same: it leaves
// the lobby updated only in part (the steps after that event, a tear-down among
// them, do not run).
#pragma once

#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/SharedPointer.h"
#include "Online/ClientLobbyRecords.h"
#include "Online/LobbyEvents.h"
#include "Online/LobbySchema.h"
#include "Online/LobbyTypes.h"
#include "Online/OnlineDestructionSignal.h"
#include "Online/OnlineIdHandle.h"

namespace QZ::Online
{
struct FClientLobbyData
{
public:
    explicit FClientLobbyData(FLobbyIdHandle LobbyId);

    FClientLobbyData(const FClientLobbyData& Other) = default;
    FClientLobbyData& operator=(const FClientLobbyData& Other) = default;
    FClientLobbyData(FClientLobbyData&& Other) noexcept;
    FClientLobbyData& operator=(FClientLobbyData&& Other) noexcept;
    ~FClientLobbyData() = default;

    const FLobby& GetPublicData() const { return *PublicData; }
    TSharedRef<const FLobby> GetPublicDataPtr() const { return PublicData; }

    // The member's record, or null when the account is not a member.
    TSharedPtr<const FClientLobbyMemberSnapshot> GetMemberData(FAccountIdHandle AccountId) const;

    // The accounts that local changes made members and that have not left.
    const TSet<FAccountIdHandle>& GetLocalMembers() const { return LocalMembers; }

    // Makes the lobby what the service reports. MemberRecords are the records of
    // members in Snapshot.Members that are new or changed; LeaveReasons give the
    // reasons of members the snapshot drops. Events may be null: then nothing is
    // raised (and there is no tear-down).
    //
    // Event order: OnLobbySchemaChanged, OnLobbyAttributesChanged, the
    // OnLobbyMemberLeft of dropped members, one OnLobbyMemberJoined or
    // OnLobbyMemberAttributesChanged per reported member, OnLobbyLeaderChanged,
    // then the tear-down. Events are raised only when a member was local on entry.
    FApplyLobbyUpdateResult ApplyLobbyUpdateFromServiceSnapshot(
        FClientLobbySnapshot&& Snapshot,
        TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberSnapshot>>&& MemberRecords,
        TMap<FAccountIdHandle, ELobbyMemberLeaveReason>&& LeaveReasons, FLobbyEvents* Events);

    // Applies what the local users changed.
    //
    // Event order: OnLobbyLeaderChanged, OnLobbySchemaChanged,
    // OnLobbyAttributesChanged (these three only when a member was local on
    // entry); then, when the change brings the first local member,
    // OnLobbyJoined and one OnLobbyMemberJoined for each member already present
    // that MutatedMembers does not name; then, for each member MutatedMembers
    // names, one OnLobbyMemberJoined when it becomes local (a member a snapshot
    // listed before is announced here, once) or, when it was local already, one
    // OnLobbyMemberAttributesChanged if its attributes changed; one
    // OnLobbyMemberLeft per leaver; then the tear-down.
    //
    // The new owner is checked before MutatedMembers is added: an owner that is
    // not a member yet is refused (warning "Lobby owner chage failed"). So a new
    // lobby takes a snapshot first, which names the owner, lists the creator
    // among its members and carries MaxMembers (a change has none), then a
    // change naming the creator in MutatedMembers: OnLobbyJoined, then
    // OnLobbyMemberJoined for the creator, and nothing else.
    FApplyLobbyUpdateResult ApplyLobbyUpdateFromLocalChanges(FClientLobbyDataChanges&& Changes,
                                                             FLobbyEvents& Events);

private:
    // Both return the keys whose value changed, appeared or went away.
    static TSet<FName> ApplyAttributeUpdateFromChanges(FLobbyAttributes&& MutatedAttributes,
                                                       TSet<FName>&& ClearedAttributes,
                                                       FLobbyAttributes& Attributes);
    static TSet<FName> ApplyAttributeUpdateFromSnapshot(FLobbyAttributes&& SnapshotAttributes,
                                                        FLobbyAttributes& Attributes);

    // Both keep the member map and FLobby::Members in step; a removed member is
    // no longer local.
    void AddMember(FAccountIdHandle AccountId, const TSharedRef<FClientLobbyMemberSnapshot>& Member);
    void RemoveMember(FAccountIdHandle AccountId);

    // The last local member has gone: every remaining member leaves with reason
    // Left, then OnLobbyLeft. Stops when a handler destroys this object or
    // Events.
    void TearDown(FLobbyEvents& Events);

    TSharedRef<FLobby> PublicData;
    TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberSnapshot>> MemberData;
    TSet<FAccountIdHandle> LocalMembers;
    // Tells a running update that a handler destroyed this object.
    FDestructionSignal DestructionSignal;
};
} // namespace QZ::Online
