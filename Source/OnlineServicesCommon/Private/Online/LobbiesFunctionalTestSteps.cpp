// The lobby scenario's set-up and its 47 steps, in chain order.
//
// After logging every platform user out and the two test accounts in, the
// chain drives three lobbies:
//   1. created by User1 with lobby and member attributes, both changed, then
//      left (steps 4 to 15);
//   2. created by User1 without attributes, User2 invited, User2 waits for the
//      invitation, joins and leaves, then User1 leaves (steps 16 to 31);
//   3. created by User1 with its creation second as attribute, found by User2
//      through a search on it after a pause, joined by User2, and left by both
//      (steps 32 to 46).
// Step 47 completes the scenario.
//
// Every preparing step but the search's empties the event capture first, so the
// check after the call sees only the events that call raised (both users are
// local users of this service object, so all their events reach the capture).
// A failed check fails the scenario with Errors::Canceled(); the chain then
// stops, as the scenario has completed. Steps read the data store with
// GetRequiredOpData: every entry they read was stored by an earlier step, and a
// failure of that step ends the chain first.
#include "Online/LobbiesFunctionalTest.h"

#include "Core/Check.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Platform.h"
#include "LobbiesFunctionalTestFactories.h"
#include "Online/Lobbies.h"
#include "Online/LobbiesCommon.h"
#include "Online/LobbyEventCapture.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineAsyncOpData.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineServicesCommon.h"

#include <utility>

namespace QZ::Online
{
namespace
{
using namespace LobbiesFunctionalTest;
using FLoginUser = Private::FFunctionalTestLoginUser;

constexpr EOnlineAsyncExecutionPolicy GameThread = EOnlineAsyncExecutionPolicy::GameThread;

// The keys of the scenario's data store.
const FString LobbyEventCaptureKey(TEXT("LobbyEventCapture"));
const FString User1Key(TEXT("User1"));
const FString User2Key(TEXT("User2"));
const FString CreateLobbyKey(TEXT("CreateLobby"));
const FString FindLobbyKey(TEXT("FindLobby"));
const FString SearchKey(TEXT("SearchKey"));

// The scenario's lobby values.
const TCHAR* const LobbyName = TEXT("test");
const TCHAR* const AttributeKey = TEXT("test_attribute_key");
const TCHAR* const AttributeValue = TEXT("test_attribute_value");
const TCHAR* const MutatedAttributeValue = TEXT("mutated_test_attribute_value");
const TCHAR* const LobbyCreateTimeKey = TEXT("LobbyCreateTime");
constexpr uint32 MaxMembers = 2;
constexpr uint32 MaxSearchResults = 20;
constexpr ELobbyJoinPolicy InvitedJoinPolicy = static_cast<ELobbyJoinPolicy>(2);
constexpr ELobbyJoinPolicy SearchedJoinPolicy = static_cast<ELobbyJoinPolicy>(0);
constexpr ELobbyComparison EqualsComparison = static_cast<ELobbyComparison>(0);

FLobbyAttributes InitialAttributes()
{
    return FLobbyAttributes{{FName(AttributeKey), FLobbyVariant(AttributeValue)}};
}

FLobbyAttributes MutatedAttributes()
{
    return FLobbyAttributes{{FName(AttributeKey), FLobbyVariant(MutatedAttributeValue)}};
}

// -- Reading the data store ---------------------------------------------------

FLobbyEventCapture& GetCapture(FScenarioOp& Op)
{
    return *GetRequiredOpData<TSharedRef<FLobbyEventCapture>>(Op, LobbyEventCaptureKey);
}

FAccountIdHandle GetUser(FScenarioOp& Op, const FString& Key)
{
    return GetRequiredOpData<FLoginUser::Result>(Op, Key).AccountInfo->UserId;
}

// The most recently created lobby; null when the back end answered without one.
const TSharedPtr<const FLobby>& GetCreatedLobby(FScenarioOp& Op)
{
    return GetRequiredOpData<FCreateLobby::Result>(Op, CreateLobbyKey).Lobby;
}

// The id of the most recently created lobby. The check after each creation
// fails the scenario when the back end gave no lobby, so the steps after it
// always find one.
FLobbyIdHandle GetCreatedLobbyId(FScenarioOp& Op)
{
    const TSharedPtr<const FLobby>& Lobby = GetCreatedLobby(Op);
    QZ_CHECK(Lobby.IsValid());
    return Lobby->LobbyId;
}

// -- Checks -------------------------------------------------------------------

// A failed check fails the scenario, once per step.
void Check(FScenarioOp& Op, bool bPassed)
{
    if (!bPassed)
    {
        Op.SetError(Errors::Canceled());
    }
}

bool AttributesEqual(const FLobbyAttributes& Actual, const FLobbyAttributes& Expected)
{
    if (Actual.Num() != Expected.Num())
    {
        return false;
    }
    for (const auto& Pair : Expected)
    {
        const FLobbyVariant* Value = Actual.Find(Pair.Key);
        if (!Value || !(*Value == Pair.Value))
        {
            return false;
        }
    }
    return true;
}

// Whether no key other than the scenario's attribute key changed.
bool OnlyAttributeKeyChanged(const TSet<FName>& ChangedAttributes)
{
    const FName Key(AttributeKey);
    for (const FName Changed : ChangedAttributes)
    {
        if (Changed != Key)
        {
            return false;
        }
    }
    return true;
}

// A creation: the creator joined the lobby, and then joined as its member.
bool IsCreation(const FLobbyEventCapture& Capture)
{
    return Capture.NumEventsCaptured == 2 && Capture.LobbyJoined.Num() == 1 &&
           Capture.LobbyMemberJoined.Num() == 1 &&
           Capture.LobbyMemberJoined[0].EventIndex >= Capture.LobbyJoined[0].EventIndex;
}

// The last local user left: it left as a member, then the lobby was left.
bool IsLastLocalLeave(const FLobbyEventCapture& Capture)
{
    return Capture.NumEventsCaptured == 2 && Capture.LobbyLeft.Num() == 1 &&
           Capture.LobbyMemberLeft.Num() == 1 &&
           Capture.LobbyLeft[0].EventIndex >= Capture.LobbyMemberLeft[0].EventIndex;
}

// Exactly one event, of the kind Captured holds.
template <typename EventType>
bool IsOnlyEvent(const FLobbyEventCapture& Capture,
                 const TArray<FLobbyEventCapture::TCapturedEvent<EventType>>& Captured)
{
    return Capture.NumEventsCaptured == 1 && Captured.Num() == 1;
}

// -- Steps: the first lobby ---------------------------------------------------

FLoginUser::Params MakeLoginRequest(IAuth& Auth, int32 UserIndex, const FString& Type, const FString& Id,
                                    const FString& Token)
{
    FLoginUser::Params Request;
    Request.Auth = &Auth;
    Request.PlatformUserId = FGenericPlatformMisc::GetPlatformUserForUserIndex(UserIndex);
    Request.CredentialsType = Type;
    Request.CredentialsId = Id;
    Request.CredentialsToken = Token;
    return Request;
}

FCreateLobby::Params MakeCreateLobbyParams(FAccountIdHandle User, ELobbyJoinPolicy JoinPolicy,
                                           FLobbyAttributes Attributes, FLobbyAttributes MemberAttributes)
{
    FCreateLobby::Params Params;
    Params.LocalUserId = User;
    Params.LocalName = FName(LobbyName);
    Params.SchemaName = FName(LobbyName);
    Params.MaxMembers = MaxMembers;
    Params.JoinPolicy = JoinPolicy;
    Params.Attributes = std::move(Attributes);
    Params.LocalUsers.Add(FLobbyLocalUser{User, std::move(MemberAttributes)});
    return Params;
}

FCreateLobby::Params PrepareCreateLobby1(FScenarioOp& Op)
{
    GetCapture(Op).Empty();
    return MakeCreateLobbyParams(GetUser(Op, User1Key), InvitedJoinPolicy, InitialAttributes(),
                                 InitialAttributes());
}

void VerifyCreateLobby1(FScenarioOp& Op)
{
    const TSharedPtr<const FLobby>& Lobby = GetCreatedLobby(Op);
    bool bPassed = IsCreation(GetCapture(Op)) && Lobby.IsValid() &&
                   AttributesEqual(Lobby->Attributes, InitialAttributes()) && Lobby->Members.Num() == 1;
    if (bPassed)
    {
        const TSharedRef<FClientLobbyMemberSnapshot>* Creator = Lobby->Members.Find(GetUser(Op, User1Key));
        bPassed = Creator && AttributesEqual((*Creator)->Attributes, InitialAttributes());
    }
    Check(Op, bPassed);
}

FModifyLobbyAttributes::Params PrepareModifyLobbyAttributes(FScenarioOp& Op)
{
    GetCapture(Op).Empty();
    FModifyLobbyAttributes::Params Params;
    Params.LocalUserId = GetUser(Op, User1Key);
    Params.LobbyId = GetCreatedLobbyId(Op);
    Params.MutatedAttributes = MutatedAttributes();
    return Params;
}

void VerifyModifyLobbyAttributes(FScenarioOp& Op)
{
    const FLobbyEventCapture& Capture = GetCapture(Op);
    // Only this kind counts: other events of the change do not fail the check.
    if (Capture.LobbyAttributesChanged.Num() != 1)
    {
        Check(Op, false);
        return;
    }
    const FLobbyAttributesChanged& Event = Capture.LobbyAttributesChanged[0].Event;
    Check(Op, OnlyAttributeKeyChanged(Event.ChangedAttributes) &&
                  AttributesEqual(Event.Lobby->Attributes, MutatedAttributes()));
}

FModifyLobbyMemberAttributes::Params PrepareModifyLobbyMemberAttributes(FScenarioOp& Op)
{
    GetCapture(Op).Empty();
    FModifyLobbyMemberAttributes::Params Params;
    Params.LocalUserId = GetUser(Op, User1Key);
    Params.LobbyId = GetCreatedLobbyId(Op);
    Params.MutatedAttributes = MutatedAttributes();
    return Params;
}

void VerifyModifyLobbyMemberAttributes(FScenarioOp& Op)
{
    const FLobbyEventCapture& Capture = GetCapture(Op);
    if (Capture.LobbyMemberAttributesChanged.Num() != 1)
    {
        Check(Op, false);
        return;
    }
    const FLobbyMemberAttributesChanged& Event = Capture.LobbyMemberAttributesChanged[0].Event;
    // User1's record as the lobby holds it, not the event's member field.
    const TSharedRef<FClientLobbyMemberSnapshot>* Member = Event.Lobby->Members.Find(GetUser(Op, User1Key));
    if (!Member)
    {
        Check(Op, false);
        return;
    }
    Check(Op, OnlyAttributeKeyChanged(Event.ChangedAttributes) &&
                  AttributesEqual((*Member)->Attributes, MutatedAttributes()));
}

FLeaveLobby::Params MakeLeaveLobbyParams(FScenarioOp& Op, const FString& UserKey)
{
    GetCapture(Op).Empty();
    FLeaveLobby::Params Params;
    Params.LocalUserId = GetUser(Op, UserKey);
    Params.LobbyId = GetCreatedLobbyId(Op);
    return Params;
}

FLeaveLobby::Params PrepareLeaveLobby1User1(FScenarioOp& Op)
{
    return MakeLeaveLobbyParams(Op, User1Key);
}

void VerifyLeaveLobby1User1(FScenarioOp& Op)
{
    Check(Op, IsLastLocalLeave(GetCapture(Op)));
}

// -- Steps: the second lobby --------------------------------------------------

FCreateLobby::Params PrepareCreateLobby2(FScenarioOp& Op)
{
    GetCapture(Op).Empty();
    return MakeCreateLobbyParams(GetUser(Op, User1Key), InvitedJoinPolicy, {}, {});
}

void VerifyCreateLobby2(FScenarioOp& Op)
{
    Check(Op, IsCreation(GetCapture(Op)) && GetCreatedLobby(Op).IsValid());
}

FInviteLobbyMember::Params PrepareInviteLobbyMember(FScenarioOp& Op)
{
    GetCapture(Op).Empty();
    FInviteLobbyMember::Params Params;
    Params.LocalUserId = GetUser(Op, User1Key);
    Params.LobbyId = GetCreatedLobbyId(Op);
    Params.TargetUserId = GetUser(Op, User2Key);
    return Params;
}

TAsyncFuture<FInvitationResult> AwaitUser2Invitation(FScenarioOp& Op, FLobbyEvents& Events,
                                                     const FLobbiesFunctionalTestConfig& Config)
{
    return AwaitInvitation(Events, GetUser(Op, User2Key), GetCreatedLobbyId(Op),
                           Config.InvitationTimeoutSeconds);
}

void CheckInvitationResult(FScenarioOp& Op, FInvitationResult& Result)
{
    if (const FOnlineError* Error = Result.TryGetErrorValue())
    {
        Op.SetError(Errors::Canceled(*Error));
    }
}

FJoinLobby::Params MakeJoinLobbyParams(FAccountIdHandle User, FLobbyIdHandle LobbyId)
{
    FJoinLobby::Params Params;
    Params.LocalUserId = User;
    Params.LocalName = FName(LobbyName);
    Params.LobbyId = LobbyId;
    Params.LocalUsers.Add(FLobbyLocalUser{User, {}});
    return Params;
}

FJoinLobby::Params PrepareJoinLobby2(FScenarioOp& Op)
{
    GetCapture(Op).Empty();
    return MakeJoinLobbyParams(GetUser(Op, User2Key), GetCreatedLobbyId(Op));
}

void VerifyJoinLobby2(FScenarioOp& Op)
{
    const FLobbyEventCapture& Capture = GetCapture(Op);
    Check(Op, IsOnlyEvent(Capture, Capture.LobbyMemberJoined));
}

FLeaveLobby::Params PrepareLeaveLobby2User2(FScenarioOp& Op)
{
    return MakeLeaveLobbyParams(Op, User2Key);
}

void VerifyLeaveLobby2User2(FScenarioOp& Op)
{
    const FLobbyEventCapture& Capture = GetCapture(Op);
    Check(Op, IsOnlyEvent(Capture, Capture.LobbyMemberLeft));
}

FLeaveLobby::Params PrepareLeaveLobby2User1(FScenarioOp& Op)
{
    return MakeLeaveLobbyParams(Op, User1Key);
}

void VerifyLeaveLobby2User1(FScenarioOp& Op)
{
    Check(Op, IsLastLocalLeave(GetCapture(Op)));
}

// -- Steps: the third lobby ---------------------------------------------------

FCreateLobby::Params PrepareCreateLobby3(FScenarioOp& Op)
{
    GetCapture(Op).Empty();
    const TSharedRef<FSearchParams> Search = MakeShared<FSearchParams>();
    Search->LobbyCreateTime = static_cast<int64>(FGenericPlatformTime::Seconds());
    Op.Data.Set(SearchKey, Search);
    return MakeCreateLobbyParams(
        GetUser(Op, User1Key), SearchedJoinPolicy,
        FLobbyAttributes{{FName(LobbyCreateTimeKey), FLobbyVariant(Search->LobbyCreateTime)}}, {});
}

// Checks the creation, then pauses before the search whatever the outcome.
TAsyncFuture<void> VerifyCreateLobby3(FScenarioOp& Op, const FLobbiesFunctionalTestConfig& Config)
{
    Check(Op, IsCreation(GetCapture(Op)) && GetCreatedLobby(Op).IsValid());
    return AwaitSleepFor(Config.FindLobbiesDelaySeconds);
}

// The capture is not emptied: nothing is expected of the search's events.
FFindLobbies::Params PrepareFindLobbies(FScenarioOp& Op)
{
    FLobbySearchFilter Filter;
    Filter.AttributeName = FName(LobbyCreateTimeKey);
    Filter.Comparison = EqualsComparison;
    Filter.Value =
        FLobbyVariant(GetRequiredOpData<TSharedRef<FSearchParams>>(Op, SearchKey)->LobbyCreateTime);

    FFindLobbies::Params Params;
    Params.LocalUserId = GetUser(Op, User2Key);
    Params.MaxResults = MaxSearchResults;
    Params.Filters.Add(std::move(Filter));
    return Params;
}

// Joins the one lobby the search found; any other number fails the scenario,
// and the empty Params returned then reach no step.
FJoinLobby::Params PrepareJoinLobby3(FScenarioOp& Op)
{
    GetCapture(Op).Empty();
    const FFindLobbies::Result& Found = GetRequiredOpData<FFindLobbies::Result>(Op, FindLobbyKey);
    if (Found.Lobbies.Num() != 1)
    {
        Op.SetError(Errors::Canceled());
        return FJoinLobby::Params();
    }
    return MakeJoinLobbyParams(GetUser(Op, User2Key), Found.Lobbies[0]->LobbyId);
}

void VerifyJoinLobby3(FScenarioOp& Op)
{
    const FLobbyEventCapture& Capture = GetCapture(Op);
    Check(Op, IsOnlyEvent(Capture, Capture.LobbyMemberJoined));
}

// Leaves the lobby the scenario created, which is the one the search found
// when the search works.
FLeaveLobby::Params PrepareLeaveLobby3User2(FScenarioOp& Op)
{
    return MakeLeaveLobbyParams(Op, User2Key);
}

void VerifyLeaveLobby3User2(FScenarioOp& Op)
{
    const FLobbyEventCapture& Capture = GetCapture(Op);
    Check(Op, IsOnlyEvent(Capture, Capture.LobbyMemberLeft));
}

FLeaveLobby::Params PrepareLeaveLobby3User1(FScenarioOp& Op)
{
    return MakeLeaveLobbyParams(Op, User1Key);
}

void VerifyLeaveLobby3User1(FScenarioOp& Op)
{
    Check(Op, IsLastLocalLeave(GetCapture(Op)));
}

void CompleteFunctionalTest(FScenarioOp& Op)
{
    Op.SetResult(FFunctionalTestLobbies::Result());
}

// -- The chain ----------------------------------------------------------------

// The seven lobby operations the scenario runs, each called through the
// component's interface.
struct FScenarioInvokers
{
    explicit FScenarioInvokers(ILobbies& Lobbies)
        : CreateLobby(MakeOperationInvoker<FCreateLobby>(Lobbies, &ILobbies::CreateLobby)),
          FindLobbies(MakeOperationInvoker<FFindLobbies>(Lobbies, &ILobbies::FindLobbies)),
          JoinLobby(MakeOperationInvoker<FJoinLobby>(Lobbies, &ILobbies::JoinLobby)),
          LeaveLobby(MakeOperationInvoker<FLeaveLobby>(Lobbies, &ILobbies::LeaveLobby)),
          InviteLobbyMember(MakeOperationInvoker<FInviteLobbyMember>(Lobbies, &ILobbies::InviteLobbyMember)),
          ModifyLobbyAttributes(
              MakeOperationInvoker<FModifyLobbyAttributes>(Lobbies, &ILobbies::ModifyLobbyAttributes)),
          ModifyLobbyMemberAttributes(MakeOperationInvoker<FModifyLobbyMemberAttributes>(
              Lobbies, &ILobbies::ModifyLobbyMemberAttributes))
    {
    }

    TSharedRef<IOperationInvoker<FCreateLobby>> CreateLobby;
    TSharedRef<IOperationInvoker<FFindLobbies>> FindLobbies;
    TSharedRef<IOperationInvoker<FJoinLobby>> JoinLobby;
    TSharedRef<IOperationInvoker<FLeaveLobby>> LeaveLobby;
    TSharedRef<IOperationInvoker<FInviteLobbyMember>> InviteLobbyMember;
    TSharedRef<IOperationInvoker<FModifyLobbyAttributes>> ModifyLobbyAttributes;
    TSharedRef<IOperationInvoker<FModifyLobbyMemberAttributes>> ModifyLobbyMemberAttributes;
};

void AppendScenarioSteps(FScenarioOp& Op, IAuth& Auth, FLobbiesCommon& Lobbies, FLobbyEvents& Events,
                         const TSharedRef<FLobbiesFunctionalTestConfig>& Config)
{
    const FScenarioInvokers Invoke(Lobbies);
    FLobbyEvents* const EventsPtr = &Events;

    Op.Then(ConsumeStepResult(TEXT("FunctionalTestLogoutAllUsers"), &FunctionalTestLogoutAllUsers, &Auth),
            GameThread)
        .Then(CaptureStepResult(User1Key, FLoginUser::Name, &FunctionalTestLoginUser,
                                MakeLoginRequest(Auth, 0, Config->TestAccount1Type, Config->TestAccount1Id,
                                                 Config->TestAccount1Token)),
              GameThread)
        .Then(CaptureStepResult(User2Key, FLoginUser::Name, &FunctionalTestLoginUser,
                                MakeLoginRequest(Auth, 1, Config->TestAccount2Type, Config->TestAccount2Id,
                                                 Config->TestAccount2Token)),
              GameThread)
        // The first lobby.
        .Then(&PrepareCreateLobby1, GameThread)
        .Then(CaptureOperationStepResult(CreateLobbyKey, Invoke.CreateLobby), GameThread)
        .Then(&VerifyCreateLobby1, GameThread)
        .Then(&PrepareModifyLobbyAttributes, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.ModifyLobbyAttributes), GameThread)
        .Then(&VerifyModifyLobbyAttributes, GameThread)
        .Then(&PrepareModifyLobbyMemberAttributes, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.ModifyLobbyMemberAttributes), GameThread)
        .Then(&VerifyModifyLobbyMemberAttributes, GameThread)
        .Then(&PrepareLeaveLobby1User1, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.LeaveLobby), GameThread)
        .Then(&VerifyLeaveLobby1User1, GameThread)
        // The second lobby.
        .Then(&PrepareCreateLobby2, GameThread)
        .Then(CaptureOperationStepResult(CreateLobbyKey, Invoke.CreateLobby), GameThread)
        .Then(&VerifyCreateLobby2, GameThread)
        .Then(&PrepareInviteLobbyMember, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.InviteLobbyMember), GameThread)
        .Then([EventsPtr, Config](FScenarioOp& Scenario)
              { return AwaitUser2Invitation(Scenario, *EventsPtr, *Config); },
              GameThread)
        .Then(&CheckInvitationResult, GameThread)
        .Then(&PrepareJoinLobby2, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.JoinLobby), GameThread)
        .Then(&VerifyJoinLobby2, GameThread)
        .Then(&PrepareLeaveLobby2User2, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.LeaveLobby), GameThread)
        .Then(&VerifyLeaveLobby2User2, GameThread)
        .Then(&PrepareLeaveLobby2User1, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.LeaveLobby), GameThread)
        .Then(&VerifyLeaveLobby2User1, GameThread)
        // The third lobby.
        .Then(&PrepareCreateLobby3, GameThread)
        .Then(CaptureOperationStepResult(CreateLobbyKey, Invoke.CreateLobby), GameThread)
        .Then([Config](FScenarioOp& Scenario) { return VerifyCreateLobby3(Scenario, *Config); }, GameThread)
        .Then([](FScenarioOp& /*Scenario*/) {}, GameThread)
        .Then(&PrepareFindLobbies, GameThread)
        .Then(CaptureOperationStepResult(FindLobbyKey, Invoke.FindLobbies), GameThread)
        .Then(&PrepareJoinLobby3, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.JoinLobby), GameThread)
        .Then(&VerifyJoinLobby3, GameThread)
        .Then(&PrepareLeaveLobby3User2, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.LeaveLobby), GameThread)
        .Then(&VerifyLeaveLobby3User2, GameThread)
        .Then(&PrepareLeaveLobby3User1, GameThread)
        .Then(ConsumeOperationStepResult(Invoke.LeaveLobby), GameThread)
        .Then(&VerifyLeaveLobby3User1, GameThread)
        .Then(&CompleteFunctionalTest, GameThread);
}
} // namespace

TOnlineAsyncOpHandle<FFunctionalTestLobbies> RunLobbyFunctionalTest(IAuth& Auth, FLobbiesCommon& Lobbies,
                                                                    FLobbyEvents& Events)
{
    FOnlineServicesCommon& Services = Lobbies.GetServices();
    const TSharedRef<FLobbiesFunctionalTestConfig> Config = MakeShared<FLobbiesFunctionalTestConfig>();
    // Missing settings leave their strings empty; the logins are tried anyway.
    Services.LoadConfig(*Config, Lobbies.GetConfigName(), FString(FFunctionalTestLobbies::Name));

    const TSharedRef<FScenarioOp> Op =
        Lobbies.GetOp<FFunctionalTestLobbies>(FFunctionalTestLobbies::Params());
    const TSharedRef<FLobbyEventCapture> Capture = MakeShared<FLobbyEventCapture>(Events);
    Op->Data.Set(LobbyEventCaptureKey, Capture);
    AppendScenarioSteps(*Op, Auth, Lobbies, Events, Config);
    Op->Enqueue(Services.GetParallelQueue());
    return Op->GetHandle();
}
} // namespace QZ::Online
