// FClientLobbyData destroyed by a handler of its own update, at every event of
// four updates that together raise every kind and walk every loop: the lobby
// changes, the members joining, leaving and changing, the leavers and the
// tear-down. The update raises nothing after the destroying handler returns,
// touches nothing of the destroyed object (the address sanitizer catches a
// touch) and returns the local members that had left until then. Destroying
// the object's owner, with the events object beside it, ends as cleanly, and so
// does destroying the events object alone: the update stops there as well,
// also when a copy of the events object keeps their storages alive.
#include "LobbyTestSupport.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/LobbyEventCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace QZ::Online;
using namespace QzLobbyTest;

// The handles' numbers reappear in the expected traces: A is written Null:1, B Null:2, C Null:3, D
// Null:4 and E Null:5. Renumbering one means changing the scenario table and the "Null:1" that the
// tests compare with.
const FLobbyIdHandle LobbyId(EOnlineServices::Null, 1);
const FAccountIdHandle A(EOnlineServices::Null, 1);
const FAccountIdHandle B(EOnlineServices::Null, 2);
const FAccountIdHandle C(EOnlineServices::Null, 3);
const FAccountIdHandle D(EOnlineServices::Null, 4);
const FAccountIdHandle E(EOnlineServices::Null, 5);
const FName K(TEXT("K"));
const FName M(TEXT("M"));

// Counts the lobby data's events as they arrive, keeping their kinds, and runs
// Destroy at the event numbered DestroyAt (from 0; never when negative).
class FDestroyAtEvent
{
public:
    // Each of the eight handlers captures this, so the object has to stay at its address while it
    // is subscribed. Create it after a scenario's Arrange step: events raised while arranging
    // would otherwise be counted and shift every index.
    FDestroyAtEvent(FLobbyEvents& Events, int32 InDestroyAt, std::function<void()> InDestroy)
        : DestroyAt(InDestroyAt), Destroy(std::move(InDestroy)),
          Subscriptions{Subscribe(Events.OnLobbyJoined, "LobbyJoined"),
                        Subscribe(Events.OnLobbyLeft, "LobbyLeft"),
                        Subscribe(Events.OnLobbyMemberJoined, "MemberJoined"),
                        Subscribe(Events.OnLobbyMemberLeft, "MemberLeft"),
                        Subscribe(Events.OnLobbyLeaderChanged, "LeaderChanged"),
                        Subscribe(Events.OnLobbySchemaChanged, "SchemaChanged"),
                        Subscribe(Events.OnLobbyAttributesChanged, "AttributesChanged"),
                        Subscribe(Events.OnLobbyMemberAttributesChanged, "MemberAttributesChanged")}
    {
    }

    // Lives in the test's own frame rather than in anything Destroy removes, so it can still be
    // compared once the lobby data or the events are gone.
    std::vector<std::string> Kinds;

private:
    template <typename PayloadType>
    FOnlineEventSubscription Subscribe(TSharedRef<TDelegateMulticast<void(const PayloadType&)>>& Storage,
                                       const char* Kind)
    {
        // The TOnlineEvent is a temporary wrapper around the storage's address; the returned
        // subscription is what keeps the handler bound. The payload is ignored because the kind is
        // enough for counting.
        return TOnlineEvent<void(const PayloadType&)>(&Storage).Add([this, Kind](const PayloadType&)
                                                                    { Arrived(Kind); });
    }

    void Arrived(const char* Kind)
    {
        // The index is taken before the push, so the first event has index 0. The kind is recorded
        // before Destroy runs, so with DestroyAt 4 the list ends with five kinds, the destroying
        // event among them.
        const int32 Index = static_cast<int32>(Kinds.size());
        Kinds.push_back(Kind);
        // The index grows with every arrival, so this matches at most once, and a negative
        // DestroyAt matches nothing.
        if (Index == DestroyAt)
        {
            Destroy();
        }
    }

    int32 DestroyAt;
    std::function<void()> Destroy;
    // Declared last, so unbound first, while Kinds and Destroy still exist. The size matches the
    // eight initialisers in the constructor; a new event kind needs both changed.
    FOnlineEventSubscription Subscriptions[8];
};

// An empty change record is enough to make the account a local member: no attributes are set, so
// the join itself is the whole change.
FApplyLobbyUpdateResult JoinLocally(FClientLobbyData& LobbyData, FLobbyEvents& Events,
                                    FAccountIdHandle AccountId)
{
    FClientLobbyDataChanges Changes;
    Changes.MutatedMembers.Add(AccountId, MakeShared<FClientLobbyMemberDataChanges>());
    return LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
}

// A, B, C and E are members, A is local; K = "v" on the lobby, M = "m" on B.
void ReportFourWithALocal(FClientLobbyData& LobbyData, FLobbyEvents& Events)
{
    // The snapshot comes first and makes all four known as members; the local join after it turns
    // A into the lobby's one local member. The tear-down scenarios depend on that, because A's
    // leaving then leaves no local member behind.
    LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
        MakeSnapshot(A, TEXT("Schema"), {{K, TEXT("v")}}, {A, B, C, E}),
        FMemberRecords{
            {A, MakeMember(A)}, {B, MakeMember(B, {{M, TEXT("m")}})}, {C, MakeMember(C)}, {E, MakeMember(E)}},
        FLeaveReasons{}, &Events);
    JoinLocally(LobbyData, Events, A);
}

struct FScenario
{
    const char* Name;
    // Brings the lobby data to the starting state; its events are not part of the expected list.
    std::function<void(FClientLobbyData&, FLobbyEvents&)> Arrange;
    // Performs the one update under test, in which the destruction happens.
    std::function<FApplyLobbyUpdateResult(FClientLobbyData&, FLobbyEvents&)> Act;
    // Every event of the update when no handler destroys anything.
    std::vector<std::string> Events;
    // The event from which on the result lists A as a leaving local member;
    // negative when it never does.
    int32 ALeftAt;
};

// The four scenarios list 9, 5, 7 and 5 events, 26 in all, and each event becomes a destroy point
// of its own.
const std::vector<FScenario>& Scenarios()
{
    static const std::vector<FScenario> Table = {
        {
            "local changes: the lobby's fields, a member's attributes, two leavers, the tear-down",
            &ReportFourWithALocal,
            [](FClientLobbyData& LobbyData, FLobbyEvents& Events)
            {
                FClientLobbyDataChanges Changes;
                Changes.OwnerAccountId = B;
                Changes.SchemaName = FName(TEXT("Other"));
                Changes.MutatedAttributes.Add(K, TEXT("w"));
                const TSharedRef<FClientLobbyMemberDataChanges> ChangesOfA =
                    MakeShared<FClientLobbyMemberDataChanges>();
                ChangesOfA->MutatedAttributes.Add(M, TEXT("a"));
                Changes.MutatedMembers.Add(A, ChangesOfA);
                // A is the last local member, so its leaving tears the lobby down: C and E, whom
                // nobody listed here, are also reported as Left before LobbyLeft. A's own event
                // has index 4, hence the ALeftAt of this scenario.
                Changes.LeavingMembers = {{A, ELobbyMemberLeaveReason::Left},
                                          {B, ELobbyMemberLeaveReason::Kicked}};
                return LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
            },
            {"LeaderChanged Null:2", "SchemaChanged", "AttributesChanged K",
             "MemberAttributesChanged Null:1 M", "MemberLeft Null:1 Left", "MemberLeft Null:2 Kicked",
             "MemberLeft Null:3 Left", "MemberLeft Null:5 Left", "LobbyLeft"},
            4,
        },
        {
            "local changes: the first local members join a lobby of three",
            [](FClientLobbyData& LobbyData, FLobbyEvents& Events)
            {
                LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
                    MakeSnapshot(B, TEXT("Schema"), {}, {B, C, E}),
                    FMemberRecords{{B, MakeMember(B)}, {C, MakeMember(C)}, {E, MakeMember(E)}},
                    FLeaveReasons{}, &Events);
            },
            [](FClientLobbyData& LobbyData, FLobbyEvents& Events)
            {
                // The lobby is announced first, then C and E, which this change does not mention,
                // then B and A in the order they are added here. B was already in the snapshot,
                // yet is announced with the joining accounts.
                FClientLobbyDataChanges Changes;
                Changes.MutatedMembers.Add(B, MakeShared<FClientLobbyMemberDataChanges>());
                Changes.MutatedMembers.Add(A, MakeShared<FClientLobbyMemberDataChanges>());
                return LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
            },
            {"LobbyJoined", "MemberJoined Null:3", "MemberJoined Null:5", "MemberJoined Null:2",
             "MemberJoined Null:1"},
            -1,
        },
        {
            "snapshot: the lobby's fields, two members dropped, one changed, one new, a new leader",
            &ReportFourWithALocal,
            [](FClientLobbyData& LobbyData, FLobbyEvents& Events)
            {
                // A is listed without a record and raises no event, so a missing record means
                // unchanged. The new leader D is itself a new member, and LeaderChanged comes
                // after D's MemberJoined, whereas the local changes above raise it first.
                return LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
                    MakeSnapshot(D, TEXT("Other"), {{K, TEXT("w")}}, {A, B, D}),
                    FMemberRecords{{B, MakeMember(B, {{M, TEXT("n")}})}, {D, MakeMember(D)}},
                    FLeaveReasons{{C, ELobbyMemberLeaveReason::Kicked},
                                  {E, ELobbyMemberLeaveReason::LobbyClosed}},
                    &Events);
            },
            {"SchemaChanged", "AttributesChanged K", "MemberLeft Null:3 Kicked",
             "MemberLeft Null:5 LobbyClosed", "MemberAttributesChanged Null:2 M", "MemberJoined Null:4",
             "LeaderChanged Null:4"},
            -1,
        },
        {
            "snapshot: the local member dropped, the tear-down",
            &ReportFourWithALocal,
            [](FClientLobbyData& LobbyData, FLobbyEvents& Events)
            {
                // The snapshot still lists B, C and E, but with A dropped no local member remains,
                // so they are reported as Left too. A goes with the first event, so ALeftAt is 0.
                return LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
                    MakeSnapshot(A, TEXT("Schema"), {{K, TEXT("v")}}, {B, C, E}), FMemberRecords{},
                    FLeaveReasons{{A, ELobbyMemberLeaveReason::Kicked}}, &Events);
            },
            {"MemberLeft Null:1 Kicked", "MemberLeft Null:2 Left", "MemberLeft Null:3 Left",
             "MemberLeft Null:5 Left", "LobbyLeft"},
            0,
        },
    };
    return Table;
}

// Gives the events expected up to and including the destroying one: DestroyAt 4 gives five, a
// negative value gives all. DestroyAt must be below the number of events, which the loop in
// ForEachDestroyPoint ensures.
std::vector<std::string> FirstOf(const std::vector<std::string>& Events, int32 DestroyAt)
{
    const size_t Count = DestroyAt < 0 ? Events.size() : static_cast<size_t>(DestroyAt) + 1;
    return std::vector<std::string>(Events.begin(), Events.begin() + static_cast<std::ptrdiff_t>(Count));
}

std::vector<std::string> KindsOf(const std::vector<std::string>& Events)
{
    std::vector<std::string> Kinds;
    for (const std::string& Event : Events)
    {
        // "MemberLeft Null:3 Left" becomes "MemberLeft". "LobbyLeft" has no space, so find returns
        // npos and substr keeps the whole text.
        Kinds.push_back(Event.substr(0, Event.find(' ')));
    }
    return Kinds;
}

// Runs Test for every scenario and every event number at which a handler
// destroys something, from FirstDestroyAt on (-1: nothing destroyed).
void ForEachDestroyPoint(int32 FirstDestroyAt, const std::function<void(const FScenario&, int32)>& Test)
{
    for (const FScenario& Scenario : Scenarios())
    {
        // The size is cast to a signed type because -1 compared with an unsigned size would turn
        // into a huge number and the loop would not run at all.
        for (int32 DestroyAt = FirstDestroyAt; DestroyAt < static_cast<int32>(Scenario.Events.size());
             ++DestroyAt)
        {
            SCOPED_TRACE(std::string(Scenario.Name) + ", destroyed at event " + std::to_string(DestroyAt));
            Test(Scenario, DestroyAt);
        }
    }
}

TEST(ClientLobbyDataDestroyedByHandlerTest, TheUpdateStopsAsTheDestroyingHandlerReturns)
{
    ForEachDestroyPoint(
        -1,
        [](const FScenario& Scenario, int32 DestroyAt)
        {
            FLobbyEvents Events;
            FLobbyEventCapture Capture(Events);
            std::unique_ptr<FClientLobbyData> LobbyData = std::make_unique<FClientLobbyData>(LobbyId);
            // This shared reference keeps the public lobby alive after the lobby data is
            // destroyed; the trace below still needs it.
            const TSharedRef<const FLobby> Lobby = LobbyData->GetPublicDataPtr();
            Scenario.Arrange(*LobbyData, Events);
            // The capture was already listening during Arrange, so those events are dropped before
            // the update under test.
            Capture.Empty();
            FDestroyAtEvent Destroyer(Events, DestroyAt, [&LobbyData] { LobbyData.reset(); });

            const FApplyLobbyUpdateResult Result = Scenario.Act(*LobbyData, Events);

            EXPECT_EQ(EventTrace(Capture, *Lobby), FirstOf(Scenario.Events, DestroyAt));
            EXPECT_EQ(Destroyer.Kinds, KindsOf(FirstOf(Scenario.Events, DestroyAt)));
            // Also proves that the chosen event was reached: had the update stopped earlier, the
            // object would still be there.
            EXPECT_EQ(LobbyData == nullptr, DestroyAt >= 0);
            // In the first scenario, destroying at event 3 expects an empty list, and at event 4
            // it expects A. Without destruction the update runs to its end, so any scenario with
            // an ALeftAt of 0 or more lists A.
            const bool bALeft = Scenario.ALeftAt >= 0 && (DestroyAt < 0 || DestroyAt >= Scenario.ALeftAt);
            EXPECT_EQ(LogForms(Result.LeavingLocalMembers),
                      bALeft ? std::vector<std::string>{"Null:1"} : std::vector<std::string>{});
        });
}

// A back end's lobby state: the events and the lobby data it raises them for.
struct FLobbyOwner
{
    FLobbyEvents Events;
    FClientLobbyData LobbyData{LobbyId};
};

TEST(ClientLobbyDataDestroyedByHandlerTest, TheOwnerOfTheLobbyDataAndItsEventsGoesCleanly)
{
    ForEachDestroyPoint(0,
                        [](const FScenario& Scenario, int32 DestroyAt)
                        {
                            std::unique_ptr<FLobbyOwner> Owner = std::make_unique<FLobbyOwner>();
                            Scenario.Arrange(Owner->LobbyData, Owner->Events);
                            // The reset runs inside an event raised from the very storages it
                            // gives up. The destroyer outlives them, so its subscriptions unbind
                            // after their events have gone.
                            FDestroyAtEvent Destroyer(Owner->Events, DestroyAt, [&Owner] { Owner.reset(); });

                            // Both arguments refer into the owner and dangle once the handler has
                            // reset it, so the update must not use either again.
                            Scenario.Act(Owner->LobbyData, Owner->Events);

                            EXPECT_EQ(Owner, nullptr);
                            EXPECT_EQ(Destroyer.Kinds, KindsOf(FirstOf(Scenario.Events, DestroyAt)));
                        });
}
TEST(ClientLobbyDataDestroyedByHandlerTest, TheEventsObjectDestroyedAloneStopsTheUpdate)
{
    for (const bool bCopyKeepsTheStorages : {false, true})
    {
        SCOPED_TRACE(bCopyKeepsTheStorages ? "a copy keeps the storages" : "no copy");
        ForEachDestroyPoint(0,
                            [bCopyKeepsTheStorages](const FScenario& Scenario, int32 DestroyAt)
                            {
                                // The lobby data outlives the update here, so its own destruction
                                // cannot be what stops the walk.
                                FClientLobbyData LobbyData(LobbyId);
                                std::unique_ptr<FLobbyEvents> Events = std::make_unique<FLobbyEvents>();
                                Scenario.Arrange(LobbyData, *Events);
                                std::unique_ptr<FLobbyEvents> Copy;
                                if (bCopyKeepsTheStorages)
                                {
                                    // The copy shares the storages, so the handlers stay bound
                                    // after the original goes. An update that watched the storages
                                    // instead of the events object would carry on, and the extra
                                    // kinds would fail the comparison below.
                                    Copy = std::make_unique<FLobbyEvents>(*Events);
                                }
                                FDestroyAtEvent Destroyer(*Events, DestroyAt, [&Events] { Events.reset(); });

                                const FApplyLobbyUpdateResult Result = Scenario.Act(LobbyData, *Events);

                                EXPECT_EQ(Events, nullptr);
                                EXPECT_EQ(Destroyer.Kinds, KindsOf(FirstOf(Scenario.Events, DestroyAt)));
                                // There is no check for a negative DestroyAt as in the first test,
                                // because the destroy points start at 0 here.
                                const bool bALeft = Scenario.ALeftAt >= 0 && DestroyAt >= Scenario.ALeftAt;
                                EXPECT_EQ(LogForms(Result.LeavingLocalMembers),
                                          bALeft ? std::vector<std::string>{"Null:1"}
                                                 : std::vector<std::string>{});
                            });
    }
}
} // namespace
