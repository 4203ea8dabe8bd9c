// The example's lobby owner is always a member: when the owner leaves (or logs
// out) and members remain, ownership passes first to the remaining member that
// joined first (OnLobbyLeaderChanged), then the owner leaves.
#include "ExampleBackEndSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QzExampleTest;

// Gives each test three logged-in users, one more than the shared fixture's login helper provides,
// because the choice of a new owner only shows when two members remain.
class ExampleLobbyOwnerTest : public FExampleFixture
{
protected:
    void SetUp() override
    {
        FExampleFixture::SetUp();
        // The accounts come before the logins, since a name the settings do not hold is refused.
        LoadAccounts({{"first-player", "first-password"},
                      {"second-player", "second-password"},
                      {"third-player", "third-password"}});
        // A fatal failure inside a helper returns only from that helper; the macro makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(LoginBoth());
        ASSERT_EQ(Login(2, "third-player", "third-password", &User3), "ok");
    }

    FAccountIdHandle User3;
};

TEST_F(ExampleLobbyOwnerTest, TheOwnerIsAlwaysAMember)
{
    enum class EDeparture
    {
        Leave,
        Logout
    };
    struct FCase
    {
        const char* Name;
        // Who joins after User1 created the lobby, in order, and who goes:
        // 1 to 3 for User1 to User3. Only User1 logs out.
        std::vector<int> Joining;
        int Departing;
        EDeparture How;
        std::vector<std::string> Expected;
        const char* ExpectedMembership;
    };
    // The lobby number in the expected events is the case's position, as each case creates exactly
    // one lobby and numbers are not reused; adding or moving a case shifts them. In the second
    // case Local:3 joined before Local:2, so it leads despite its higher number.
    const FCase Cases[] = {
        {"a member who does not own the lobby leaves",
         {2},
         2,
         EDeparture::Leave,
         {"MemberLeft lobby 1: Local:2 Left"},
         "owner Local:1; members Local:1"},
        {"the owner leaves: the member who joined first leads",
         {3, 2},
         1,
         EDeparture::Leave,
         {"LeaderChanged lobby 2: Local:3", "MemberLeft lobby 2: Local:1 Left"},
         "owner Local:3; members Local:3 Local:2"},
        {"the owner logs out",
         {2},
         1,
         EDeparture::Logout,
         {"LeaderChanged lobby 3: Local:2", "MemberLeft lobby 3: Local:1 Disconnected"},
         "owner Local:2; members Local:2"},
        {"the last member leaves: the lobby closes",
         {},
         1,
         EDeparture::Leave,
         {"MemberLeft lobby 4: Local:1 Left", "Left lobby 4"},
         "owner Local:1; members"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The invalid account fills index 0 so that the table's 1 to 3 index the users directly.
        const FAccountIdHandle Users[] = {FAccountIdHandle(), User1, User2, User3};
        const TSharedPtr<const FLobby> Lobby = Create(User1);
        ASSERT_TRUE(Lobby);
        for (const int Joining : Case.Joining)
        {
            ASSERT_EQ(Join(Users[Joining], Lobby->LobbyId), "ok");
        }
        // Tracing starts after the joins, so only the departure's events are compared.
        FLobbyEventTrace Trace(*Lobbies);
        const FAccountIdHandle Departing = Users[Case.Departing];
        std::vector<std::string> OwnerSeenByEvents;
        // Membership is read while the event is being raised, because a check after the call could
        // not tell whether ownership passed before or after it. In the second case the handler
        // must already see Local:3 as owner and Local:1 gone.
        FOnlineEventSubscription OnLeft = Lobbies->OnLobbyMemberLeft().Add(
            [&](const FLobbyMemberLeft& Event) { OwnerSeenByEvents.push_back(Membership(*Event.Lobby)); });

        EXPECT_EQ(Case.How == EDeparture::Leave ? Leave(Departing, Lobby->LobbyId) : Logout(Departing), "ok");
        EXPECT_EQ(Trace.Take(), Case.Expected);
        EXPECT_EQ(Membership(*Lobby), Case.ExpectedMembership);
        // Whoever handles the departure already sees the new owner.
        ASSERT_FALSE(OwnerSeenByEvents.empty());
        EXPECT_EQ(OwnerSeenByEvents[0], Case.ExpectedMembership);

        // The next case starts from no lobby and three logged-in users.
        if (Case.How == EDeparture::Logout)
        {
            // An account keeps its id across logins, so User1 stays valid for the next case.
            ASSERT_EQ(Login(0, "first-player", "first-password"), "ok");
        }
        // The ids are copied first because each leave removes an entry from the Members being
        // walked.
        std::vector<FAccountIdHandle> Remaining;
        for (const auto& Member : Lobby->Members)
        {
            Remaining.push_back(Member.Key);
        }
        for (const FAccountIdHandle Member : Remaining)
        {
            ASSERT_EQ(Leave(Member, Lobby->LobbyId), "ok");
        }
    }
}

TEST_F(ExampleLobbyOwnerTest, TheNewOwnerRulesTheLobbyAndTheOldOneRejoinsAsAMember)
{
    const TSharedPtr<const FLobby> Lobby = Create(User1);
    ASSERT_TRUE(Lobby);
    ASSERT_EQ(Join(User2, Lobby->LobbyId), "ok");
    ASSERT_EQ(Join(User3, Lobby->LobbyId), "ok");
    ASSERT_EQ(Leave(User1, Lobby->LobbyId), "ok");
    FLobbyEventTrace Trace(*Lobbies);

    EXPECT_EQ(ChangeAttributes(User3, Lobby->LobbyId), InvalidUser());
    EXPECT_EQ(ChangeAttributes(User2, Lobby->LobbyId), "ok");
    EXPECT_EQ(Join(User1, Lobby->LobbyId), "ok");
    EXPECT_EQ(ChangeAttributes(User1, Lobby->LobbyId), InvalidUser());
    // Four calls give two events: both refused attribute changes raise nothing.
    EXPECT_EQ(Trace.Take(),
              (std::vector<std::string>{"AttributesChanged lobby 1", "MemberJoined lobby 1: Local:1"}));
    // A rejoining member goes to the end of the join order, so Local:1 now stands behind Local:3.
    EXPECT_EQ(Membership(*Lobby), "owner Local:2; members Local:2 Local:3 Local:1");
}
} // namespace
