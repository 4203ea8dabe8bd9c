// The default lobby component called directly: its answers, the "LocalUserId"
// entry of the operations it makes, its ten event accessors over its
// FLobbyEvents, and what Initialize gives it.
#include "Online/LobbiesCommon.h"

#include "Online/LobbiesCommonTypes.h"
#include "Online/OnlineErrorDefinitions.h"
#include "RecordingLobbies.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace QZ::Online;

// Exercises the lobby component through ILobbies and through its concrete type, both taken from
// test services that a callback fills and Init starts. Operations of different types are wrapped
// in closures with one common signature, so a table can list them and a loop can run them one at a
// time under a trace naming the row. The event tests subscribe through the public accessors and
// raise through the FLobbyEvents returned by the component, which shows that both ends share one
// storage. Services have to be made, initialised, used and then destroyed, in that order.
const std::string NotImplemented = "Error [0x100000010000000E]: not_implemented";

// Results of different operation types become plain text here, so one table can compare them all
// with the same string. A success turns into "ok", which can never equal the expected error text.
template <typename Op>
std::string Describe(const TOnlineResult<Op>& Result)
{
    return Result.IsError() ? Result.GetErrorValue().ToLogString(true).ToUtf8() : "ok";
}

// The state right after the call, and what the callback got.
struct FAnswer
{
    // The starting values describe an operation that has not run and a callback that was not
    // called, so neither passes for an immediate answer.
    EAsyncOpState State = EAsyncOpState::Created;
    int Calls = 0;
    std::string Result;
};

// Reads the state before attaching the callback, so State tells what the call itself left behind.
// The return value is a snapshot taken straight after OnComplete: Calls is 1 in it only if the
// callback ran during that registration, and a later completion would leave it at 0.
template <typename Op>
FAnswer Observe(TOnlineAsyncOpHandle<Op> Handle)
{
    // The callback holds its own reference to the answer, so it can still write to it after this
    // function has returned.
    auto Answer = std::make_shared<FAnswer>();
    Answer->State = Handle.GetState();
    Handle.OnComplete(
        [Answer](const TOnlineResult<Op>& Result)
        {
            ++Answer->Calls;
            Answer->Result = Describe(Result);
        });
    return *Answer;
}

// Builds services around one component of the given type and keeps a typed pointer to it, so that
// tests can reach members that ILobbies does not offer.
template <typename LobbiesType>
class TLobbiesFixture
{
public:
    TLobbiesFixture()
    {
        // The callback writes Lobbies through this. The member's nullptr initialiser has already
        // run before the constructor body starts, so it cannot overwrite the pointer stored here.
        Services = QzTest::FTestServices::Make(TEXT("Test"), [this](QzTest::FTestServices& S)
                                               { Lobbies = &S.AddComponent<LobbiesType>(S); });
        Services->Init();
    }
    // The destructor body runs before the members are released, so the services are still held
    // while Destroy works.
    ~TLobbiesFixture() { Services->Destroy(); }

    TSharedPtr<QzTest::FTestServices> Services;
    LobbiesType* Lobbies = nullptr;
};

// Different numbers give different accounts of the same service. Null is the name of that service
// and does not mean an empty id: Account(4) is logged as "Null:4".
FAccountIdHandle Account(uint32 Number)
{
    return FAccountIdHandle(EOnlineServices::Null, Number);
}

// Calls Function on Lobbies with starting-value Params and observes the handle.
template <typename Op>
std::function<FAnswer()> Async(ILobbies& Lobbies,
                               TOnlineAsyncOpHandle<Op> (ILobbies::*Function)(typename Op::Params&&))
{
    // Op is deduced from the return type of the member pointer, so the table rows need no template
    // arguments. The component is captured by reference and has to outlive the closure.
    return [&Lobbies, Function]
    {
        return Observe((Lobbies.*Function)({}));
    };
}

// The same for a synchronous operation: the answer counts as one completed call.
template <typename Op>
std::function<FAnswer()> Sync(ILobbies& Lobbies,
                              TOnlineResult<Op> (ILobbies::*Function)(typename Op::Params&&))
{
    // State and Calls are constants here, because a synchronous call has no handle to ask. For
    // these rows only the text of the result can make the test fail.
    return [&Lobbies, Function]
    {
        return FAnswer{EAsyncOpState::Complete, 1, Describe((Lobbies.*Function)({}))};
    };
}

TEST(LobbiesCommonTest, EveryOperationAnswersNotImplemented)
{
    TLobbiesFixture<FLobbiesCommon> Fixture;
    ILobbies& Lobbies = *Fixture.Services->GetLobbiesInterface();
    // The cast brings both pointers to the same base type before they are compared. Equality
    // proves that the services hand out the very component the fixture added, so the answers below
    // come from it.
    ASSERT_EQ(&Lobbies, static_cast<ILobbies*>(Fixture.Lobbies));

    struct FCase
    {
        const char* Operation;
        std::function<FAnswer()> Call;
    };
    // Building the table calls no operation. Each closure runs once, in the loop below, inside the
    // trace that names it.
    const FCase Cases[] = {
        {"CreateLobby", Async(Lobbies, &ILobbies::CreateLobby)},
        {"FindLobbies", Async(Lobbies, &ILobbies::FindLobbies)},
        {"RestoreLobbies", Async(Lobbies, &ILobbies::RestoreLobbies)},
        {"JoinLobby", Async(Lobbies, &ILobbies::JoinLobby)},
        {"LeaveLobby", Async(Lobbies, &ILobbies::LeaveLobby)},
        {"InviteLobbyMember", Async(Lobbies, &ILobbies::InviteLobbyMember)},
        {"DeclineLobbyInvitation", Async(Lobbies, &ILobbies::DeclineLobbyInvitation)},
        {"KickLobbyMember", Async(Lobbies, &ILobbies::KickLobbyMember)},
        {"PromoteLobbyMember", Async(Lobbies, &ILobbies::PromoteLobbyMember)},
        {"ModifyLobbySchema", Async(Lobbies, &ILobbies::ModifyLobbySchema)},
        {"ModifyLobbyJoinPolicy", Async(Lobbies, &ILobbies::ModifyLobbyJoinPolicy)},
        {"ModifyLobbyAttributes", Async(Lobbies, &ILobbies::ModifyLobbyAttributes)},
        {"ModifyLobbyMemberAttributes", Async(Lobbies, &ILobbies::ModifyLobbyMemberAttributes)},
        {"GetJoinedLobbies", Sync(Lobbies, &ILobbies::GetJoinedLobbies)},
        {"GetReceivedInvitations", Sync(Lobbies, &ILobbies::GetReceivedInvitations)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Operation);
        const FAnswer Answer = Case.Call();
        EXPECT_EQ(Answer.State, EAsyncOpState::Complete);
        EXPECT_EQ(Answer.Calls, 1);
        EXPECT_EQ(Answer.Result, NotImplemented);
    }
}

// Calls Function with Params whose LocalUserId, where they have one, is
// Null:Number.
template <typename Op>
std::function<void()> CallFor(ILobbies& Lobbies,
                              TOnlineAsyncOpHandle<Op> (ILobbies::*Function)(typename Op::Params&&),
                              uint32 Number)
{
    // Number is copied into the closure, which runs long after CallFor has returned. The handle
    // that the operation returns is dropped, since this test looks only at what the component
    // recorded.
    return [&Lobbies, Function, Number]
    {
        typename Op::Params Params;
        // The check is made at compile time for each Op. The branch not taken is not instantiated,
        // so Params without a LocalUserId still compile, and Number is then simply unused.
        if constexpr (requires { Params.LocalUserId; })
        {
            Params.LocalUserId = Account(Number);
        }
        else
        {
            (void)Number;
        }
        (Lobbies.*Function)(std::move(Params));
    };
}

// Uses the recording component, whose Calls list shows the account entry of each operation made.
// Every row has its own account number, so an entry taken from another row's call could not match
// by chance.
TEST(LobbiesCommonTest, OperationsKeepTheCallersAccountExactlyWhenTheirParamsHaveOne)
{
    TLobbiesFixture<QzLobbyTest::FRecordingLobbies> Fixture;
    ILobbies& Lobbies = *Fixture.Lobbies;

    struct FCase
    {
        const char* Operation;
        std::function<void()> Call;
        // The id given in the Params, or unset for Params without a LocalUserId.
        TOptional<FAccountIdHandle> Expected;
    };
    // RestoreLobbies and ModifyLobbySchema are given 3 and 10 but expect an unset entry, because
    // their Params have no field to put the number in. The other eleven rows expect exactly the
    // account they passed.
    const FCase Cases[] = {
        {"CreateLobby", CallFor(Lobbies, &ILobbies::CreateLobby, 1), Account(1)},
        {"FindLobbies", CallFor(Lobbies, &ILobbies::FindLobbies, 2), Account(2)},
        {"RestoreLobbies", CallFor(Lobbies, &ILobbies::RestoreLobbies, 3), {}},
        {"JoinLobby", CallFor(Lobbies, &ILobbies::JoinLobby, 4), Account(4)},
        {"LeaveLobby", CallFor(Lobbies, &ILobbies::LeaveLobby, 5), Account(5)},
        {"InviteLobbyMember", CallFor(Lobbies, &ILobbies::InviteLobbyMember, 6), Account(6)},
        {"DeclineLobbyInvitation", CallFor(Lobbies, &ILobbies::DeclineLobbyInvitation, 7), Account(7)},
        {"KickLobbyMember", CallFor(Lobbies, &ILobbies::KickLobbyMember, 8), Account(8)},
        {"PromoteLobbyMember", CallFor(Lobbies, &ILobbies::PromoteLobbyMember, 9), Account(9)},
        {"ModifyLobbySchema", CallFor(Lobbies, &ILobbies::ModifyLobbySchema, 10), {}},
        {"ModifyLobbyJoinPolicy", CallFor(Lobbies, &ILobbies::ModifyLobbyJoinPolicy, 11), Account(11)},
        {"ModifyLobbyAttributes", CallFor(Lobbies, &ILobbies::ModifyLobbyAttributes, 12), Account(12)},
        {"ModifyLobbyMemberAttributes", CallFor(Lobbies, &ILobbies::ModifyLobbyMemberAttributes, 13),
         Account(13)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Operation);
        // Clearing first makes entry 0 belong to the current row. The size is then asserted before
        // that entry is read, which also rules out an operation being recorded twice.
        Fixture.Lobbies->Calls.clear();
        Case.Call();
        ASSERT_EQ(Fixture.Lobbies->Calls.size(), 1u);
        EXPECT_EQ(Fixture.Lobbies->Calls[0].Operation, Case.Operation);
        EXPECT_EQ(Fixture.Lobbies->Calls[0].LocalUserIdEntry, Case.Expected);
    }
}

// Adds a counting handler through accessor Slot and raises member Slot of the
// component's FLobbyEvents, for each of the ten.
TEST(LobbiesCommonTest, EachAccessorReceivesOnlyWhatItsMemberRaises)
{
    TLobbiesFixture<FLobbiesCommon> Fixture;
    ILobbies& Lobbies = *Fixture.Lobbies;
    FLobbyEvents& Events = Fixture.Lobbies->GetLobbyEvents();
    const TSharedRef<const FLobby> Lobby = MakeShared<FLobby>();
    const TSharedRef<const FClientLobbyMemberSnapshot> Member = MakeShared<FClientLobbyMemberSnapshot>();

    // Declared before Subscriptions, so the counters outlive the subscriptions whose handlers
    // write to them.
    std::array<int, 10> Counts{};
    const auto Count = [&Counts](size_t Slot)
    {
        // The generic parameter accepts any payload type, so one lambda form serves all ten event
        // signatures and only the slot differs.
        return [&Counts, Slot](const auto&)
        {
            ++Counts[Slot];
        };
    };
    // Holds the ten subscriptions until the test ends, so the handlers are still attached while
    // the loop raises events.
    std::vector<FOnlineEventSubscription> Subscriptions;
    Subscriptions.push_back(Lobbies.OnLobbyJoined().Add(Count(0)));
    Subscriptions.push_back(Lobbies.OnLobbyLeft().Add(Count(1)));
    Subscriptions.push_back(Lobbies.OnLobbyMemberJoined().Add(Count(2)));
    Subscriptions.push_back(Lobbies.OnLobbyMemberLeft().Add(Count(3)));
    Subscriptions.push_back(Lobbies.OnLobbyLeaderChanged().Add(Count(4)));
    Subscriptions.push_back(Lobbies.OnLobbySchemaChanged().Add(Count(5)));
    Subscriptions.push_back(Lobbies.OnLobbyAttributesChanged().Add(Count(6)));
    Subscriptions.push_back(Lobbies.OnLobbyMemberAttributesChanged().Add(Count(7)));
    Subscriptions.push_back(Lobbies.OnLobbyInvitationAdded().Add(Count(8)));
    Subscriptions.push_back(Lobbies.OnLobbyInvitationRemoved().Add(Count(9)));

    // The order has to be that of the Count calls above, because the position in this array is the
    // slot expected to count.
    const std::function<void()> Raise[10] = {
        [&] { Events.OnLobbyJoined->Broadcast(FLobbyJoined{Lobby}); },
        [&] { Events.OnLobbyLeft->Broadcast(FLobbyLeft{Lobby}); },
        [&] {
            Events.OnLobbyMemberJoined->Broadcast(FLobbyMemberJoined{Lobby, Member});
        },
        [&] {
            Events.OnLobbyMemberLeft->Broadcast(FLobbyMemberLeft{Lobby, Member});
        },
        [&] {
            Events.OnLobbyLeaderChanged->Broadcast(FLobbyLeaderChanged{Lobby, Member});
        },
        [&] { Events.OnLobbySchemaChanged->Broadcast(FLobbySchemaChanged{Lobby}); },
        [&] {
            Events.OnLobbyAttributesChanged->Broadcast(FLobbyAttributesChanged{Lobby, {}});
        },
        [&] {
            Events.OnLobbyMemberAttributesChanged->Broadcast(
                FLobbyMemberAttributesChanged{Lobby, Member, {}});
        },
        [&] {
            Events.OnLobbyInvitationAdded->Broadcast(FLobbyInvitationAdded{Account(1), 0, Lobby});
        },
        [&] {
            Events.OnLobbyInvitationRemoved->Broadcast(FLobbyInvitationRemoved{Account(1), 0, Lobby});
        },
    };
    for (size_t Slot = 0; Slot < 10; ++Slot)
    {
        SCOPED_TRACE(Slot);
        // Counters restart for each slot and the whole array is compared, so a handler reached by
        // mistake shows up as well as a missing one. For slot 3 the expected array holds 1 at
        // index 3 and 0 in the nine others.
        Counts.fill(0);
        Raise[Slot]();
        std::array<int, 10> Expected{};
        Expected[Slot] = 1;
        EXPECT_EQ(Counts, Expected);
    }
}

// Connects lobby data with the component: the data raises its events into the FLobbyEvents passed
// to it, and handlers added through the interface receive them.
TEST(LobbiesCommonTest, ClientLobbyDataRaisesThroughTheComponentsEvents)
{
    TLobbiesFixture<FLobbiesCommon> Fixture;
    ILobbies& Lobbies = *Fixture.Lobbies;
    // Created before the subscriptions because both handlers refer to it while they run.
    FClientLobbyData LobbyData(FLobbyIdHandle(EOnlineServices::Null, 1));

    std::vector<std::string> Seen;
    FOnlineEventSubscription Joined = Lobbies.OnLobbyJoined().Add(
        [&](const FLobbyJoined& Event)
        {
            // Compares addresses, not contents: the event has to carry the lobby data's own public
            // record and not a copy.
            EXPECT_EQ(Event.Lobby.Get(), LobbyData.GetPublicDataPtr().Get());
            Seen.push_back("LobbyJoined");
        });
    FOnlineEventSubscription MemberJoined = Lobbies.OnLobbyMemberJoined().Add(
        [&](const FLobbyMemberJoined& Event)
        {
            EXPECT_EQ(Event.Lobby.Get(), LobbyData.GetPublicDataPtr().Get());
            Seen.push_back("MemberJoined " + ToLogString(Event.Member->AccountId).ToUtf8());
        });

    FClientLobbyDataChanges Changes;
    // One member entry with default changes is enough to make the update announce that member as
    // joined.
    Changes.MutatedMembers.Add(Account(4), MakeShared<FClientLobbyMemberDataChanges>());
    LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Fixture.Lobbies->GetLobbyEvents());

    // The exact list fixes the order as well as the content: the lobby is announced before its
    // member, and neither event arrives twice.
    EXPECT_EQ(Seen, (std::vector<std::string>{"LobbyJoined", "MemberJoined Null:4"}));
}

// Exposes what Initialize sets.
class FInspectableLobbies : public FLobbiesCommon
{
public:
    using FLobbiesCommon::DefaultSchema;
    using FLobbiesCommon::FLobbiesCommon;
    using FLobbiesCommon::SchemaRegistry;
};

// Looks at the component twice, once when it has just been added and once after Init, to tell the
// work of the constructor from that of Initialize.
TEST(LobbiesCommonTest, InitializeMakesAnEmptyRegistryAndTheDefaultSchema)
{
    FInspectableLobbies* Lobbies = nullptr;
    bool bEmptyBeforeInitialize = false;
    auto Services = QzTest::FTestServices::Make(TEXT("Test"),
                                                [&](QzTest::FTestServices& S)
                                                {
                                                    Lobbies = &S.AddComponent<FInspectableLobbies>(S);
                                                    // Taken inside the callback, directly after the
                                                    // component is added. Once Init has run, both
                                                    // pointers are set and this state can no longer be
                                                    // observed.
                                                    bEmptyBeforeInitialize =
                                                        !Lobbies->SchemaRegistry && !Lobbies->DefaultSchema;
                                                });
    Services->Init();

    EXPECT_TRUE(bEmptyBeforeInitialize);
    // Asserted and not merely expected, because the next check dereferences the pointer. The same
    // holds for DefaultSchema below.
    ASSERT_TRUE(Lobbies->SchemaRegistry);
    EXPECT_EQ(Lobbies->SchemaRegistry->Schemas.Num(), 0);
    ASSERT_TRUE(Lobbies->DefaultSchema);
    EXPECT_TRUE(Lobbies->DefaultSchema->GetSchemaId().IsNone());
    EXPECT_EQ(Lobbies->GetConfigName().ToUtf8(), "Lobbies");
    // The last entry is the most specific section. It joins "OnlineServices", the name "Test"
    // given to Make, the component's config name "Lobbies" and the operation "CreateLobby" with
    // dots.
    EXPECT_EQ(Lobbies->GetConfigSectionHeiarchy(TEXT("CreateLobby")).Last().ToUtf8(),
              "OnlineServices.Test.Lobbies.CreateLobby");
    // No fixture owns these services, so the test ends them itself, after the last use of Lobbies.
    Services->Destroy();
}
} // namespace
