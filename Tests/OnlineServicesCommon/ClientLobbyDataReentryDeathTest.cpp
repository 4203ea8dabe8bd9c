// A lobby event handler that starts another update of the same lobby data while
// the update walks its members: the walk stops at its next step with the walk's
// fatal line.
#include "Online/LobbiesCommonTypes.h"
#include "Support/FatalCheckPattern.h"

#include <gtest/gtest.h>

namespace
{
using namespace QZ::Online;

const FLobbyIdHandle LobbyId(EOnlineServices::Null, 1);
const FAccountIdHandle A(EOnlineServices::Null, 1);
const FAccountIdHandle B(EOnlineServices::Null, 2);
const FAccountIdHandle C(EOnlineServices::Null, 3);

FApplyLobbyUpdateResult Join(FClientLobbyData& LobbyData, FLobbyEvents& Events, FAccountIdHandle AccountId)
{
    FClientLobbyDataChanges Changes;
    Changes.MutatedMembers.Add(AccountId, MakeShared<FClientLobbyMemberDataChanges>());
    return LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
}

void JoinFromAHandlerDuringTheMemberWalk()
{
    FLobbyEvents Events;
    FClientLobbyData LobbyData(LobbyId);
    FClientLobbySnapshot Snapshot;
    Snapshot.OwnerAccountId = B;
    Snapshot.Members = {A, B};
    TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberSnapshot>> Records;
    for (const FAccountIdHandle AccountId : {A, B})
    {
        const TSharedRef<FClientLobbyMemberSnapshot> Member = MakeShared<FClientLobbyMemberSnapshot>();
        Member->AccountId = AccountId;
        Records.Add(AccountId, Member);
    }
    LobbyData.ApplyLobbyUpdateFromServiceSnapshot(std::move(Snapshot), std::move(Records), {}, &Events);

    // A's join announces B from inside the walk over the members; the
    // handler makes C join as well, against the rule.
    bool bJoinedC = false;
    const FOnlineEventSubscription Subscription =
        TOnlineEvent<void(const FLobbyMemberJoined&)>(&Events.OnLobbyMemberJoined)
            .Add(
                [&](const FLobbyMemberJoined& Joined)
                {
                    if (Joined.Member->AccountId == B && !bJoinedC)
                    {
                        bJoinedC = true;
                        Join(LobbyData, Events, C);
                    }
                });
    Join(LobbyData, Events, A);
}

TEST(ClientLobbyDataReentryDeathTest, AnUpdateFromAHandlerDuringTheMemberWalkStops)
{
    EXPECT_DEATH(
        JoinFromAHandlerDuringTheMemberWalk(),
        QzTest::FatalCheckPattern("Table->Revision == RevisionAtStart",
                                  "container changed during a walk over it; make the change after the walk"));
}
} // namespace
