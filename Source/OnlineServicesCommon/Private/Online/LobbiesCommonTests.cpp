// The lobby checks built into the module.

#include "Core/Automation.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/LobbyEventCapture.h"
#include "Online/LobbyEvents.h"

#include <algorithm>

namespace QZ::Online
{
// ---------------------------------------------------------------------------
// The client lobby data check: "System.Engine.Online.ClientLobbyDataTest".
//
// Drives FClientLobbyData through five scenarios of service snapshots and local
// changes and compares the results, the public lobby record and the captured
// events with fixed expectations. Every check reports through the framework
// with its message; the first failed check ends the run, which then answers
// false. The checks of a step are chained with &&, so a later check (and the
// lookup it guards) runs only when the earlier ones passed.
// ---------------------------------------------------------------------------
namespace
{
using FMemberRef = TSharedRef<FClientLobbyMemberSnapshot>;
using FMemberRecords = TMap<FAccountIdHandle, FMemberRef>;
using FLeaveReasons = TMap<FAccountIdHandle, ELobbyMemberLeaveReason>;
// Shortens the name of a captured entry: Event is the event itself, and EventIndex is its place
// among the events of all kinds since the capture was last emptied. EntryOf can still deduce
// EventType through this alias.
template <typename EventType>
using TCaptured = FLobbyEventCapture::TCapturedEvent<EventType>;

// One constant serves both the test's displayed name and its entry in the test list, so the two
// cannot drift apart.
const TCHAR* const ClientLobbyDataTestName = TEXT("System.Engine.Online.ClientLobbyDataTest");

// The fixed inputs of every scenario.
struct FClientLobbyDataTestInputs
{
    // The lobby and account A have the same raw value, 1, because kind Null adds nothing in the
    // top byte. Their different tag types keep one from being passed for the other.
    FLobbyIdHandle LobbyId{EOnlineServices::Null, 1};
    FAccountIdHandle A{EOnlineServices::Null, 1};
    FAccountIdHandle B{EOnlineServices::Null, 2};
    // K1 is the key used for lobby attributes and M1 the key for member attributes. Each scenario
    // uses just these two, so a changed-keys set of size one that contains the key is fully
    // determined.
    FName K1{TEXT("LobbyAttribute1")};
    FName M1{TEXT("LobbyMemberAttribute1")};
    // The first two schema names appear in service snapshots, the last two in local changes. Each
    // later name differs from the one before it, so that a schema change has something to report.
    FName SchemaName{TEXT("SchemaName")};
    FName ModifiedSchemaName{TEXT("ModifiedSchemaName")};
    FName Beans{TEXT("Beans")};
    FName Waffles{TEXT("Waffles")};
};

// What one scenario makes: destroyed lobby data first, then the capture, then
// the events.
struct FClientLobbyDataScenario
{
    explicit FClientLobbyDataScenario(FLobbyIdHandle LobbyId) : Capture(Events), LobbyData(LobbyId) {}

    // Members are initialised in declaration order, so Events exists before Capture is built on
    // it. Moving Capture above Events would hand it an object that is not constructed yet.
    FLobbyEvents Events;
    FLobbyEventCapture Capture;
    FClientLobbyData LobbyData;
};

// Each call makes a new record, so two snapshots never share one. Leaving out Attributes gives a
// member with none, which is how a later snapshot takes away an attribute that an earlier one had
// set.
FMemberRef MakeMember(FAccountIdHandle AccountId, FLobbyAttributes Attributes = {})
{
    const FMemberRef Member = MakeShared<FClientLobbyMemberSnapshot>();
    Member->AccountId = AccountId;
    Member->Attributes = std::move(Attributes);
    return Member;
}

// Builds a complete picture of the lobby, not a difference: attributes and members left out here
// are expected to vanish from the public record once the snapshot is applied.
FClientLobbySnapshot MakeSnapshot(FAccountIdHandle Owner, FName SchemaName, FLobbyAttributes Attributes,
                                  TSet<FAccountIdHandle> Members)
{
    FClientLobbySnapshot Snapshot;
    Snapshot.OwnerAccountId = Owner;
    Snapshot.SchemaName = SchemaName;
    // VerifyLobby expects this same limit of 5 and the join policy value 0, so change them
    // together. No scenario varies either, so neither adds to the expected event totals.
    Snapshot.MaxMembers = 5;
    Snapshot.JoinPolicy = static_cast<ELobbyJoinPolicy>(0);
    Snapshot.Attributes = std::move(Attributes);
    Snapshot.Members = std::move(Members);
    return Snapshot;
}

// Describes a difference to a member's present attributes, in contrast to MakeMember, which gives
// the full set. With both arguments left out the entry names a member without altering any
// attribute.
TSharedRef<FClientLobbyMemberDataChanges> MakeMemberChanges(FLobbyAttributes MutatedAttributes = {},
                                                            TSet<FName> ClearedAttributes = {})
{
    const TSharedRef<FClientLobbyMemberDataChanges> Changes = MakeShared<FClientLobbyMemberDataChanges>();
    Changes->MutatedAttributes = std::move(MutatedAttributes);
    Changes->ClearedAttributes = std::move(ClearedAttributes);
    return Changes;
}

// The local change by which Account, with no attribute changes, joins as a local member.
FApplyLobbyUpdateResult JoinLocally(FClientLobbyDataScenario& S, FAccountIdHandle Account)
{
    FClientLobbyDataChanges Changes;
    // Being named in MutatedMembers is what makes the account a local member; the empty change is
    // enough. Callers have already applied a snapshot with A and B, so the expected result is
    // three events: one for the lobby, then one for each member.
    Changes.MutatedMembers.Add(Account, MakeMemberChanges());
    return S.LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), S.Events);
}

// Of two captured entries, the one whose member is AccountId: the first if it
// is, else the second.
template <typename EventType>
const TCaptured<EventType>& EntryOf(const TArray<TCaptured<EventType>>& Entries, FAccountIdHandle AccountId)
{
    // Entries must hold two elements, so callers check the count first. The second entry is
    // returned without a look at its account, so callers compare the account afterwards. If both
    // entries were for A, asking for B would give an entry for A and that comparison would fail.
    return Entries[0].Event.Member->AccountId == AccountId ? Entries[0] : Entries[1];
}

// The five scenarios, run for one test run. The inputs are made here rather
// than in the registered object, so that loading the module makes nothing but
// the registration.
class FClientLobbyDataChecks
{
public:
    explicit FClientLobbyDataChecks(FAutomationTestBase& InTest) : Test(InTest) {}

    // Stops at the first scenario that fails. Each scenario makes its own events, capture and
    // lobby data, so none depends on what an earlier one left behind, and their order can change
    // freely.
    bool Run()
    {
        return RunSnapshotsOnly() && RunLocalMemberJoinsAndIsDropped() && RunMemberLeavesAndReturns() &&
               RunLocalChangesAroundJoining() && RunNonLocalMemberLeavesLocally();
    }

private:
    // A reference to the test that is running. This object lives only for the length of one
    // RunTest call, so the reference cannot outlast the test.
    FAutomationTestBase& Test;
    const FClientLobbyDataTestInputs In;

    // The framework's checks, reported through the running test.
    template <typename... ArgTypes>
    bool TestEqual(const TCHAR* What, const ArgTypes&... Args)
    {
        return Test.TestEqual(What, Args...);
    }
    bool TestTrue(const TCHAR* What, bool bValue) { return Test.TestTrue(What, bValue); }
    // Object pointers convert to const void*, so one function serves both attribute values and
    // member records. Only whether the pointer is null matters here.
    bool TestNotNull(const TCHAR* What, const void* Pointer) { return Test.TestNotNull(What, Pointer); }

    // -- Shared checks ------------------------------------------------------

    bool TestIsLobby(const TCHAR* What, const TSharedRef<const FLobby>& Lobby,
                     const FClientLobbyData& LobbyData)
    {
        // Ties an event to this scenario by comparing its lobby with the public record that the
        // lobby data hands out.
        return TestTrue(What, Lobby.Get() == LobbyData.GetPublicDataPtr().Get());
    }

    // Concerns local members only. A non-local member may leave in the same update and this still
    // has to pass, as when B leaves in scenarios 3 and 5.
    bool TestNoLocalMemberLeft(const TCHAR* What, const FApplyLobbyUpdateResult& Result)
    {
        return TestEqual(What, Result.LeavingLocalMembers.Num(), 0);
    }

    bool TestOnlyLocalMemberLeft(const FApplyLobbyUpdateResult& Result, FAccountIdHandle AccountId)
    {
        const TCHAR* const What = TEXT("Check local member left.");
        // The count comes first so that element 0 is read only when it exists.
        return TestEqual(What, Result.LeavingLocalMembers.Num(), 1) &&
               TestEqual(What, Result.LeavingLocalMembers[0], AccountId);
    }

    bool TestTotal(const TCHAR* What, const FClientLobbyDataScenario& S, int32 Expected)
    {
        // The total covers events of every kind. Together with the checks on single kinds it rules
        // out strays: if four events are expected and four kinds are each found once, there is no
        // room for an unexpected fifth.
        return TestEqual(What, S.Capture.NumEventsCaptured, Expected);
    }

    // One attributes-changed event for the lobby, with exactly the key Key.
    bool TestAttributesChanged(const FClientLobbyDataScenario& S, FName Key)
    {
        const TCHAR* const What = TEXT("Check LobbyAttributesChanged is valid.");
        const TArray<TCaptured<FLobbyAttributesChanged>>& Entries = S.Capture.LobbyAttributesChanged;
        // A size of one plus Contains(Key) means the set is exactly that key. The entry count has
        // to be tested first, since the later operands read element 0.
        return TestEqual(What, Entries.Num(), 1) && TestIsLobby(What, Entries[0].Event.Lobby, S.LobbyData) &&
               TestEqual(What, Entries[0].Event.ChangedAttributes.Num(), 1) &&
               TestTrue(What, Entries[0].Event.ChangedAttributes.Contains(Key));
    }

    // One member-attributes-changed event for Member, with exactly the key Key.
    bool TestMemberAttributesChanged(const FClientLobbyDataScenario& S, FAccountIdHandle Member, FName Key)
    {
        const TCHAR* const What = TEXT("Check LobbyMemberAttributesChanged is valid.");
        const TArray<TCaptured<FLobbyMemberAttributesChanged>>& Entries =
            S.Capture.LobbyMemberAttributesChanged;
        // Exactly one event is allowed, so an update that touches the attributes of both members
        // would fail here even if one of the two events matched.
        return TestEqual(What, Entries.Num(), 1) && TestIsLobby(What, Entries[0].Event.Lobby, S.LobbyData) &&
               TestEqual(What, Entries[0].Event.Member->AccountId, Member) &&
               TestEqual(What, Entries[0].Event.ChangedAttributes.Num(), 1) &&
               TestTrue(What, Entries[0].Event.ChangedAttributes.Contains(Key));
    }

    bool TestSchemaChanged(const FClientLobbyDataScenario& S)
    {
        const TCHAR* const What = TEXT("Check LobbySchemaChanged is valid.");
        const TArray<TCaptured<FLobbySchemaChanged>>& Entries = S.Capture.LobbySchemaChanged;
        // Looks at the event's lobby only. The schema name held in the public record is compared
        // by VerifyLobby.
        return TestEqual(What, Entries.Num(), 1) && TestIsLobby(What, Entries[0].Event.Lobby, S.LobbyData);
    }

    bool TestLeaderChanged(const FClientLobbyDataScenario& S, FAccountIdHandle Leader)
    {
        const TCHAR* const What = TEXT("Check LobbyLeaderChanged is valid.");
        const TArray<TCaptured<FLobbyLeaderChanged>>& Entries = S.Capture.LobbyLeaderChanged;
        // The leader arrives as a member record, so it is compared by account and not by record
        // identity.
        return TestEqual(What, Entries.Num(), 1) && TestIsLobby(What, Entries[0].Event.Lobby, S.LobbyData) &&
               TestEqual(What, Entries[0].Event.Leader->AccountId, Leader);
    }

    // Checks one entry that the caller has already picked and counted. Reason is a plain number,
    // cast to the enumeration here, so the scenarios can state the same raw values that they feed
    // in.
    bool TestMemberLeftEntry(const TCaptured<FLobbyMemberLeft>& Entry, const FClientLobbyDataScenario& S,
                             FAccountIdHandle Member, int32 Reason)
    {
        const TCHAR* const What = TEXT("Check LobbyMemberLeft valid.");
        return TestIsLobby(What, Entry.Event.Lobby, S.LobbyData) &&
               TestEqual(What, Entry.Event.Member->AccountId, Member) &&
               TestEqual(What, Entry.Event.Reason, static_cast<ELobbyMemberLeaveReason>(Reason));
    }

    // One member-left event, for Member with Reason.
    bool TestOneMemberLeft(const FClientLobbyDataScenario& S, FAccountIdHandle Member, int32 Reason)
    {
        // Demands that nobody else left, then checks the single entry. Used where the local member
        // stays and the lobby stays up.
        return TestEqual(TEXT("Check LobbyMemberLeft valid."), S.Capture.LobbyMemberLeft.Num(), 1) &&
               TestMemberLeftEntry(S.Capture.LobbyMemberLeft[0], S, Member, Reason);
    }

    // The local member A left with ReasonA and took the lobby down: B left with
    // reason 0, then the lobby was left, last of all.
    bool TestLocalMemberLeftAndTornDown(const FClientLobbyDataScenario& S, int32 ReasonA)
    {
        const TArray<TCaptured<FLobbyMemberLeft>>& MemberLeft = S.Capture.LobbyMemberLeft;
        const TArray<TCaptured<FLobbyLeft>>& LobbyLeft = S.Capture.LobbyLeft;
        // EventIndex starts at 0, so the last event has index total minus one. With five events,
        // LobbyLeft must be at 4 and the later of the two member entries at 3. The order between
        // the two members is left open, which is why the entries are picked by account and the
        // larger index is used.
        return TestEqual(TEXT("Check LobbyMemberLeft valid."), MemberLeft.Num(), 2) &&
               TestMemberLeftEntry(EntryOf(MemberLeft, In.A), S, In.A, ReasonA) &&
               TestMemberLeftEntry(EntryOf(MemberLeft, In.B), S, In.B, 0) &&
               TestEqual(TEXT("Check LobbyLeft valid."), LobbyLeft.Num(), 1) &&
               TestIsLobby(TEXT("Check LobbyLeft valid."), LobbyLeft[0].Event.Lobby, S.LobbyData) &&
               TestEqual(TEXT("Check LobbyLeft ordering."), LobbyLeft[0].EventIndex,
                         S.Capture.NumEventsCaptured - 1) &&
               TestEqual(TEXT("Check LobbyMemberLeft ordering."),
                         std::max(MemberLeft[0].EventIndex, MemberLeft[1].EventIndex),
                         LobbyLeft[0].EventIndex - 1);
    }

    // Verification of the whole public record against the step's values.
    bool VerifyLobby(const FClientLobbyData& LobbyData, FAccountIdHandle Owner, FName Schema,
                     const TCHAR* LobbyValue, const TCHAR* MemberValue)
    {
        const FLobby& Lobby = LobbyData.GetPublicData();
        // The lookups run before any check, so these pointers may be null. Each is tested with
        // TestNotNull ahead of the operand that dereferences it, and that order must be kept.
        const FLobbyVariant* LobbyAttribute = Lobby.Attributes.Find(In.K1);
        const FMemberRef* MemberA = Lobby.Members.Find(In.A);
        const FMemberRef* MemberB = Lobby.Members.Find(In.B);
        const TCHAR* const Attributes = TEXT("Verify lobby attributes.");
        const TCHAR* const Members = TEXT("Verify lobby members.");
        const TCHAR* const MemberAttributes = TEXT("Verify lobby member attributes.");
        // Fits only a lobby with the single attribute K1 and exactly the members A and B.
        // Scenarios with another shape have to check the record themselves.
        if (!(TestEqual(TEXT("Verify lobby owner."), Lobby.OwnerAccountId, Owner) &&
              TestEqual(TEXT("Verify lobby schema."), Lobby.SchemaName, Schema) &&
              TestEqual(TEXT("Verify lobby max members."), Lobby.MaxMembers, 5) &&
              TestEqual(TEXT("Verify lobby join policy."), Lobby.JoinPolicy,
                        static_cast<ELobbyJoinPolicy>(0)) &&
              TestEqual(Attributes, Lobby.Attributes.Num(), 1) && TestNotNull(Attributes, LobbyAttribute) &&
              TestEqual(Attributes, *LobbyAttribute, FLobbyVariant(LobbyValue)) &&
              TestEqual(Members, Lobby.Members.Num(), 2) && TestNotNull(Members, MemberA) &&
              TestEqual(Members, (*MemberA)->AccountId, In.A) && TestNotNull(Members, MemberB) &&
              TestEqual(Members, (*MemberB)->AccountId, In.B)))
        {
            return false;
        }
        // MemberA is known to be non-null from here on, because the chain above has passed.
        // Attributes are checked for A alone, so this method suits steps that put M1 on A.
        const FLobbyVariant* MemberAttribute = (*MemberA)->Attributes.Find(In.M1);
        return TestEqual(MemberAttributes, (*MemberA)->Attributes.Num(), 1) &&
               TestNotNull(MemberAttributes, MemberAttribute) &&
               TestEqual(MemberAttributes, *MemberAttribute, FLobbyVariant(MemberValue));
    }

    // -- Scenario 1: snapshots only, no local member ------------------------

    bool RunSnapshotsOnly()
    {
        // No account joins locally in this scenario. The public record must follow each snapshot,
        // while the event total stays at 0 from beginning to end, so the capture never needs
        // emptying.
        FClientLobbyDataScenario S(In.LobbyId);
        const TCHAR* const NoLocalMemberLeft = TEXT("Check no local members left.");
        const TCHAR* const NoEvents = TEXT("Snapshot does not trigger any events.");

        FApplyLobbyUpdateResult Result = S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(In.A, In.SchemaName, {{In.K1, TEXT("Attribute1")}}, {In.A, In.B}),
            FMemberRecords{{In.A, MakeMember(In.A, {{In.M1, TEXT("MemberAttribute1")}})},
                           {In.B, MakeMember(In.B)}},
            FLeaveReasons{}, &S.Events);
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) && TestTotal(NoEvents, S, 0) &&
              VerifyLobby(S.LobbyData, In.A, In.SchemaName, TEXT("Attribute1"), TEXT("MemberAttribute1"))))
        {
            return false;
        }

        // Changes the owner, the schema, K1 and A's M1 all at once. With a local member present
        // such differences would raise events, as scenario 2 shows; here only the record may
        // change.
        Result = S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(In.B, In.ModifiedSchemaName, {{In.K1, TEXT("ModifiedAttribute1")}}, {In.A, In.B}),
            FMemberRecords{{In.A, MakeMember(In.A, {{In.M1, TEXT("ModifiedMemberAttribute1")}})},
                           {In.B, MakeMember(In.B)}},
            FLeaveReasons{}, &S.Events);
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) && TestTotal(NoEvents, S, 0) &&
              VerifyLobby(S.LobbyData, In.B, In.ModifiedSchemaName, TEXT("ModifiedAttribute1"),
                          TEXT("ModifiedMemberAttribute1"))))
        {
            return false;
        }

        // Leaves out K1, member B and A's M1. They must disappear from the record, which shows
        // that a snapshot replaces the old state and is not merged into it. B gets no leave
        // reason, and still no event is expected.
        Result = S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(In.A, In.ModifiedSchemaName, {}, {In.A}), FMemberRecords{{In.A, MakeMember(In.A)}},
            FLeaveReasons{}, &S.Events);
        const FLobby& Lobby = S.LobbyData.GetPublicData();
        const FMemberRef* MemberA = Lobby.Members.Find(In.A);
        // Checked by hand because VerifyLobby wants one lobby attribute and two members, and this
        // record has none and one.
        return TestNoLocalMemberLeft(NoLocalMemberLeft, Result) && TestTotal(NoEvents, S, 0) &&
               TestEqual(TEXT("Verify lobby attributes."), Lobby.Attributes.Num(), 0) &&
               TestEqual(TEXT("Verify lobby members."), Lobby.Members.Num(), 1) &&
               TestNotNull(TEXT("Verify lobby members."), MemberA) &&
               TestEqual(TEXT("Verify lobby member attributes."), (*MemberA)->Attributes.Num(), 0);
    }

    // -- Scenario 2: a local member joins, snapshots change and drop it -----

    bool RunLocalMemberJoinsAndIsDropped()
    {
        FClientLobbyDataScenario S(In.LobbyId);
        const TCHAR* const NoLocalMemberLeft = TEXT("Check no local members left.");

        // M1 sits on B this time, so the later member attribute events concern the non-local
        // member.
        FApplyLobbyUpdateResult Result = S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(In.A, In.SchemaName, {{In.K1, TEXT("Attribute1")}}, {In.A, In.B}),
            FMemberRecords{{In.A, MakeMember(In.A)},
                           {In.B, MakeMember(In.B, {{In.M1, TEXT("MemberAttribute1")}})}},
            FLeaveReasons{}, &S.Events);
        const FLobby& Lobby = S.LobbyData.GetPublicData();
        // Two members that include both A and B can be no others, so the count and the two lookups
        // settle the membership.
        if (!(TestNoLocalMemberLeft(TEXT("Check no members left."), Result) &&
              TestTotal(TEXT("Snapshot does not trigger any events."), S, 0) &&
              TestEqual(TEXT("Verify lobby members."), Lobby.Members.Num(), 2) &&
              TestTrue(TEXT("Verify lobby members."), Lobby.Members.Contains(In.A)) &&
              TestTrue(TEXT("Verify lobby members."), Lobby.Members.Contains(In.B))))
        {
            return false;
        }

        // Empties the capture so that the indexes checked next count from the join, with the lobby
        // event at 0.
        S.Capture.Empty();
        Result = JoinLocally(S, In.A);
        const TArray<TCaptured<FLobbyJoined>>& Joined = S.Capture.LobbyJoined;
        const TArray<TCaptured<FLobbyMemberJoined>>& MemberJoined = S.Capture.LobbyMemberJoined;
        // Three events are one lobby join plus a member join for each of A and B. B was there
        // before, yet is announced too, since the local member now learns of the whole lobby. The
        // lobby event must come first so that listeners know the lobby before its members.
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
              TestTotal(TEXT("Check lobby and member joined events were received."), S, 3) &&
              TestEqual(TEXT("Check lobby joined event received."), Joined.Num(), 1) &&
              TestEqual(TEXT("Check lobby joined event received first."), Joined[0].EventIndex, 0) &&
              TestIsLobby(TEXT("Check lobby joined event is valid."), Joined[0].Event.Lobby, S.LobbyData) &&
              TestEqual(TEXT("Check member joined events received."), MemberJoined.Num(), 2) &&
              TestIsLobby(TEXT("Check member joined event is valid."), MemberJoined[0].Event.Lobby,
                          S.LobbyData) &&
              TestTrue(TEXT("Check member joined event is valid."),
                       MemberJoined[0].Event.Member->AccountId.IsValid())))
        {
            return false;
        }

        S.Capture.Empty();
        // Four things differ from the first snapshot: the owner goes from A to B, the schema
        // changes, and so do K1 and B's M1. Each gives one event, which makes the four expected
        // below.
        Result = S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(In.B, In.ModifiedSchemaName, {{In.K1, TEXT("ModifiedAttribute1")}}, {In.A, In.B}),
            FMemberRecords{{In.A, MakeMember(In.A)},
                           {In.B, MakeMember(In.B, {{In.M1, TEXT("ModifiedMemberAttribute1")}})}},
            FLeaveReasons{}, &S.Events);
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
              TestTotal(TEXT("Check events received."), S, 4) && TestAttributesChanged(S, In.K1) &&
              TestMemberAttributesChanged(S, In.B, In.M1) && TestSchemaChanged(S) &&
              TestLeaderChanged(S, In.B)))
        {
            return false;
        }

        S.Capture.Empty();
        // A is missing from both the records and the member set, and the reason map gives 1 for
        // it. Dropping K1 and B's M1 in the same snapshot makes two attribute events as well.
        Result = S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(In.B, In.ModifiedSchemaName, {}, {In.B}), FMemberRecords{{In.B, MakeMember(In.B)}},
            FLeaveReasons{{In.A, static_cast<ELobbyMemberLeaveReason>(1)}}, &S.Events);
        // The five events are the lobby attribute change, the member attribute change, A leaving,
        // B leaving and the lobby being left. A carries reason 1 from the map. B is still in the
        // snapshot but is reported as leaving with reason 0, because the last local member has
        // gone.
        return TestOnlyLocalMemberLeft(Result, In.A) && TestTotal(TEXT("Check events received."), S, 5) &&
               TestAttributesChanged(S, In.K1) && TestMemberAttributesChanged(S, In.B, In.M1) &&
               TestLocalMemberLeftAndTornDown(S, 1);
    }

    // -- Scenario 3: a member leaves and comes back, a local member stays ---

    bool RunMemberLeavesAndReturns()
    {
        FClientLobbyDataScenario S(In.LobbyId);
        const TCHAR* const NoLocalMemberLeft = TEXT("Check no local members left.");
        // Keeps the owner, the schema and the empty attributes fixed, so that only membership can
        // cause an event. Records and Members are separate arguments because one step below makes
        // them disagree on purpose.
        const auto ApplySnapshot = [this, &S](FMemberRecords Records, TSet<FAccountIdHandle> Members)
        {
            return S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
                MakeSnapshot(In.A, In.SchemaName, {}, std::move(Members)), std::move(Records),
                FLeaveReasons{}, &S.Events);
        };

        FApplyLobbyUpdateResult Result =
            ApplySnapshot(FMemberRecords{{In.A, MakeMember(In.A)}, {In.B, MakeMember(In.B)}}, {In.A, In.B});
        if (!TestNoLocalMemberLeft(NoLocalMemberLeft, Result))
        {
            return false;
        }

        Result = JoinLocally(S, In.A);
        // Throws away the join events, which scenario 2 checks in detail, so that the next total
        // counts the snapshot alone.
        S.Capture.Empty();
        if (!TestNoLocalMemberLeft(NoLocalMemberLeft, Result))
        {
            return false;
        }

        // B vanishes while the reason map is empty, and the event is expected to carry reason 2.
        // This is the value for a departure that nobody explained, unlike the reasons passed in
        // explicitly elsewhere.
        Result = ApplySnapshot(FMemberRecords{{In.A, MakeMember(In.A)}}, {In.A});
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
              TestTotal(TEXT("Check events received."), S, 1) && TestOneMemberLeft(S, In.B, 2)))
        {
            return false;
        }

        S.Capture.Empty();
        // B has a record again but is not in the member set, so it must not count as a member and
        // no event may appear. The set decides membership; a record alone does not.
        Result = ApplySnapshot(FMemberRecords{{In.A, MakeMember(In.A)}, {In.B, MakeMember(In.B)}}, {In.A});
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
              TestTotal(TEXT("Check no events received."), S, 0)))
        {
            return false;
        }

        S.Capture.Empty();
        // Now B is in the set as well and joins. A has been a local member throughout, so only the
        // member event is due and no second lobby join; a total of 1 proves it.
        Result =
            ApplySnapshot(FMemberRecords{{In.A, MakeMember(In.A)}, {In.B, MakeMember(In.B)}}, {In.A, In.B});
        const TCHAR* const MemberJoinedValid = TEXT("Check LobbyMemberJoined valid.");
        const TArray<TCaptured<FLobbyMemberJoined>>& MemberJoined = S.Capture.LobbyMemberJoined;
        return TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
               TestTotal(TEXT("Check events received."), S, 1) &&
               TestEqual(MemberJoinedValid, MemberJoined.Num(), 1) &&
               TestIsLobby(MemberJoinedValid, MemberJoined[0].Event.Lobby, S.LobbyData) &&
               TestEqual(MemberJoinedValid, MemberJoined[0].Event.Member->AccountId, In.B);
    }

    // -- Scenario 4: local changes before and after joining, then leaving ---

    bool RunLocalChangesAroundJoining()
    {
        FClientLobbyDataScenario S(In.LobbyId);
        const TCHAR* const NoLocalMemberLeft = TEXT("Check no local members left.");

        // Puts M1 on A, the account that joins later, so the join can be checked for keeping
        // attributes that came from the service.
        FApplyLobbyUpdateResult Result = S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(In.A, In.SchemaName, {{In.K1, TEXT("Attribute1")}}, {In.A, In.B}),
            FMemberRecords{{In.A, MakeMember(In.A, {{In.M1, TEXT("MemberAttribute1")}})},
                           {In.B, MakeMember(In.B)}},
            FLeaveReasons{}, &S.Events);
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
              TestTotal(TEXT("Check no events received."), S, 0)))
        {
            return false;
        }

        {
            // A local change made before anyone has joined locally must raise no events. It is not
            // without effect, though: the owner becomes B here, which is what makes the later
            // return to A a real leader change.
            FClientLobbyDataChanges Changes;
            Changes.MutatedAttributes.Add(In.K1, TEXT("MutatedAttribute1"));
            Changes.SchemaName = In.Beans;
            Changes.OwnerAccountId = In.B;
            Result = S.LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), S.Events);
        }
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
              TestTotal(TEXT("Check no events received."), S, 0)))
        {
            return false;
        }

        // The capture needs no emptying first, because the total has just been checked to be 0.
        // The lobby event can therefore still be expected at index 0.
        Result = JoinLocally(S, In.A);
        const TCHAR* const JoinedValid = TEXT("Check LobbyJoined valid.");
        const TCHAR* const MemberJoinedValid = TEXT("Check LobbyMemberJoined valid.");
        const TArray<TCaptured<FLobbyJoined>>& Joined = S.Capture.LobbyJoined;
        const TArray<TCaptured<FLobbyMemberJoined>>& MemberJoined = S.Capture.LobbyMemberJoined;
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
              TestTotal(TEXT("Check events received."), S, 3) && TestEqual(JoinedValid, Joined.Num(), 1) &&
              TestEqual(JoinedValid, Joined[0].EventIndex, 0) &&
              TestEqual(MemberJoinedValid, MemberJoined.Num(), 2)))
        {
            return false;
        }
        // Safe to index only because the count of two was checked just before. Both names refer to
        // entries inside the capture, so they must not be read once it is emptied.
        const TCaptured<FLobbyMemberJoined>& JoinedA = EntryOf(MemberJoined, In.A);
        const TCaptured<FLobbyMemberJoined>& JoinedB = EntryOf(MemberJoined, In.B);
        // A must still have one attribute: M1 from the snapshot has to survive a join whose own
        // change entry is empty.
        if (!(TestIsLobby(MemberJoinedValid, JoinedA.Event.Lobby, S.LobbyData) &&
              TestEqual(MemberJoinedValid, JoinedA.Event.Member->AccountId, In.A) &&
              TestEqual(MemberJoinedValid, JoinedA.Event.Member->Attributes.Num(), 1) &&
              TestIsLobby(MemberJoinedValid, JoinedB.Event.Lobby, S.LobbyData) &&
              TestEqual(MemberJoinedValid, JoinedB.Event.Member->AccountId, In.B)))
        {
            return false;
        }

        // Ends the use of the join entries picked above and starts the count again for the next
        // step.
        S.Capture.Empty();
        {
            // Its own block keeps the name Changes free for the next step and stops the object
            // from being used after it has been moved from.
            FClientLobbyDataChanges Changes;
            Changes.MutatedAttributes.Add(In.K1, TEXT("DoubleMutatedAttribute1"));
            Changes.SchemaName = In.Waffles;
            Changes.OwnerAccountId = In.A;
            // A is already a local member, so this entry must only alter M1 and not announce a
            // second join. With K1, the schema and the owner going back from B to A, that makes
            // four events.
            Changes.MutatedMembers.Add(In.A,
                                       MakeMemberChanges({{In.M1, TEXT("DoubleMutatedMemberAttribute1")}}));
            Result = S.LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), S.Events);
        }
        if (!(TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
              TestTotal(TEXT("Check events received."), S, 4) && TestAttributesChanged(S, In.K1) &&
              TestMemberAttributesChanged(S, In.A, In.M1) && TestSchemaChanged(S) &&
              TestLeaderChanged(S, In.A)))
        {
            return false;
        }

        S.Capture.Empty();
        {
            // Clears K1 and M1 and removes A in one update. The attribute events are still
            // expected although A is leaving, so a member may be named in both MutatedMembers and
            // LeavingMembers.
            FClientLobbyDataChanges Changes;
            Changes.ClearedAttributes.Add(In.K1);
            Changes.MutatedMembers.Add(In.A, MakeMemberChanges({}, {In.M1}));
            Changes.LeavingMembers.Add(In.A, static_cast<ELobbyMemberLeaveReason>(0));
            Result = S.LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), S.Events);
        }
        // The same five events as at the end of scenario 2, now caused by a local change. Here A
        // and B both leave with reason 0: A because the change says so, B because the lobby goes
        // down.
        return TestOnlyLocalMemberLeft(Result, In.A) && TestTotal(TEXT("Check events received."), S, 5) &&
               TestAttributesChanged(S, In.K1) && TestMemberAttributesChanged(S, In.A, In.M1) &&
               TestLocalMemberLeftAndTornDown(S, 0);
    }

    // -- Scenario 5: a non-local member leaves through a local change -------

    bool RunNonLocalMemberLeavesLocally()
    {
        FClientLobbyDataScenario S(In.LobbyId);
        const TCHAR* const NoLocalMemberLeft = TEXT("Check no local members left.");

        // The owner is a default handle, whose number is 0 and which is therefore not valid. The
        // snapshot must be accepted all the same, so a lobby without a known owner can be joined.
        FApplyLobbyUpdateResult Result = S.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(FAccountIdHandle(), In.SchemaName, {{In.K1, TEXT("Attribute1")}}, {In.A, In.B}),
            FMemberRecords{{In.A, MakeMember(In.A, {{In.M1, TEXT("MemberAttribute1")}})},
                           {In.B, MakeMember(In.B)}},
            FLeaveReasons{}, &S.Events);
        if (!TestNoLocalMemberLeft(NoLocalMemberLeft, Result))
        {
            return false;
        }

        Result = JoinLocally(S, In.A);
        // Clears the join events so that the total below counts only B's departure.
        S.Capture.Empty();
        if (!TestNoLocalMemberLeft(NoLocalMemberLeft, Result))
        {
            return false;
        }

        {
            FClientLobbyDataChanges Changes;
            // B was never made local, so this is a local change that removes somebody else. Reason
            // 1 must come through unchanged in the event.
            Changes.LeavingMembers.Add(In.B, static_cast<ELobbyMemberLeaveReason>(1));
            Result = S.LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), S.Events);
        }
        // The total of 1 also shows that LobbyLeft was not raised: A is still a local member, so
        // the lobby stays up and no local member is reported as leaving.
        return TestNoLocalMemberLeft(NoLocalMemberLeft, Result) &&
               TestTotal(TEXT("Check events received."), S, 1) && TestOneMemberLeft(S, In.B, 1);
    }
};

// Connects the scenarios to the automation framework. It keeps no state of its own between runs,
// since everything a run needs is made inside RunTest.
class FClientLobbyDataTest : public FAutomationTestBase
{
public:
    FClientLobbyDataTest() : FAutomationTestBase(TEXT("FClientLobbyDataTest"), false) {}

    uint32 GetFlags() const override { return 0x2000001; }
    uint32 GetRequiredDeviceCount() const override { return 1; }
    FString GetSourceFile() const override { return FString::FromUtf8(__FILE__); }
    int32 GetSourceLine() const override { return 110; }
    FString GetBeautifiedName() const override { return ClientLobbyDataTestName; }
    // Adds one entry to each array, so the name and the command stay at matching positions. There
    // is a single test without variants, and RunTest ignores its parameter.
    void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const override
    {
        OutBeautifiedNames.Add(ClientLobbyDataTestName);
        OutTestCommands.Add(FString());
    }
    // The checks object is a temporary that lasts until Run has returned, so each run starts with
    // fresh inputs and reports its failures through this test.
    bool RunTest(const FString& /*Parameters*/) override { return FClientLobbyDataChecks(*this).Run(); }
    bool WantsQuietLog() const override { return false; }
};

// Registered while the module loads, unregistered when it unloads.
FClientLobbyDataTest ClientLobbyDataTestInstance;
} // namespace
} // namespace QZ::Online
