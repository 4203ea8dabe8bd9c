// The example back end answers as its headers say: logins of the settings'
// accounts only, queued to the next frame; exactly Errors::Unknown() for a
// platform user without an account; a new lobby announced by exactly
// OnLobbyJoined, then OnLobbyMemberJoined; an invitation raised at the next
// frame, after its invite completed; and the documented error of each refused
// lobby call.
#include "ExampleBackEndSupport.h"

#include "Online/LobbyEventCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace QzExampleTest;

class ExampleBackEndTest : public FExampleFixture
{
protected:
    // Two logged-in users and a lobby that User1 created, for two members.
    void MakeLobby()
    {
        ASSERT_NO_FATAL_FAILURE(LoginBoth());
        FCreateLobby::Params Params;
        Params.LocalUserId = User1;
        Params.MaxMembers = 2;
        Params.JoinPolicy = ELobbyJoinPolicy::Public;
        Params.LocalUsers.Add(FLobbyLocalUser{User1, {}});
        const auto Answer = Observe(Lobbies->CreateLobby(std::move(Params)));
        ASSERT_TRUE(Answer->Result && Answer->Result->IsOk());
        LobbyId = Answer->Result->GetOkValue().Lobby->LobbyId;
    }

    FLobbyIdHandle LobbyId;
};

TEST_F(ExampleBackEndTest, LogsInTheSettingsAccountsOnceEach)
{
    int32 StatusChanges = 0;
    FOnlineEventSubscription Subscription =
        Auth->OnLoginStatusChanged().Add([&StatusChanges](const FLoginStatusChanged&) { ++StatusChanges; });
    struct FCase
    {
        int32 User;
        const char* Name;
        const char* Token;
        std::string Expected;
    };
    const FCase Cases[] = {
        {0, "first-player", "wrong", InvalidUser()},
        {0, "nobody", "first-password", InvalidUser()},
        {0, "First-Player", "first-password", InvalidUser()},
        {-1, "first-player", "first-password", InvalidUser()},
        {0, "first-player", "first-password", "ok"},
        // One platform user per account, one account per platform user.
        {1, "first-player", "first-password", InvalidUser()},
        {0, "second-player", "second-password", InvalidUser()},
        {1, "second-player", "second-password", "ok"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Name) + " as user " + std::to_string(Case.User));
        EXPECT_EQ(Login(Case.User, Case.Name, Case.Token), Case.Expected);
    }
    EXPECT_EQ(StatusChanges, 2);
}

TEST_F(ExampleBackEndTest, AnswersUnknownForAPlatformUserWithoutAnAccount)
{
    FAccountIdHandle Account;
    ASSERT_EQ(Login(0, "first-player", "first-password", &Account), "ok");

    EXPECT_EQ(AccountOf(0), Id(Account));
    EXPECT_EQ(AccountOf(1), Describe(Errors::Unknown()));
    EXPECT_EQ(Logout(Account), "ok");
    EXPECT_EQ(AccountOf(0), Describe(Errors::Unknown()));
    EXPECT_EQ(Logout(Account), InvalidUser());
}

TEST_F(ExampleBackEndTest, CreatingALobbyRaisesJoinedThenMemberJoinedOnly)
{
    FLobbyEventCapture Capture(ExampleLobbies->GetLobbyEvents());
    ASSERT_NO_FATAL_FAILURE(MakeLobby());

    EXPECT_EQ(Capture.NumEventsCaptured, 2);
    ASSERT_EQ(Capture.LobbyJoined.Num(), 1);
    ASSERT_EQ(Capture.LobbyMemberJoined.Num(), 1);
    EXPECT_LT(Capture.LobbyJoined[0].EventIndex, Capture.LobbyMemberJoined[0].EventIndex);
    EXPECT_EQ(Capture.LobbyMemberJoined[0].Event.Member->AccountId, User1);
    const FLobby& Lobby = *Capture.LobbyJoined[0].Event.Lobby;
    EXPECT_EQ(Lobby.OwnerAccountId, User1);
    EXPECT_EQ(Lobby.MaxMembers, 2);
    EXPECT_EQ(Lobby.Members.Num(), 1);
}

// The invitation is raised at the next frame, after the invite completed, if
// it still holds then: the lobby exists and the invitee is not a member.
TEST_F(ExampleBackEndTest, RaisesAnInvitationAtTheNextFrameWhenItStillHolds)
{
    ASSERT_NO_FATAL_FAILURE(LoginBoth());
    struct FCase
    {
        const char* Name;
        // What happens between the invite and the next frame to the case's
        // lobby, the case's number in the table.
        std::function<void(FLobbyIdHandle)> Meanwhile;
        std::vector<std::string> Expected;
    };
    const FCase Cases[] = {
        {"nothing", [](FLobbyIdHandle) {}, {"InvitationAdded lobby 1: Local:2"}},
        {"the invitee joins",
         [this](FLobbyIdHandle Lobby) { EXPECT_EQ(Join(User2, Lobby), "ok"); },
         {"MemberJoined lobby 2: Local:2"}},
        {"the lobby closes",
         [this](FLobbyIdHandle Lobby) { EXPECT_EQ(Leave(User1, Lobby), "ok"); },
         {"MemberLeft lobby 3: Local:1 Left", "Left lobby 3"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const TSharedPtr<const FLobby> Lobby = Create(User1);
        ASSERT_TRUE(Lobby);
        FLobbyEventTrace Trace(*Lobbies);

        EXPECT_EQ(Invite(User1, Lobby->LobbyId, User2), "ok");
        EXPECT_EQ(Trace.Take(), std::vector<std::string>{});
        Case.Meanwhile(Lobby->LobbyId);
        RunCoreFrame(0.1f);
        RunCoreFrame(0.1f);
        EXPECT_EQ(Trace.Take(), Case.Expected);
    }
}

TEST_F(ExampleBackEndTest, RefusesLobbyCallsWithTheirDocumentedErrors)
{
    ASSERT_NO_FATAL_FAILURE(MakeLobby());
    const FLobbyIdHandle NoLobby(EOnlineServices::Local, 999);
    struct FCase
    {
        const char* Name;
        std::function<std::string(ILobbies&)> Call;
        std::string Expected;
    };
    const auto Invite = [this](FAccountIdHandle User, FAccountIdHandle Target)
    {
        FInviteLobbyMember::Params Params = UserAndLobby<FInviteLobbyMember::Params>(User, LobbyId);
        Params.TargetUserId = Target;
        return Params;
    };
    const auto ChangeAttributes = [this](FAccountIdHandle User)
    {
        FModifyLobbyAttributes::Params Params = UserAndLobby<FModifyLobbyAttributes::Params>(User, LobbyId);
        Params.MutatedAttributes.Add(FName(TEXT("key")), FLobbyVariant(TEXT("value")));
        return Params;
    };
    FFindLobbies::Params FindGreater;
    FindGreater.LocalUserId = User1;
    FindGreater.Filters.Add(
        FLobbySearchFilter{FName(TEXT("key")), ELobbyComparison::Greater, FLobbyVariant()});
    using FJoin = FJoinLobby::Params;
    using FLeave = FLeaveLobby::Params;
    using FChangeMember = FModifyLobbyMemberAttributes::Params;

    // In order: User2 is not a member until the join near the end.
    const FCase Cases[] = {
        {"join a lobby that does not exist", Call(&ILobbies::JoinLobby, UserAndLobby<FJoin>(User2, NoLobby)),
         RequestFailure()},
        {"leave a lobby that does not exist",
         Call(&ILobbies::LeaveLobby, UserAndLobby<FLeave>(User1, NoLobby)), RequestFailure()},
        {"leave as a non-member", Call(&ILobbies::LeaveLobby, UserAndLobby<FLeave>(User2, LobbyId)),
         InvalidUser()},
        {"change a non-member's attributes",
         Call(&ILobbies::ModifyLobbyMemberAttributes, UserAndLobby<FChangeMember>(User2, LobbyId)),
         InvalidUser()},
        {"invite as a non-member", Call(&ILobbies::InviteLobbyMember, Invite(User2, User1)), InvalidUser()},
        {"invite a member", Call(&ILobbies::InviteLobbyMember, Invite(User1, User1)), InvalidUser()},
        {"invite an invalid account", Call(&ILobbies::InviteLobbyMember, Invite(User1, FAccountIdHandle())),
         InvalidUser()},
        {"invite another service's account",
         Call(&ILobbies::InviteLobbyMember, Invite(User1, FAccountIdHandle(EOnlineServices::Null, 2))),
         InvalidUser()},
        {"join as a member", Call(&ILobbies::JoinLobby, UserAndLobby<FJoin>(User1, LobbyId)), InvalidUser()},
        {"compare with Greater", Call(&ILobbies::FindLobbies, FindGreater),
         Describe(Errors::NotImplemented())},
        // Any account of this service may be invited, logged in or not.
        {"invite an account that never logged in",
         Call(&ILobbies::InviteLobbyMember, Invite(User1, FAccountIdHandle(EOnlineServices::Local, 77))),
         "ok"},
        {"join", Call(&ILobbies::JoinLobby, UserAndLobby<FJoin>(User2, LobbyId)), "ok"},
        {"change the lobby's attributes as a member that does not own it",
         Call(&ILobbies::ModifyLobbyAttributes, ChangeAttributes(User2)), InvalidUser()},
        {"change the lobby's attributes as its owner",
         Call(&ILobbies::ModifyLobbyAttributes, ChangeAttributes(User1)), "ok"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Case.Call(*Lobbies), Case.Expected);
    }
}
} // namespace
