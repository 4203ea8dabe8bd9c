// FClientLobbyData beyond its built-in check: the edge cases of its updates as
// one table (events in order, leaving local members, warnings, ensures, and the
// state left behind), and what copies and moves share.
#include "LobbyTestSupport.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/LobbyEventCapture.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace QZ::Online;
using FMemberRef = TSharedRef<FClientLobbyMemberSnapshot>;
using QzLobbyTest::FLeaveReasons;
using QzLobbyTest::FMemberRecords;
using QzLobbyTest::LogForms;
using QzLobbyTest::MakeMember;
using QzLobbyTest::MakeSnapshot;

const FLobbyIdHandle LobbyId(EOnlineServices::Null, 1);
const FAccountIdHandle A(EOnlineServices::Null, 1);
const FAccountIdHandle B(EOnlineServices::Null, 2);
const FAccountIdHandle C(EOnlineServices::Null, 3);

// Capture holds handlers on Events, so Events is declared first: members are built in this order
// and destroyed in reverse, and the capture can still remove its handlers on the way out.
struct FLobbyFixture
{
    FLobbyEvents Events;
    FLobbyEventCapture Capture{Events};
    FClientLobbyData LobbyData{LobbyId};

    // A and B are members, attribute K = "v" on the lobby and M = "m" on B.
    void ReportAAndB()
    {
        // Neither A nor B is local after this. A member known only from a snapshot counts as
        // remote until a local change set names it, which is what Join does.
        LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
            MakeSnapshot(A, TEXT("Schema"), {{FName(TEXT("K")), TEXT("v")}}, {A, B}),
            FMemberRecords{{A, MakeMember(A)}, {B, MakeMember(B, {{FName(TEXT("M")), TEXT("m")}})}},
            FLeaveReasons{}, &Events);
    }
    FApplyLobbyUpdateResult Join(FAccountIdHandle AccountId)
    {
        // An entry with no attribute changes is enough: the id as a key in MutatedMembers adds the
        // member if it is new and marks it as local. For A after ReportAAndB it only turns an
        // existing member into a local one.
        FClientLobbyDataChanges Changes;
        Changes.MutatedMembers.Add(AccountId, MakeShared<FClientLobbyMemberDataChanges>());
        return LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
    }
    FApplyLobbyUpdateResult Leave(FLeaveReasons Leavers)
    {
        FClientLobbyDataChanges Changes;
        Changes.LeavingMembers = std::move(Leavers);
        return LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
    }
};

// The table fills these fields by position, so a new field or a changed order has to be carried
// through each entry. The expected lists are compared whole: an empty list asserts that nothing
// was raised, returned or logged.
struct FEdgeCase
{
    const char* Name;
    // Runs before the capture is emptied and the log is watched.
    std::function<void(FLobbyFixture&)> Arrange;
    // Only what happens in here is compared with the expectations. When it makes several updates,
    // their events add up, but only the returned result has its leaving members checked.
    std::function<FApplyLobbyUpdateResult(FLobbyFixture&)> Act;
    std::vector<std::string> Events;
    std::vector<std::string> LeavingLocalMembers;
    std::vector<std::string> Warnings;
    // How many ensure reports that mention MemberDataPtr the act as a whole may write.
    int MemberDataPtrEnsures = 0;
    // What the update left behind; may be empty.
    std::function<void(FLobbyFixture&)> Verify;
};

TEST(ClientLobbyDataTest, EdgeCasesOfTheUpdates)
{
    // Declared outside the table because the lambdas capture them by reference and run later, in
    // the loop below.
    const FName K(TEXT("K"));
    const FName M(TEXT("M"));

    const FEdgeCase Cases[] = {
        {
            "snapshot without an events object changes everything and raises nothing",
            [](FLobbyFixture& F)
            {
                F.ReportAAndB();
                F.Join(A);
            },
            [&](FLobbyFixture& F)
            {
                // A is local by now and missing from the new member list, so the result must name
                // Null:1 as a leaving local member even though no event can tell of it. The owner
                // moves from A to B, and K from "v" to "w", in the same update.
                return F.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
                    MakeSnapshot(B, TEXT("Other"), {{K, TEXT("w")}}, {B}),
                    FMemberRecords{{B, MakeMember(B, {{M, TEXT("n")}})}},
                    FLeaveReasons{{A, ELobbyMemberLeaveReason::Kicked}}, nullptr);
            },
            {},
            {"Null:1"},
            {},
            0,
            [&](FLobbyFixture& F)
            {
                // No tear-down either: B stays a member.
                const FLobby& Lobby = F.LobbyData.GetPublicData();
                EXPECT_EQ(Lobby.OwnerAccountId, B);
                EXPECT_EQ(Lobby.SchemaName, FName(TEXT("Other")));
                EXPECT_EQ(Lobby.MaxMembers, 4);
                EXPECT_TRUE(Lobby.Attributes == FLobbyAttributes({{K, TEXT("w")}}));
                EXPECT_EQ(Lobby.Members.Num(), 1);
                // Stops this lambda before the next line would dereference a null record.
                ASSERT_TRUE(F.LobbyData.GetMemberData(B));
                EXPECT_TRUE(F.LobbyData.GetMemberData(B)->Attributes == FLobbyAttributes({{M, TEXT("n")}}));
                EXPECT_TRUE(F.LobbyData.GetLocalMembers().IsEmpty());
            },
        },
        {
            "snapshot owner that is not a member is refused",
            [](FLobbyFixture& F) { F.ReportAAndB(); },
            [](FLobbyFixture& F)
            {
                // C is not in the member list {A, B}, so the owner stays A and a warning names
                // both ids. The member records may be left empty because A and B already have
                // theirs from the arrangement. No event is expected, as no member is local.
                return F.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
                    MakeSnapshot(C, TEXT("Schema"), {}, {A, B}), FMemberRecords{}, FLeaveReasons{},
                    &F.Events);
            },
            {},
            {},
            {"[FClientLobbyData::ApplyLobbyUpdateFromSnapshot] Lobby owner chage failed - lobby member data "
             "not found: Lobby: Null:1, Member: Null:3"},
            0,
            [](FLobbyFixture& F) { EXPECT_EQ(F.LobbyData.GetPublicData().OwnerAccountId, A); },
        },
        {
            "local owner change to a member the same change set adds is refused",
            [](FLobbyFixture& F)
            {
                // A is a member here but not a local one, so the lobby has not been announced as
                // joined yet. That is why the act below raises LobbyJoined and then a MemberJoined
                // for A as well as for C.
                F.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(MakeSnapshot(A, TEXT("Schema"), {}, {A}),
                                                                FMemberRecords{{A, MakeMember(A)}},
                                                                FLeaveReasons{}, &F.Events);
            },
            [&](FLobbyFixture& F)
            {
                // The owner is looked up before the mutated members are added. C has no record at
                // that moment, so the change is refused with a warning and A stays owner; the same
                // update then goes on and adds C. Swapping the two steps would make C the owner
                // and fail this case.
                FClientLobbyDataChanges Changes;
                Changes.OwnerAccountId = C;
                const TSharedRef<FClientLobbyMemberDataChanges> ChangesOfC =
                    MakeShared<FClientLobbyMemberDataChanges>();
                ChangesOfC->MutatedAttributes.Add(M, TEXT("c"));
                // Clearing an attribute that the new member never had must leave no trace: the
                // record ends with M = "c" alone.
                ChangesOfC->ClearedAttributes.Add(FName(TEXT("Gone")));
                Changes.MutatedMembers.Add(C, ChangesOfC);
                return F.LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), F.Events);
            },
            {"LobbyJoined", "MemberJoined Null:1", "MemberJoined Null:3"},
            {},
            {"[FClientLobbyData::ApplyLobbyUpdateFromLocalChanges] Lobby owner chage failed - lobby member "
             "data not found: Lobby: Null:1, Member: Null:3"},
            0,
            [&](FLobbyFixture& F)
            {
                EXPECT_EQ(F.LobbyData.GetPublicData().OwnerAccountId, A);
                // The new member's record: local, with only the mutated attributes.
                const TSharedPtr<const FClientLobbyMemberSnapshot> MemberC = F.LobbyData.GetMemberData(C);
                ASSERT_TRUE(MemberC);
                EXPECT_EQ(MemberC->AccountId, C);
                EXPECT_TRUE(MemberC->bIsLocalMember);
                EXPECT_TRUE(MemberC->Attributes == FLobbyAttributes({{M, TEXT("c")}}));
                // Adding C as local does not make A local too.
                EXPECT_TRUE(F.LobbyData.GetLocalMembers() == TSet<FAccountIdHandle>({C}));
            },
        },
        {
            "leavers while no member is local tear the lobby down without a join",
            [](FLobbyFixture& F) { F.ReportAAndB(); },
            [](FLobbyFixture& F) {
                // Only A is named, yet B goes as well: with no local member remaining, the update
                // removes everyone. A keeps its given reason, Kicked, B gets Left, and LobbyLeft
                // comes last. The list of leaving local members stays empty because neither was
                // local.
                return F.Leave({{A, ELobbyMemberLeaveReason::Kicked}});
            },
            {"MemberLeft Null:1 Kicked", "MemberLeft Null:2 Left", "LobbyLeft"},
            {},
            {},
            0,
            [&](FLobbyFixture& F)
            {
                // The lobby's own fields stay as they were.
                const FLobby& Lobby = F.LobbyData.GetPublicData();
                EXPECT_EQ(Lobby.Members.Num(), 0);
                EXPECT_FALSE(F.LobbyData.GetMemberData(B));
                EXPECT_EQ(Lobby.OwnerAccountId, A);
                EXPECT_TRUE(Lobby.Attributes == FLobbyAttributes({{K, TEXT("v")}}));
            },
        },
        {
            "a leaver that is not a member is reported once and skipped",
            [](FLobbyFixture& F)
            {
                F.ReportAAndB();
                F.Join(A);
            },
            [](FLobbyFixture& F)
            {
                // The first call names C, who is unknown, before B: the ensure fires for C, and B
                // is still processed and leaves as Kicked. The second call names C again and adds
                // neither an event nor another report, so the count over both calls is 1. A stays
                // local throughout, so there is no tear-down.
                F.Leave({{C, ELobbyMemberLeaveReason::Left}, {B, ELobbyMemberLeaveReason::Kicked}});
                return F.Leave({{C, ELobbyMemberLeaveReason::Left}});
            },
            {"MemberLeft Null:2 Kicked"},
            {},
            {},
            1,
            [](FLobbyFixture& F)
            {
                EXPECT_TRUE(F.LobbyData.GetLocalMembers() == TSet<FAccountIdHandle>({A}));
                EXPECT_EQ(F.LobbyData.GetPublicData().Members.Num(), 1);
            },
        },
        {
            "a captured payload keeps the removed member's record alive",
            [](FLobbyFixture& F)
            {
                F.ReportAAndB();
                F.Join(A);
            },
            [](FLobbyFixture& F)
            {
                // Apart from the missing B this repeats the arranged snapshot, with the same
                // owner, schema and attribute, so the departure of B is the single event.
                return F.LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
                    MakeSnapshot(A, TEXT("Schema"), {{FName(TEXT("K")), TEXT("v")}}, {A}), FMemberRecords{},
                    FLeaveReasons{{B, ELobbyMemberLeaveReason::Left}}, &F.Events);
            },
            {"MemberLeft Null:2 Left"},
            {},
            {},
            0,
            [&](FLobbyFixture& F)
            {
                EXPECT_FALSE(F.LobbyData.GetMemberData(B));
                // A weak pointer, so that the test itself does not keep the record alive while it
                // looks at who does.
                const TWeakPtr<const FClientLobbyMemberSnapshot> Record =
                    F.Capture.LobbyMemberLeft[0].Event.Member;
                {
                    // The strong pointer lives in its own block. If it were still in scope when
                    // the capture is emptied, it would hold the record and the last check would
                    // fail.
                    const TSharedPtr<const FClientLobbyMemberSnapshot> Pinned = Record.Pin();
                    ASSERT_TRUE(Pinned);
                    EXPECT_TRUE(Pinned->Attributes == FLobbyAttributes({{M, TEXT("m")}}));
                }
                // The captured event held the last reference, as the lobby data has already let go
                // of B. Dropping it must destroy the record.
                F.Capture.Empty();
                EXPECT_FALSE(Record.IsValid());
            },
        },
    };

    for (const FEdgeCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new fixture for each case, so no members or handlers carry over from the one before.
        FLobbyFixture Fixture;
        Case.Arrange(Fixture);
        // Drops the events of the arrangement; the trace below then starts with the act.
        Fixture.Capture.Empty();

        // Created after the arrangement for the same reason: warnings logged while arranging do
        // not count.
        QzTest::FLogCapture Log;
        const FApplyLobbyUpdateResult Result = Case.Act(Fixture);

        EXPECT_EQ(QzLobbyTest::EventTrace(Fixture.Capture, Fixture.LobbyData), Case.Events);
        EXPECT_EQ(LogForms(Result.LeavingLocalMembers), Case.LeavingLocalMembers);
        EXPECT_EQ(QzLobbyTest::LogTempWarnings(Log), Case.Warnings);
        EXPECT_EQ(QzLobbyTest::EnsureReports(Log, "MemberDataPtr"), Case.MemberDataPtrEnsures);
        if (Case.Verify)
        {
            // Has to come after the trace comparison, because the last case empties the capture. A
            // failed ASSERT in the lambda leaves only the lambda, and the loop goes on with the
            // next case.
            Case.Verify(Fixture);
        }
    }
}

TEST(ClientLobbyDataTest, CopiesShareThePublicRecordAndMovesKeepOrExchangeIt)
{
    FClientLobbyData Original(LobbyId);
    FLobbyEvents Events;
    {
        // Makes A a local member of a lobby that had none, without any snapshot.
        FClientLobbyDataChanges Changes;
        Changes.MutatedMembers.Add(A, MakeShared<FClientLobbyMemberDataChanges>());
        Original.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
    }
    // The address stands for the identity of the record: the checks below compare addresses, not
    // contents.
    const FLobby* const Record = &Original.GetPublicData();

    // A copy shares the record and the member records, but not the containers.
    FClientLobbyData Copy(Original);
    EXPECT_EQ(&Copy.GetPublicData(), Record);
    EXPECT_EQ(Copy.GetMemberData(A).Get(), Original.GetMemberData(A).Get());
    {
        // B is added through the copy alone. The original must not find B among its member
        // records, nor gain a second local member, although both still refer to one public record
        // and so see the same FLobby.
        FClientLobbyDataChanges Changes;
        Changes.MutatedMembers.Add(B, MakeShared<FClientLobbyMemberDataChanges>());
        Copy.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
    }
    EXPECT_TRUE(Copy.GetMemberData(B));
    EXPECT_FALSE(Original.GetMemberData(B));
    EXPECT_EQ(Original.GetLocalMembers().Num(), 1);

    // A moving constructor leaves both on the same record.
    FClientLobbyData Moved(std::move(Copy));
    EXPECT_EQ(&Moved.GetPublicData(), Record);
    // Reading the moved-from object is intended here: it must still have a public record to
    // return.
    EXPECT_EQ(&Copy.GetPublicData(), Record);
    EXPECT_TRUE(Moved.GetMemberData(B));

    // A moving assignment exchanges the records.
    FClientLobbyData Other(FLobbyIdHandle(EOnlineServices::Null, 2));
    // Built with another lobby id, so it starts with a record of its own and the exchange can be
    // seen from both sides.
    const FLobby* const OtherRecord = &Other.GetPublicData();
    Other = std::move(Moved);
    EXPECT_EQ(&Other.GetPublicData(), Record);
    EXPECT_EQ(&Moved.GetPublicData(), OtherRecord);
    EXPECT_TRUE(Other.GetMemberData(B));
}
} // namespace
