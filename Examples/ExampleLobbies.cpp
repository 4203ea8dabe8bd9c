#include "ExampleLobbies.h"

#include "Core/Check.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineServicesLog.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace QzExample
{
using namespace QZ::Online;

namespace
{
template <typename Op>
TOnlineAsyncOpHandle<Op> Fail(TOnlineAsyncOp<Op>& Operation, FOnlineError&& Error)
{
    Operation.SetError(std::move(Error));
    return Operation.GetHandle();
}

template <typename Op>
TOnlineAsyncOpHandle<Op> Succeed(TOnlineAsyncOp<Op>& Operation, typename Op::Result&& Result = {})
{
    Operation.SetResult(std::move(Result));
    return Operation.GetHandle();
}

// The users a create or a join brings in: LocalUsers, and the caller with no
// attributes when LocalUsers does not name it.
TArray<FLobbyLocalUser> JoiningUsers(FAccountIdHandle Caller, const TArray<FLobbyLocalUser>& LocalUsers)
{
    TArray<FLobbyLocalUser> Users = LocalUsers;
    if (!Users.ContainsByPredicate([Caller](const FLobbyLocalUser& User)
                                   { return User.LocalUserId == Caller; }))
    {
        Users.Add(FLobbyLocalUser{Caller, {}});
    }
    return Users;
}

TSharedRef<FClientLobbyMemberDataChanges> MakeMemberChanges(FLobbyAttributes MutatedAttributes,
                                                            TSet<FName> ClearedAttributes)
{
    const TSharedRef<FClientLobbyMemberDataChanges> Changes = MakeShared<FClientLobbyMemberDataChanges>();
    Changes->MutatedAttributes = std::move(MutatedAttributes);
    Changes->ClearedAttributes = std::move(ClearedAttributes);
    return Changes;
}

bool PassesFilter(const FLobby& Lobby, const FLobbySearchFilter& Filter)
{
    const FLobbyVariant* Value = Lobby.Attributes.Find(Filter.AttributeName);
    const bool bEqual = Value && *Value == Filter.Value;
    return Filter.Comparison == ELobbyComparison::Equals ? bEqual : !bEqual;
}
} // namespace

FExampleLobbies::FExampleLobbies(FOnlineServicesCommon& InServices) : FLobbiesCommon(InServices)
{
}

void FExampleLobbies::PostInitialize()
{
    FLobbiesCommon::PostInitialize();
    // Every component is registered and initialised by now. The subscription
    // goes with this component, whichever of the two goes first.
    Auth = Services.Get<IAuth>();
    if (Auth)
    {
        LoginStatusSubscription = Auth->OnLoginStatusChanged().Add([this](const FLoginStatusChanged& Changed)
                                                                   { HandleLoginStatusChanged(Changed); });
    }
}

void FExampleLobbies::SetNextLobbyNumberForTests(uint32 Number)
{
    QZ_CHECK(Number >= NextLobbyNumber && Number <= FLobbyIdHandle::HandleMask + 1);
    NextLobbyNumber = Number;
}

bool FExampleLobbies::IsLoggedIn(FAccountIdHandle AccountId) const
{
    if (!Auth || !AccountId.IsValid() || AccountId.GetOnlineServicesType() != Services.GetServicesKind())
    {
        return false;
    }
    FAuthGetAccountByAccountId::Params Params;
    Params.LocalUserId = AccountId;
    const TOnlineResult<FAuthGetAccountByAccountId> Account = Auth->GetAccountByAccountId(std::move(Params));
    return Account.IsOk() && Account.GetOkValue().AccountInfo->LoginStatus == ELoginStatus::LoggedIn;
}

FClientLobbyData* FExampleLobbies::FindLobby(FLobbyIdHandle LobbyId)
{
    TUniquePtr<FClientLobbyData>* Lobby = Lobbies.Find(LobbyId);
    return Lobby ? Lobby->get() : nullptr;
}

TResult<FClientLobbyData*, FOnlineError> FExampleLobbies::FindLobbyOfMember(FLobbyIdHandle LobbyId,
                                                                            FAccountIdHandle AccountId)
{
    if (!IsLoggedIn(AccountId))
    {
        return Errors::InvalidUser();
    }
    FClientLobbyData* Lobby = FindLobby(LobbyId);
    if (!Lobby)
    {
        return Errors::RequestFailure();
    }
    if (!Lobby->GetMemberData(AccountId))
    {
        return Errors::InvalidUser();
    }
    return Lobby;
}

void FExampleLobbies::RemoveMember(FClientLobbyData& Lobby, FAccountIdHandle AccountId,
                                   ELobbyMemberLeaveReason Reason)
{
    const FLobbyIdHandle LobbyId = Lobby.GetPublicData().LobbyId;
    if (Lobby.GetPublicData().OwnerAccountId == AccountId)
    {
        PassOwnership(Lobby, AccountId);
    }

    // OnLobbyMemberLeft; when the last local member leaves, the lobby data
    // tears down: the other members leave, then OnLobbyLeft.
    FClientLobbyDataChanges Changes;
    Changes.LeavingMembers.Add(AccountId, Reason);
    Lobby.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    if (Lobby.GetPublicData().Members.IsEmpty())
    {
        // The event payloads and the callers share the public record; it
        // outlives the lobby data.
        Lobbies.Remove(LobbyId);
    }
}

void FExampleLobbies::PassOwnership(FClientLobbyData& Lobby, FAccountIdHandle LeavingOwner)
{
    // What the service reports once the owner has handed the lobby on: the
    // lobby as it stands, with a new owner. The members stay as they are (no
    // member records: a listed member without one is kept unchanged), so only
    // OnLobbyLeaderChanged is raised. A local change could name the owner too;
    // a service decides who leads, so its snapshot does here.
    const FLobby& Public = Lobby.GetPublicData();
    FClientLobbySnapshot Snapshot;
    for (const auto& Member : Public.Members)
    {
        Snapshot.Members.Add(Member.Key);
        // The map keeps the order in which the members joined.
        if (!Snapshot.OwnerAccountId.IsValid() && Member.Key != LeavingOwner)
        {
            Snapshot.OwnerAccountId = Member.Key;
        }
    }
    if (!Snapshot.OwnerAccountId.IsValid())
    {
        return;
    }
    Snapshot.SchemaName = Public.SchemaName;
    Snapshot.MaxMembers = Public.MaxMembers;
    Snapshot.JoinPolicy = Public.JoinPolicy;
    Snapshot.Attributes = Public.Attributes;
    Lobby.ApplyLobbyUpdateFromServiceSnapshot(std::move(Snapshot), {}, {}, &GetLobbyEvents());
}

void FExampleLobbies::HandleLoginStatusChanged(const FLoginStatusChanged& Changed)
{
    if (Changed.CurrentStatus != ELoginStatus::LoggedOut)
    {
        return;
    }
    const FAccountIdHandle AccountId = Changed.LocalUserId;
    TArray<FLobbyIdHandle> Joined;
    for (const auto& Pair : Lobbies)
    {
        if (Pair.Value->GetMemberData(AccountId))
        {
            Joined.Add(Pair.Key);
        }
    }
    for (const FLobbyIdHandle LobbyId : Joined)
    {
        // Looked up again: the handlers of an earlier lobby's events may have
        // changed this one.
        FClientLobbyData* Lobby = FindLobby(LobbyId);
        if (Lobby && Lobby->GetMemberData(AccountId))
        {
            RemoveMember(*Lobby, AccountId, ELobbyMemberLeaveReason::Disconnected);
        }
    }
}

TOnlineAsyncOpHandle<FCreateLobby> FExampleLobbies::CreateLobby(FCreateLobby::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FCreateLobby>> Op = GetOp<FCreateLobby>(std::move(Params));
    const FCreateLobby::Params& Request = Op->SharedState->Params;
    // The caller is one of the members.
    const TArray<FLobbyLocalUser> Members = JoiningUsers(Request.LocalUserId, Request.LocalUsers);
    if (Members.ContainsByPredicate([this](const FLobbyLocalUser& User)
                                    { return !IsLoggedIn(User.LocalUserId); }))
    {
        return Fail(*Op, Errors::InvalidUser());
    }
    if (NextLobbyNumber > FLobbyIdHandle::HandleMask)
    {
        QZ_LOG(LogOnlineServices, Warning,
               TEXT("[FExampleLobbies::CreateLobby] Every lobby id has been handed out; no lobby can be "
                    "created"));
        return Fail(*Op, Errors::RequestFailure());
    }
    const FLobbyIdHandle LobbyId(Services.GetServicesKind(), NextLobbyNumber++);
    // Numbers only grow, so the id is in no use.
    QZ_CHECK(!Lobbies.Contains(LobbyId));
    FClientLobbyData& Lobby = *Lobbies.Add(LobbyId, MakeUnique<FClientLobbyData>(LobbyId));

    // A new lobby takes two updates, in this order.
    //
    // 1. What the service reports: the owner, the limits, the attributes and
    //    the members with their records. No member is local yet, so this
    //    raises no event. The owner must be one of the listed members (an
    //    owner that is not a member is refused with the warning "Lobby owner
    //    chage failed"), and only a snapshot carries MaxMembers.
    FClientLobbySnapshot Snapshot;
    Snapshot.OwnerAccountId = Request.LocalUserId;
    Snapshot.SchemaName = Request.SchemaName;
    Snapshot.MaxMembers =
        static_cast<int32>(std::min<uint32>(Request.MaxMembers, std::numeric_limits<int32>::max()));
    Snapshot.JoinPolicy = Request.JoinPolicy;
    Snapshot.Attributes = Request.Attributes;
    TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberSnapshot>> MemberRecords;
    for (const FLobbyLocalUser& Member : Members)
    {
        Snapshot.Members.Add(Member.LocalUserId);
        const TSharedRef<FClientLobbyMemberSnapshot> Record = MakeShared<FClientLobbyMemberSnapshot>();
        Record->AccountId = Member.LocalUserId;
        Record->Attributes = Member.Attributes;
        MemberRecords.Add(Member.LocalUserId, Record);
    }
    Lobby.ApplyLobbyUpdateFromServiceSnapshot(std::move(Snapshot), std::move(MemberRecords), {},
                                              &GetLobbyEvents());

    // 2. The local users join it: OnLobbyJoined, then one OnLobbyMemberJoined
    //    per member. A member this change names is announced once, here.
    FClientLobbyDataChanges Changes;
    Changes.LocalName = Request.LocalName;
    for (const FLobbyLocalUser& Member : Members)
    {
        Changes.MutatedMembers.Add(Member.LocalUserId, MakeMemberChanges({}, {}));
    }
    Lobby.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());

    return Succeed(*Op, FCreateLobby::Result{Lobby.GetPublicDataPtr()});
}

TOnlineAsyncOpHandle<FJoinLobby> FExampleLobbies::JoinLobby(FJoinLobby::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FJoinLobby>> Op = GetOp<FJoinLobby>(std::move(Params));
    const FJoinLobby::Params& Request = Op->SharedState->Params;
    // The caller is one of the joining users.
    const TArray<FLobbyLocalUser> Joining = JoiningUsers(Request.LocalUserId, Request.LocalUsers);
    if (Joining.ContainsByPredicate([this](const FLobbyLocalUser& User)
                                    { return !IsLoggedIn(User.LocalUserId); }))
    {
        return Fail(*Op, Errors::InvalidUser());
    }
    FClientLobbyData* Lobby = FindLobby(Request.LobbyId);
    if (!Lobby)
    {
        return Fail(*Op, Errors::RequestFailure());
    }
    // A member named again would only change its attributes.
    if (Joining.ContainsByPredicate([Lobby](const FLobbyLocalUser& User)
                                    { return Lobby->GetMemberData(User.LocalUserId) != nullptr; }))
    {
        return Fail(*Op, Errors::InvalidUser());
    }

    // New local members: one OnLobbyMemberJoined each (and OnLobbyJoined first
    // when no local user was in the lobby before).
    FClientLobbyDataChanges Changes;
    for (const FLobbyLocalUser& User : Joining)
    {
        Changes.MutatedMembers.Add(User.LocalUserId, MakeMemberChanges(User.Attributes, {}));
    }
    Lobby->ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    return Succeed(*Op, FJoinLobby::Result{Lobby->GetPublicDataPtr()});
}

TOnlineAsyncOpHandle<FLeaveLobby> FExampleLobbies::LeaveLobby(FLeaveLobby::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FLeaveLobby>> Op = GetOp<FLeaveLobby>(std::move(Params));
    const FLeaveLobby::Params& Request = Op->SharedState->Params;
    TResult<FClientLobbyData*, FOnlineError> Found = FindLobbyOfMember(Request.LobbyId, Request.LocalUserId);
    if (Found.IsError())
    {
        return Fail(*Op, std::move(Found.GetErrorValue()));
    }
    RemoveMember(*Found.GetOkValue(), Request.LocalUserId, ELobbyMemberLeaveReason::Left);
    return Succeed(*Op);
}

TOnlineAsyncOpHandle<FFindLobbies> FExampleLobbies::FindLobbies(FFindLobbies::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FFindLobbies>> Op = GetOp<FFindLobbies>(std::move(Params));
    const FFindLobbies::Params& Request = Op->SharedState->Params;
    if (!IsLoggedIn(Request.LocalUserId))
    {
        return Fail(*Op, Errors::InvalidUser());
    }
    for (const FLobbySearchFilter& Filter : Request.Filters)
    {
        if (Filter.Comparison != ELobbyComparison::Equals && Filter.Comparison != ELobbyComparison::NotEquals)
        {
            return Fail(*Op, Errors::NotImplemented());
        }
    }

    FFindLobbies::Result Found;
    for (const auto& Pair : Lobbies)
    {
        const FLobby& Lobby = Pair.Value->GetPublicData();
        if (Found.Lobbies.Num() >= static_cast<int64>(Request.MaxResults))
        {
            break;
        }
        const bool bMatches =
            Lobby.JoinPolicy == ELobbyJoinPolicy::Public &&
            (!Request.LobbyId.IsSet() || Lobby.LobbyId == Request.LobbyId.GetValue()) &&
            (!Request.TargetUser.IsSet() || Lobby.Members.Contains(Request.TargetUser.GetValue())) &&
            !Request.Filters.ContainsByPredicate([&Lobby](const FLobbySearchFilter& Filter)
                                                 { return !PassesFilter(Lobby, Filter); });
        if (bMatches)
        {
            Found.Lobbies.Add(Pair.Value->GetPublicDataPtr());
        }
    }
    return Succeed(*Op, std::move(Found));
}

TOnlineAsyncOpHandle<FInviteLobbyMember>
FExampleLobbies::InviteLobbyMember(FInviteLobbyMember::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FInviteLobbyMember>> Op = GetOp<FInviteLobbyMember>(std::move(Params));
    const FInviteLobbyMember::Params& Request = Op->SharedState->Params;
    TResult<FClientLobbyData*, FOnlineError> Found = FindLobbyOfMember(Request.LobbyId, Request.LocalUserId);
    if (Found.IsError())
    {
        return Fail(*Op, std::move(Found.GetErrorValue()));
    }
    // Any account of this service but a member: it need not be logged in.
    const FAccountIdHandle Target = Request.TargetUserId;
    if (!Target.IsValid() || Target.GetOnlineServicesType() != Services.GetServicesKind() ||
        Found.GetOkValue()->GetMemberData(Target))
    {
        return Fail(*Op, Errors::InvalidUser());
    }

    // Not raised here: the caller learns that the invite completed only after
    // this returns, and may start listening for the invitation only then.
    PendingInvitations.Add(FPendingInvitation{Request.TargetUserId, Request.LobbyId});
    return Succeed(*Op);
}

void FExampleLobbies::Tick(float /*DeltaSeconds*/)
{
    // Invitations sent by the handlers wait for the next Tick.
    const TArray<FPendingInvitation> Invitations = std::move(PendingInvitations);
    PendingInvitations.Reset();
    for (const FPendingInvitation& Invitation : Invitations)
    {
        // Checked again now, as a service checks what it delivers: the lobby may
        // be gone, or the invitee may have joined since the invite (or from an
        // earlier invitation's handler).
        const FClientLobbyData* Lobby = FindLobby(Invitation.LobbyId);
        if (Lobby && !Lobby->GetMemberData(Invitation.TargetUserId))
        {
            GetLobbyEvents().OnLobbyInvitationAdded->Broadcast(
                FLobbyInvitationAdded{Invitation.TargetUserId, 0, Lobby->GetPublicDataPtr()});
        }
    }
}

TOnlineAsyncOpHandle<FModifyLobbyAttributes>
FExampleLobbies::ModifyLobbyAttributes(FModifyLobbyAttributes::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FModifyLobbyAttributes>> Op = GetOp<FModifyLobbyAttributes>(std::move(Params));
    const FModifyLobbyAttributes::Params& Request = Op->SharedState->Params;
    TResult<FClientLobbyData*, FOnlineError> Found = FindLobbyOfMember(Request.LobbyId, Request.LocalUserId);
    if (Found.IsError())
    {
        return Fail(*Op, std::move(Found.GetErrorValue()));
    }
    FClientLobbyData* Lobby = Found.GetOkValue();
    if (Lobby->GetPublicData().OwnerAccountId != Request.LocalUserId)
    {
        return Fail(*Op, Errors::InvalidUser());
    }

    // OnLobbyAttributesChanged with the keys whose value changed.
    FClientLobbyDataChanges Changes;
    Changes.MutatedAttributes = Request.MutatedAttributes;
    Changes.ClearedAttributes = Request.ClearedAttributes;
    Lobby->ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    return Succeed(*Op);
}

TOnlineAsyncOpHandle<FModifyLobbyMemberAttributes>
FExampleLobbies::ModifyLobbyMemberAttributes(FModifyLobbyMemberAttributes::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FModifyLobbyMemberAttributes>> Op =
        GetOp<FModifyLobbyMemberAttributes>(std::move(Params));
    const FModifyLobbyMemberAttributes::Params& Request = Op->SharedState->Params;
    // Checked first: member changes for an account that is not a member would
    // make it join.
    TResult<FClientLobbyData*, FOnlineError> Found = FindLobbyOfMember(Request.LobbyId, Request.LocalUserId);
    if (Found.IsError())
    {
        return Fail(*Op, std::move(Found.GetErrorValue()));
    }
    FClientLobbyData* Lobby = Found.GetOkValue();

    // OnLobbyMemberAttributesChanged with the keys whose value changed.
    FClientLobbyDataChanges Changes;
    Changes.MutatedMembers.Add(Request.LocalUserId,
                               MakeMemberChanges(Request.MutatedAttributes, Request.ClearedAttributes));
    Lobby->ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    return Succeed(*Op);
}
} // namespace QzExample
