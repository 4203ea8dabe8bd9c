// Who may act on the example's lobbies: the acting user of every lobby call,
// and every user a create or a join brings in, is an account of this service
// that is logged in; a refused call raises nothing and changes nothing. A
// logout ends the user's memberships.
#include "ExampleBackEndSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace QzExampleTest;

class ExampleLobbyUsersTest : public FExampleFixture
{
};

TEST_F(ExampleLobbyUsersTest, EveryLobbyCallRefusesAUserWhoIsNotLoggedIn)
{
    ASSERT_NO_FATAL_FAILURE(LoginBoth());
    const TSharedPtr<const FLobby> Lobby = Create(User1);
    ASSERT_TRUE(Lobby);
    const FLobbyIdHandle LobbyId = Lobby->LobbyId;
    // User2 joined and logged out: no longer logged in, nor a member.
    ASSERT_EQ(Join(User2, LobbyId), "ok");
    ASSERT_EQ(Logout(User2), "ok");
    const std::string Before = Membership(*Lobby);

    struct FUser
    {
        const char* Name;
        FAccountIdHandle Id;
    };
    const FUser Users[] = {
        {"an account of this service that never logged in", FAccountIdHandle(EOnlineServices::Local, 77)},
        {"another service's account with a logged-in number", FAccountIdHandle(EOnlineServices::Null, 1)},
        {"a logged-out user", User2},
        {"the invalid account", FAccountIdHandle()},
    };
    for (const FUser& User : Users)
    {
        SCOPED_TRACE(User.Name);
        FFindLobbies::Params Find;
        Find.LocalUserId = User.Id;
        FCreateLobby::Params CreateAlone;
        CreateAlone.LocalUserId = User.Id;
        // The logged-in owner brings the user in.
        FCreateLobby::Params CreateWith;
        CreateWith.LocalUserId = User1;
        CreateWith.LocalUsers.Add(FLobbyLocalUser{User.Id, {}});
        FJoinLobby::Params JoinWith = UserAndLobby<FJoinLobby::Params>(User1, LobbyId);
        JoinWith.LocalUsers.Add(FLobbyLocalUser{User.Id, {}});
        FInviteLobbyMember::Params Invite = UserAndLobby<FInviteLobbyMember::Params>(User.Id, LobbyId);
        Invite.TargetUserId = User1;
        FModifyLobbyAttributes::Params ChangeLobby =
            UserAndLobby<FModifyLobbyAttributes::Params>(User.Id, LobbyId);
        ChangeLobby.MutatedAttributes.Add(FName(TEXT("key")), FLobbyVariant(TEXT("value")));
        FModifyLobbyMemberAttributes::Params ChangeMember =
            UserAndLobby<FModifyLobbyMemberAttributes::Params>(User.Id, LobbyId);
        ChangeMember.MutatedAttributes.Add(FName(TEXT("key")), FLobbyVariant(TEXT("value")));
        const std::pair<const char*, std::function<std::string(ILobbies&)>> Calls[] = {
            {"CreateLobby", Call(&ILobbies::CreateLobby, CreateAlone)},
            {"CreateLobby with the user among LocalUsers", Call(&ILobbies::CreateLobby, CreateWith)},
            {"JoinLobby", Call(&ILobbies::JoinLobby, UserAndLobby<FJoinLobby::Params>(User.Id, LobbyId))},
            {"JoinLobby with the user among LocalUsers", Call(&ILobbies::JoinLobby, JoinWith)},
            {"LeaveLobby", Call(&ILobbies::LeaveLobby, UserAndLobby<FLeaveLobby::Params>(User.Id, LobbyId))},
            {"InviteLobbyMember", Call(&ILobbies::InviteLobbyMember, Invite)},
            {"ModifyLobbyAttributes", Call(&ILobbies::ModifyLobbyAttributes, ChangeLobby)},
            {"ModifyLobbyMemberAttributes", Call(&ILobbies::ModifyLobbyMemberAttributes, ChangeMember)},
            {"FindLobbies", Call(&ILobbies::FindLobbies, Find)},
        };
        for (const auto& [Name, Run] : Calls)
        {
            SCOPED_TRACE(Name);
            FLobbyEventTrace Trace(*Lobbies);
            EXPECT_EQ(Run(*Lobbies), InvalidUser());
            RunCoreFrame(0.1f);
            EXPECT_EQ(Trace.Take(), std::vector<std::string>{});
            EXPECT_EQ(Membership(*Lobby), Before);
            EXPECT_TRUE(Lobby->Attributes.IsEmpty());
        }
    }

    // No lobby was made: the next one takes the next number.
    const TSharedPtr<const FLobby> Next = Create(User1);
    ASSERT_TRUE(Next);
    EXPECT_EQ(Next->LobbyId.GetHandle(), LobbyId.GetHandle() + 1);
}

TEST_F(ExampleLobbyUsersTest, ALogoutEndsTheUsersMemberships)
{
    ASSERT_NO_FATAL_FAILURE(LoginBoth());
    const TSharedPtr<const FLobby> Shared = Create(User1);
    ASSERT_TRUE(Shared);
    ASSERT_EQ(Join(User2, Shared->LobbyId), "ok");
    const TSharedPtr<const FLobby> Alone = Create(User2);
    ASSERT_TRUE(Alone);
    FLobbyEventTrace Trace(*Lobbies);

    // Within the logout, before it completes.
    EXPECT_EQ(Logout(User2), "ok");
    EXPECT_EQ(Trace.Take(),
              (std::vector<std::string>{"MemberLeft lobby 1: Local:2 Disconnected",
                                        "MemberLeft lobby 2: Local:2 Disconnected", "Left lobby 2"}));
    EXPECT_EQ(Membership(*Shared), "owner Local:1; members Local:1");
    EXPECT_TRUE(Alone->Members.IsEmpty());

    // The lobby that closed is gone; the user acts on no lobby until it logs in
    // again.
    EXPECT_EQ(Leave(User1, Alone->LobbyId), RequestFailure());
    EXPECT_EQ(Join(User2, Shared->LobbyId), InvalidUser());
    std::string Error;
    EXPECT_FALSE(Create(User2, {}, &Error));
    EXPECT_EQ(Error, InvalidUser());
    EXPECT_EQ(Trace.Take(), std::vector<std::string>{});
    ASSERT_EQ(Login(1, "second-player", "second-password"), "ok");
    EXPECT_EQ(Join(User2, Shared->LobbyId), "ok");
    EXPECT_EQ(Trace.Take(), std::vector<std::string>{"MemberJoined lobby 1: Local:2"});
}
} // namespace
