/*
 * Runs online logins and lobbies entirely in memory, with operations that already have their
 * outcome when the call returns. Asynchronous operations share one path: GetOp takes the
 * parameters, the request is read back from the operation's shared state, a switch or failed
 * lookup leaves through Fail, and otherwise the state changes and Succeed hands out the handle.
 * Lobby changes are gathered in a change set and applied to the stored lobby data along with the
 * event object. Invitations are the deferred part: InviteLobbyMember queues them and Tick
 * broadcasts them. The components refer to the service object's own switches, so a test can flip
 * one between two calls.
 */
#include "Support/LobbyTestServices.h"

#include "Core/Frame.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"

#include <utility>
#include <variant>

namespace QzTest
{
using namespace QZ::Online;

namespace
{
// The error is set before the handle is taken, so the caller receives an operation that has
// already failed. Callers return this directly, before they change any lobby or account.
template <typename Op>
TOnlineAsyncOpHandle<Op> Fail(const TSharedRef<TOnlineAsyncOp<Op>>& Operation, FOnlineError&& Error)
{
    Operation->SetError(std::move(Error));
    return Operation->GetHandle();
}

// The default result serves operations that have nothing to report, such as Logout, and lets
// CreateLobby succeed without naming a lobby.
template <typename Op>
TOnlineAsyncOpHandle<Op> Succeed(const TSharedRef<TOnlineAsyncOp<Op>>& Operation,
                                 typename Op::Result&& Result = {})
{
    Operation->SetResult(std::move(Result));
    return Operation->GetHandle();
}

// Both arguments are taken by value: callers pass attributes straight from a request, which stays
// intact while the copy is moved into the change.
TSharedRef<FClientLobbyMemberDataChanges> MakeMemberChanges(FLobbyAttributes MutatedAttributes = {},
                                                            TSet<FName> ClearedAttributes = {})
{
    const TSharedRef<FClientLobbyMemberDataChanges> Changes = MakeShared<FClientLobbyMemberDataChanges>();
    Changes->MutatedAttributes = std::move(MutatedAttributes);
    Changes->ClearedAttributes = std::move(ClearedAttributes);
    return Changes;
}
} // namespace

// -- Authentication -------------------------------------------------------------

FLobbyTestAuth::FLobbyTestAuth(FOnlineServicesCommon& InServices, const FLobbyTestSwitches& InSwitches)
    : FAuthCommon(InServices), Switches(InSwitches)
{
}

TOnlineAsyncOpHandle<FAuthLogin> FLobbyTestAuth::Login(FAuthLogin::Params&& Params)
{
    // Params is moved from here on, so the request is read through the operation's shared state,
    // which Operation keeps alive until the return.
    const TSharedRef<TOnlineAsyncOp<FAuthLogin>> Operation = GetOp<FAuthLogin>(std::move(Params));
    const FAuthLogin::Params& Request = Operation->SharedState->Params;
    // std::get_if gives null when the credentials hold something other than a string; such a login
    // is recorded with an empty token.
    const FString* Token = std::get_if<FString>(&Request.CredentialsToken);
    // Recorded before the failure switch is read, so refused logins are listed too.
    LoginsSeen.push_back(
        FLoginSeen{Request.CredentialsType, Request.CredentialsId, Token ? *Token : FString()});
    if (Switches.bFailLogin)
    {
        return Fail(Operation, Errors::InvalidUser());
    }

    // Accounts are keyed by credentials id alone; type and token play no part. Logging in as "A",
    // "B" and "A" again gives account numbers 1, 2 and 1, because a number is used up only for a
    // new id.
    TSharedRef<FAccountInfo>* Found = AccountsByCredentialsId.Find(Request.CredentialsId);
    if (!Found)
    {
        const TSharedRef<FAccountInfo> Account = MakeShared<FAccountInfo>();
        Account->UserId = FAccountIdHandle(EOnlineServices::Null, NextAccountNumber++);
        Found = &AccountsByCredentialsId.Add(Request.CredentialsId, Account);
    }
    const TSharedRef<FAccountInfo> Account = *Found;
    Account->PlatformUserId = Request.PlatformUserId;
    Account->LoginStatus = ELoginStatus::LoggedIn;
    // Both maps share the one account object, so a status set through either is seen through the
    // other.
    AccountsByPlatformUser.Add(Request.PlatformUserId, Account);
    return Succeed(Operation, FAuthLogin::Result{Account});
}

TOnlineAsyncOpHandle<FAuthLogout> FLobbyTestAuth::Logout(FAuthLogout::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<FAuthLogout>> Operation = GetOp<FAuthLogout>(std::move(Params));
    const FAccountIdHandle UserId = Operation->SharedState->Params.LocalUserId;
    TSharedPtr<FAccountInfo> LoggedIn;
    // The map is keyed by platform user, so finding an account by its user id takes a scan. The
    // entry is removed only after the loop, which keeps the iteration valid.
    for (const auto& Pair : AccountsByPlatformUser)
    {
        if (Pair.Value->UserId == UserId)
        {
            LoggedIn = Pair.Value;
        }
    }
    if (!LoggedIn)
    {
        return Fail(Operation, Errors::InvalidUser());
    }
    LoggedIn->LoginStatus = ELoginStatus::LoggedOut;
    // The account stays in AccountsByCredentialsId, so a later login with the same credentials id
    // gets the same user id back.
    AccountsByPlatformUser.Remove(LoggedIn->PlatformUserId);
    ++NumLogouts;
    return Succeed(Operation);
}

TOnlineResult<FAuthGetAccountByPlatformUserId>
FLobbyTestAuth::GetAccountByPlatformUserId(FAuthGetAccountByPlatformUserId::Params&& Params)
{
    // Login fills this map and Logout removes the entry, so a platform user gets the error again
    // once its account has logged out.
    if (const TSharedRef<FAccountInfo>* Account = AccountsByPlatformUser.Find(Params.PlatformUserId))
    {
        return TOnlineResult<FAuthGetAccountByPlatformUserId>(
            FAuthGetAccountByPlatformUserId::Result{*Account});
    }
    return TOnlineResult<FAuthGetAccountByPlatformUserId>(Errors::Unknown());
}

// -- Lobbies --------------------------------------------------------------------

FLobbyTestLobbies::FLobbyTestLobbies(FOnlineServicesCommon& InServices, const FLobbyTestSwitches& InSwitches)
    : FLobbiesCommon(InServices), Switches(InSwitches)
{
}

// Lobbies are not removed from the map, even when their last member leaves, so a returned pointer
// stays good for the life of this component.
FClientLobbyData* FLobbyTestLobbies::FindLobby(FLobbyIdHandle LobbyId)
{
    TSharedRef<FClientLobbyData>* Lobby = Lobbies.Find(LobbyId);
    return Lobby ? &**Lobby : nullptr;
}

bool FLobbyTestLobbies::ShouldFail(const TCHAR* OperationName) const
{
    return !Switches.FailingLobbyOperation.IsEmpty() && Switches.FailingLobbyOperation == OperationName;
}

// Members must not be empty, because its first entry becomes the owner. CreateLobby turns away an
// empty list beforehand, and a twin is made with exactly one member.
FClientLobbyData& FLobbyTestLobbies::AddLobby(const FCreateLobby::Params& Params,
                                              const TArray<FAccountIdHandle>& Members)
{
    const FLobbyIdHandle LobbyId(EOnlineServices::Null, NextLobbyNumber++);
    // The reference is to the shared lobby object, not to the map's slot, so it survives a further
    // Add, such as the one for a twin.
    FClientLobbyData& Lobby = *Lobbies.Add(LobbyId, MakeShared<FClientLobbyData>(LobbyId));

    // What the service reports first; with no local member yet it raises nothing.
    FClientLobbySnapshot Snapshot;
    Snapshot.OwnerAccountId = Members[0];
    Snapshot.SchemaName = Params.SchemaName;
    Snapshot.MaxMembers = static_cast<int32>(Params.MaxMembers);
    Snapshot.JoinPolicy = Params.JoinPolicy;
    Snapshot.Attributes = Params.Attributes;
    TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberSnapshot>> Records;
    for (const FAccountIdHandle Member : Members)
    {
        Snapshot.Members.Add(Member);
        const TSharedRef<FClientLobbyMemberSnapshot> Record = MakeShared<FClientLobbyMemberSnapshot>();
        Record->AccountId = Member;
        // A member without an entry in LocalUsers, like a twin's remote owner, keeps an empty
        // attribute set. If an id is listed twice, the last entry's attributes win.
        for (const FLobbyLocalUser& LocalUser : Params.LocalUsers)
        {
            if (LocalUser.LocalUserId == Member)
            {
                Record->Attributes = LocalUser.Attributes;
            }
        }
        Records.Add(Member, Record);
    }
    Lobby.ApplyLobbyUpdateFromServiceSnapshot(std::move(Snapshot), std::move(Records), {}, &GetLobbyEvents());
    return Lobby;
}

TOnlineAsyncOpHandle<FCreateLobby> FLobbyTestLobbies::CreateLobby(FCreateLobby::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<FCreateLobby>> Operation = GetOp<FCreateLobby>(std::move(Params));
    const FCreateLobby::Params& Request = Operation->SharedState->Params;
    // Tested before anything is stored, so a forced failure leaves no lobby behind and uses up no
    // lobby number.
    if (ShouldFail(FCreateLobby::Name))
    {
        return Fail(Operation, Errors::InvalidUser());
    }

    TArray<FAccountIdHandle> Members;
    for (const FLobbyLocalUser& LocalUser : Request.LocalUsers)
    {
        // A user listed twice becomes one member, and the first user listed becomes the owner.
        Members.AddUnique(LocalUser.LocalUserId);
    }
    if (Members.IsEmpty())
    {
        return Fail(Operation, Errors::InvalidUser());
    }
    FClientLobbyData& Lobby = AddLobby(Request, Members);
    if (Switches.bTwinLobbies)
    {
        // The twin takes the next lobby number, so the first creation makes lobbies 1 and 2. Its
        // owner's number starts at 1000, apart from the login accounts that count up from 1. No
        // local change is applied to it, so no local user joins it.
        AddLobby(Request, {FAccountIdHandle(EOnlineServices::Null, NextRemoteAccountNumber++)});
    }

    // The creators become local members: the lobby is joined.
    FClientLobbyDataChanges Changes;
    Changes.LocalName = Request.LocalName;
    for (const FAccountIdHandle Member : Members)
    {
        // The change is empty because the snapshot in AddLobby has already set the creators'
        // attributes; naming the member is what matters here.
        Changes.MutatedMembers.Add(Member, MakeMemberChanges());
    }
    Lobby.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    // By now the lobby is stored and the local changes are applied; only the result lacks it.
    if (Switches.bCreateWithoutLobby)
    {
        return Succeed(Operation);
    }
    return Succeed(Operation, FCreateLobby::Result{Lobby.GetPublicDataPtr()});
}

TOnlineAsyncOpHandle<FFindLobbies> FLobbyTestLobbies::FindLobbies(FFindLobbies::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<FFindLobbies>> Operation = GetOp<FFindLobbies>(std::move(Params));
    const FFindLobbies::Params& Request = Operation->SharedState->Params;
    if (ShouldFail(FFindLobbies::Name))
    {
        return Fail(Operation, Errors::InvalidUser());
    }

    FFindLobbies::Result Found;
    for (const auto& Pair : Lobbies)
    {
        const FLobby& Lobby = Pair.Value->GetPublicData();
        bool bMatches = Lobby.Members.Num() > 0;
        for (const FLobbySearchFilter& Filter : Request.Filters)
        {
            if (Filter.Comparison != ELobbyComparison::Equals)
            {
                // One unsupported comparison fails the whole search and drops the matches found so
                // far.
                return Fail(Operation, Errors::NotImplemented());
            }
            const FLobbyVariant* Value = Lobby.Attributes.Find(Filter.AttributeName);
            // All filters must hold. A lobby lacking the attribute does not match, and testing
            // Value first keeps the null pointer from being read.
            bMatches = bMatches && Value && *Value == Filter.Value;
        }
        // Matches beyond the limit are passed over: with MaxResults 1 and a lobby and its twin
        // both matching, one is returned. A limit of 0 finds nothing.
        if (bMatches && Found.Lobbies.Num() < static_cast<int32>(Request.MaxResults))
        {
            Found.Lobbies.Add(Pair.Value->GetPublicDataPtr());
        }
    }
    return Succeed(Operation, std::move(Found));
}

TOnlineAsyncOpHandle<FJoinLobby> FLobbyTestLobbies::JoinLobby(FJoinLobby::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<FJoinLobby>> Operation = GetOp<FJoinLobby>(std::move(Params));
    const FJoinLobby::Params& Request = Operation->SharedState->Params;
    FClientLobbyData* Lobby = FindLobby(Request.LobbyId);
    if (ShouldFail(FJoinLobby::Name) || !Lobby)
    {
        return Fail(Operation, Errors::InvalidUser());
    }

    FClientLobbyDataChanges Changes;
    for (const FLobbyLocalUser& LocalUser : Request.LocalUsers)
    {
        // Unlike in CreateLobby, the lobby data does not know these users' attributes yet, so they
        // travel with the joining change.
        Changes.MutatedMembers.Add(LocalUser.LocalUserId, MakeMemberChanges(LocalUser.Attributes));
    }
    Lobby->ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    if (Switches.bExtraEventOnJoin)
    {
        // Broadcast after the join has been applied but before the operation gets its result.
        GetLobbyEvents().OnLobbyInvitationRemoved->Broadcast(
            FLobbyInvitationRemoved{Request.LocalUserId, 0, Lobby->GetPublicDataPtr()});
    }
    return Succeed(Operation, FJoinLobby::Result{Lobby->GetPublicDataPtr()});
}

TOnlineAsyncOpHandle<FLeaveLobby> FLobbyTestLobbies::LeaveLobby(FLeaveLobby::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<FLeaveLobby>> Operation = GetOp<FLeaveLobby>(std::move(Params));
    const FLeaveLobby::Params& Request = Operation->SharedState->Params;
    FClientLobbyData* Lobby = FindLobby(Request.LobbyId);
    // Lobby is tested for null before its members are looked up. A user who is not a member cannot
    // leave.
    if (ShouldFail(FLeaveLobby::Name) || !Lobby || !Lobby->GetMemberData(Request.LocalUserId))
    {
        return Fail(Operation, Errors::InvalidUser());
    }

    FClientLobbyDataChanges Changes;
    Changes.LeavingMembers.Add(Request.LocalUserId, ELobbyMemberLeaveReason::Left);
    Lobby->ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    return Succeed(Operation);
}

TOnlineAsyncOpHandle<FInviteLobbyMember>
FLobbyTestLobbies::InviteLobbyMember(FInviteLobbyMember::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<FInviteLobbyMember>> Operation =
        GetOp<FInviteLobbyMember>(std::move(Params));
    const FInviteLobbyMember::Params& Request = Operation->SharedState->Params;
    const FClientLobbyData* Lobby = FindLobby(Request.LobbyId);
    if (ShouldFail(FInviteLobbyMember::Name) || !Lobby || !Lobby->GetMemberData(Request.LocalUserId))
    {
        return Fail(Operation, Errors::InvalidUser());
    }
    // The operation succeeds either way, so with the switch set a caller sees a completed invite
    // and no event follows. The target is not checked.
    if (!Switches.bNoInvitation)
    {
        PendingInvitations.Add(FPendingInvitation{Request.TargetUserId, Request.LobbyId});
    }
    return Succeed(Operation);
}

TOnlineAsyncOpHandle<FModifyLobbyAttributes>
FLobbyTestLobbies::ModifyLobbyAttributes(FModifyLobbyAttributes::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<FModifyLobbyAttributes>> Operation =
        GetOp<FModifyLobbyAttributes>(std::move(Params));
    FModifyLobbyAttributes::Params& Request = Operation->SharedState->Params;
    FClientLobbyData* Lobby = FindLobby(Request.LobbyId);
    // Membership is the only right checked: any member may change the lobby's attributes, not just
    // the owner.
    if (ShouldFail(FModifyLobbyAttributes::Name) || !Lobby || !Lobby->GetMemberData(Request.LocalUserId))
    {
        return Fail(Operation, Errors::InvalidUser());
    }

    FClientLobbyDataChanges Changes;
    Changes.MutatedAttributes = Request.MutatedAttributes;
    Changes.ClearedAttributes = Request.ClearedAttributes;
    Lobby->ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    return Succeed(Operation);
}

TOnlineAsyncOpHandle<FModifyLobbyMemberAttributes>
FLobbyTestLobbies::ModifyLobbyMemberAttributes(FModifyLobbyMemberAttributes::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<FModifyLobbyMemberAttributes>> Operation =
        GetOp<FModifyLobbyMemberAttributes>(std::move(Params));
    FModifyLobbyMemberAttributes::Params& Request = Operation->SharedState->Params;
    FClientLobbyData* Lobby = FindLobby(Request.LobbyId);
    // Only a member changes its own attributes; a change for anyone else would
    // make them join.
    if (ShouldFail(FModifyLobbyMemberAttributes::Name) || !Lobby ||
        !Lobby->GetMemberData(Request.LocalUserId))
    {
        return Fail(Operation, Errors::InvalidUser());
    }

    FClientLobbyDataChanges Changes;
    Changes.MutatedMembers.Add(Request.LocalUserId,
                               MakeMemberChanges(Request.MutatedAttributes, Request.ClearedAttributes));
    Lobby->ApplyLobbyUpdateFromLocalChanges(std::move(Changes), GetLobbyEvents());
    return Succeed(Operation);
}

void FLobbyTestLobbies::Tick(float /*DeltaSeconds*/)
{
    // Handlers may invite again: those wait for the next Tick.
    const TArray<FPendingInvitation> Invitations = std::move(PendingInvitations);
    // A moved-from array has no promised content, so it is emptied explicitly. This must come
    // before the broadcasts, or an invite made by a handler would be wiped out.
    PendingInvitations.Reset();
    for (const FPendingInvitation& Invitation : Invitations)
    {
        if (FClientLobbyData* Lobby = FindLobby(Invitation.LobbyId))
        {
            GetLobbyEvents().OnLobbyInvitationAdded->Broadcast(
                FLobbyInvitationAdded{Invitation.TargetUserId, 0, Lobby->GetPublicDataPtr()});
        }
    }
}

// -- Service object -------------------------------------------------------------

FLobbyTestServices::FLobbyTestServices(const FString& InConfigName, EAuth InAuth)
    : FOnlineServicesCommon(InConfigName), Auth(InAuth)
{
}

// Only constructs the object. GetTestLobbies dereferences a pointer that stays null until
// RegisterComponents has run.
TSharedRef<FLobbyTestServices> FLobbyTestServices::Make(EAuth Auth, const FString& ConfigName)
{
    return MakeShared<FLobbyTestServices>(ConfigName, Auth);
}

void FLobbyTestServices::RegisterComponents()
{
    switch (Auth)
    {
        case EAuth::Test:
            // Switches is passed on by reference and kept that way, so the component must not be
            // used after this object is gone.
            TestAuth = &RegisterComponent<FLobbyTestAuth>(*this, Switches);
            break;
        case EAuth::Module:
            RegisterComponent<FAuthCommon>(*this);
            break;
        case EAuth::None:
            break;
    }
    TestLobbies = &RegisterComponent<FLobbyTestLobbies>(*this, Switches);
}

// A condition already true gives 0, and one that turns true during the third frame gives 3. A
// result equal to MaxFrames is ambiguous, since the condition may have turned true in the last
// frame, so callers should test the condition itself.
int32 RunFramesUntil(const std::function<bool()>& IsDone, int32 MaxFrames, float DeltaSeconds)
{
    int32 Frames = 0;
    while (Frames < MaxFrames && !IsDone())
    {
        RunCoreFrame(DeltaSeconds);
        ++Frames;
    }
    return Frames;
}
} // namespace QzTest
