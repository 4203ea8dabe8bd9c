// The example back end answers as its headers say: logins of the settings'
// accounts only, queued to the next frame; exactly Errors::Unknown() for a
// platform user without an account; a new lobby announced by exactly
// OnLobbyJoined, then OnLobbyMemberJoined; an invitation raised at the next
// frame, after its invite completed; and the documented error of each refused
// lobby call.
#include "ExampleAuth.h"
#include "ExampleLobbies.h"
#include "ExampleServices.h"

#include "Core/Config.h"
#include "Core/Frame.h"
#include "Online/LobbyEventCapture.h"
#include "Online/OnlineErrorDefinitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace
{
using namespace QZ::Online;
using QzExample::FExampleAuth;
using QzExample::FExampleLobbies;
using QzExample::FExampleServices;

// Results are compared as text, so a failed expectation prints the errors themselves, and one "ok"
// stands for any success whatever its value.
template <typename Op>
std::string Describe(const TOnlineResult<Op>& Result)
{
    return Result.IsError() ? Result.GetErrorValue().ToLogString(true).ToUtf8() : "ok";
}

std::string Describe(const FOnlineError& Error)
{
    return Error.ToLogString(true).ToUtf8();
}

// What an operation's handle gets, shared with its callback.
template <typename Op>
struct TAnswer
{
    std::optional<TOnlineResult<Op>> Result;
};

// The callback and the caller share the answer, so it works whether the operation completes inside
// OnComplete or frames later. Result stays empty until then, which is how the tests tell a pending
// operation from a finished one.
template <typename Op>
std::shared_ptr<TAnswer<Op>> Observe(TOnlineAsyncOpHandle<Op> Handle)
{
    const std::shared_ptr<TAnswer<Op>> Answer = std::make_shared<TAnswer<Op>>();
    Handle.OnComplete([Answer](const TOnlineResult<Op>& Result) { Answer->Result = Result; });
    return Answer;
}

// The result an operation's handle got at once, or "not complete".
template <typename Op>
std::string DescribeNow(TOnlineAsyncOpHandle<Op> Handle)
{
    const std::shared_ptr<TAnswer<Op>> Answer = Observe(std::move(Handle));
    return Answer->Result ? Describe(*Answer->Result) : "not complete";
}

// Fits any parameter type that has LocalUserId and LobbyId. Other fields keep their defaults, and
// callers fill in what they need.
template <typename ParamsType>
ParamsType UserAndLobby(FAccountIdHandle User, FLobbyIdHandle Lobby)
{
    ParamsType Params;
    Params.LocalUserId = User;
    Params.LobbyId = Lobby;
    return Params;
}

// A call of one lobby operation with Params, described by what its handle got
// at once.
template <typename Op>
std::function<std::string(FExampleLobbies&)>
Call(TOnlineAsyncOpHandle<Op> (FExampleLobbies::*Operation)(typename Op::Params&&),
     typename Op::Params Params)
{
    // Nothing is called yet. The parameters are stored in the function, and the component is
    // supplied when the function runs.
    return [Operation, Params](FExampleLobbies& Component)
    {
        // The operation takes its parameters by rvalue, while the stored ones are const inside
        // this lambda, so each call moves from a fresh copy.
        typename Op::Params Copy = Params;
        return DescribeNow((Component.*Operation)(std::move(Copy)));
    };
}

// Gives each test a freshly started set of services and the two components under test. Login and
// MakeLobby bring them to a known state through the public calls.
class ExampleBackEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are loaded before the services start, so the accounts that the tests log in
        // are already configured.
        GEngineIni = FString::FromUtf8(QZ_EXAMPLE_SETTINGS);
        ASSERT_TRUE(GConfig->Reload(GEngineIni));
        Services = MakeShared<FExampleServices>();
        Services->Init();
        Auth = Services->Get<FExampleAuth>();
        Lobbies = Services->Get<FExampleLobbies>();
        // The tests use both components without checking them, and a fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(Auth && Lobbies);
    }
    void TearDown() override { Services->Destroy(); }

    // Logs the account in as platform user User and runs the frame it takes.
    std::string Login(int32 User, const TCHAR* Id, const TCHAR* Token, FAccountIdHandle* OutAccount = nullptr)
    {
        FAuthLogin::Params Params;
        Params.PlatformUserId = FGenericPlatformMisc::GetPlatformUserForUserIndex(User);
        Params.CredentialsType = FString(TEXT("password"));
        Params.CredentialsId = FString(Id);
        Params.CredentialsToken = FString(Token);
        // The handle is observed before any frame runs, so an answer that came too early would
        // show up in the next check.
        const auto Answer = Observe(Auth->Login(std::move(Params)));
        EXPECT_FALSE(Answer->Result) << "a login completes from the queue, at the next tick";
        RunCoreFrame(0.1f);
        // A login that is still pending after its one frame is reported as text, because reading
        // the empty result below would be invalid.
        if (!Answer->Result)
        {
            return "not complete";
        }
        // OutAccount is written only on success, so after a refused login the caller's handle
        // keeps its old value.
        if (OutAccount && Answer->Result->IsOk())
        {
            *OutAccount = Answer->Result->GetOkValue().AccountInfo->UserId;
        }
        return Describe(*Answer->Result);
    }

    // Two logged-in users and a lobby that User1 created.
    void MakeLobby()
    {
        // A failed ASSERT here leaves only this helper, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(Login(0, TEXT("first-player"), TEXT("first-password"), &User1), "ok");
        ASSERT_EQ(Login(1, TEXT("second-player"), TEXT("second-password"), &User2), "ok");
        FCreateLobby::Params Params;
        Params.LocalUserId = User1;
        // Two places leave exactly one for User2, who is logged in but does not join here.
        Params.MaxMembers = 2;
        Params.JoinPolicy = ELobbyJoinPolicy::Public;
        Params.LocalUsers.Add(FLobbyLocalUser{User1, {}});
        const auto Answer = Observe(Lobbies->CreateLobby(std::move(Params)));
        // No frame has run since the call, so this also requires that creating a lobby completes
        // at once.
        ASSERT_TRUE(Answer->Result && Answer->Result->IsOk());
        LobbyId = Answer->Result->GetOkValue().Lobby->LobbyId;
    }

    // Owned here and shut down in TearDown. Auth and Lobbies are plain pointers to its components
    // and are fetched again for every test.
    TSharedPtr<FExampleServices> Services;
    FExampleAuth* Auth = nullptr;
    FExampleLobbies* Lobbies = nullptr;
    // The user and lobby handles stay at their defaults until MakeLobby fills them, so a test must
    // call it before using them.
    FAccountIdHandle User1;
    FAccountIdHandle User2;
    FLobbyIdHandle LobbyId;
};

TEST_F(ExampleBackEndTest, LogsInTheSettingsAccountsOnceEach)
{
    int32 StatusChanges = 0;
    FOnlineEventSubscription Subscription =
        Auth->OnLoginStatusChanged().Add([&StatusChanges](const FLoginStatusChanged&) { ++StatusChanges; });
    const std::string InvalidUser = Describe(Errors::InvalidUser());
    struct FCase
    {
        int32 User;
        const TCHAR* Id;
        const TCHAR* Token;
        std::string Expected;
    };
    // The rows are one session and depend on their order. Rows five and six use correct
    // credentials and are refused only because the fourth row has already paired user 0 with the
    // first account.
    const FCase Cases[] = {
        {0, TEXT("first-player"), TEXT("wrong"), InvalidUser},
        {0, TEXT("nobody"), TEXT("first-password"), InvalidUser},
        {-1, TEXT("first-player"), TEXT("first-password"), InvalidUser},
        {0, TEXT("first-player"), TEXT("first-password"), "ok"},
        // One platform user per account, one account per platform user.
        {1, TEXT("first-player"), TEXT("first-password"), InvalidUser},
        {0, TEXT("second-player"), TEXT("second-password"), InvalidUser},
        {1, TEXT("second-player"), TEXT("second-password"), "ok"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Id).ToUtf8() + " as user " + std::to_string(Case.User));
        EXPECT_EQ(Login(Case.User, Case.Id, Case.Token), Case.Expected);
    }
    // Two of the seven logins succeed, so the refused ones must not raise a status change.
    EXPECT_EQ(StatusChanges, 2);
}

TEST_F(ExampleBackEndTest, AnswersUnknownForAPlatformUserWithoutAnAccount)
{
    FAccountIdHandle Account;
    ASSERT_EQ(Login(0, TEXT("first-player"), TEXT("first-password"), &Account), "ok");
    // The lookup returns its result directly, without a handle, so there is nothing to wait for.
    const auto Lookup = [this](int32 User)
    {
        FAuthGetAccountByPlatformUserId::Params Params;
        Params.PlatformUserId = FGenericPlatformMisc::GetPlatformUserForUserIndex(User);
        return Describe(Auth->GetAccountByPlatformUserId(std::move(Params)));
    };
    const auto Logout = [this](FAccountIdHandle LocalUserId)
    {
        FAuthLogout::Params Params;
        Params.LocalUserId = LocalUserId;
        // DescribeNow runs no frame, so a logout that finished later would come back as "not
        // complete" and fail the comparison.
        return DescribeNow(Auth->Logout(std::move(Params)));
    };

    EXPECT_EQ(Lookup(0), "ok");
    EXPECT_EQ(Lookup(1), Describe(Errors::Unknown()));
    EXPECT_EQ(Logout(Account), "ok");
    // The same lookup succeeded a moment ago, so logging out has to remove the pairing of platform
    // user and account.
    EXPECT_EQ(Lookup(0), Describe(Errors::Unknown()));
    // The handle outlives the login it came from, and using it again is refused as an invalid
    // user.
    EXPECT_EQ(Logout(Account), Describe(Errors::InvalidUser()));
}

TEST_F(ExampleBackEndTest, CreatingALobbyRaisesJoinedThenMemberJoinedOnly)
{
    // Capturing starts before the lobby is made, so that the events of its creation are recorded.
    FLobbyEventCapture Capture(Lobbies->GetLobbyEvents());
    ASSERT_NO_FATAL_FAILURE(MakeLobby());

    // The total covers events of every captured kind, so together with the two counts below it
    // rules out any further event.
    EXPECT_EQ(Capture.NumEventsCaptured, 2);
    ASSERT_EQ(Capture.LobbyJoined.Num(), 1);
    ASSERT_EQ(Capture.LobbyMemberJoined.Num(), 1);
    // The two events sit in separate arrays, and EventIndex is what gives their order relative to
    // each other.
    EXPECT_LT(Capture.LobbyJoined[0].EventIndex, Capture.LobbyMemberJoined[0].EventIndex);
    EXPECT_EQ(Capture.LobbyMemberJoined[0].Event.Member->AccountId, User1);
    const FLobby& Lobby = *Capture.LobbyJoined[0].Event.Lobby;
    EXPECT_EQ(Lobby.OwnerAccountId, User1);
    EXPECT_EQ(Lobby.MaxMembers, 2);
    // Only the creator is in the lobby, although a second user is logged in and MaxMembers is 2.
    EXPECT_EQ(Lobby.Members.Num(), 1);
}

TEST_F(ExampleBackEndTest, RaisesAnInvitationAtTheNextFrameAfterTheInviteCompleted)
{
    ASSERT_NO_FATAL_FAILURE(MakeLobby());
    // Created after MakeLobby, so the events of the lobby's creation do not enter the counts
    // below.
    FLobbyEventCapture Capture(Lobbies->GetLobbyEvents());
    FInviteLobbyMember::Params Params;
    Params.LocalUserId = User1;
    Params.LobbyId = LobbyId;
    Params.TargetUserId = User2;
    const auto Answer = Observe(Lobbies->InviteLobbyMember(std::move(Params)));
    ASSERT_TRUE(Answer->Result && Answer->Result->IsOk());
    // The invite has completed by now, yet its event is still to come. A caller therefore sees its
    // own answer before the invitation is announced.
    EXPECT_EQ(Capture.NumEventsCaptured, 0);

    RunCoreFrame(0.1f);
    ASSERT_EQ(Capture.LobbyInvitationAdded.Num(), 1);
    // The event is addressed to the invited user and not to User1, who sent the invite.
    EXPECT_EQ(Capture.LobbyInvitationAdded[0].Event.LocalAccountId, User2);
    EXPECT_EQ(Capture.LobbyInvitationAdded[0].Event.Lobby->LobbyId, LobbyId);
    // A second frame shows that the invitation is raised once and not repeated.
    RunCoreFrame(0.1f);
    EXPECT_EQ(Capture.NumEventsCaptured, 1);
}

TEST_F(ExampleBackEndTest, RefusesLobbyCallsWithTheirDocumentedErrors)
{
    ASSERT_NO_FATAL_FAILURE(MakeLobby());
    // A handle of the right service whose id belongs to no lobby in this test, so the refusal
    // concerns the lobby and not the service.
    const FLobbyIdHandle NoLobby(EOnlineServices::Local, 999);
    const std::string RequestFailure = Describe(Errors::RequestFailure());
    const std::string InvalidUser = Describe(Errors::InvalidUser());
    struct FCase
    {
        const char* Name;
        // Holds the call without making it, so building the table leaves the lobby unchanged.
        std::function<std::string(FExampleLobbies&)> Call;
        std::string Expected;
    };
    // The lambda reads LobbyId when it is called, which is safe here because MakeLobby has already
    // set it.
    const auto Invite = [this](FAccountIdHandle User, FAccountIdHandle Target)
    {
        FInviteLobbyMember::Params Params = UserAndLobby<FInviteLobbyMember::Params>(User, LobbyId);
        Params.TargetUserId = Target;
        return Params;
    };
    const auto ChangeAttributes = [this](FAccountIdHandle User)
    {
        FModifyLobbyAttributes::Params Params = UserAndLobby<FModifyLobbyAttributes::Params>(User, LobbyId);
        // Both attribute rows send this same change, so the caller's identity is all that
        // separates the refusal from the success.
        Params.MutatedAttributes.Add(FName(TEXT("key")), FLobbyVariant(TEXT("value")));
        return Params;
    };
    // The comparison kind alone has to cause the refusal, so the filter's value is left empty.
    FFindLobbies::Params FindGreater;
    FindGreater.Filters.Add(
        FLobbySearchFilter{FName(TEXT("key")), ELobbyComparison::Greater, FLobbyVariant()});
    using FJoin = FJoinLobby::Params;
    using FLeave = FLeaveLobby::Params;
    using FChangeMember = FModifyLobbyMemberAttributes::Params;

    // In order: User2 is not a member until the join near the end.
    const FCase Cases[] = {
        {"join a lobby that does not exist",
         Call(&FExampleLobbies::JoinLobby, UserAndLobby<FJoin>(User2, NoLobby)), RequestFailure},
        {"leave a lobby that does not exist",
         Call(&FExampleLobbies::LeaveLobby, UserAndLobby<FLeave>(User1, NoLobby)), RequestFailure},
        {"leave as a non-member", Call(&FExampleLobbies::LeaveLobby, UserAndLobby<FLeave>(User2, LobbyId)),
         InvalidUser},
        {"change a non-member's attributes",
         Call(&FExampleLobbies::ModifyLobbyMemberAttributes, UserAndLobby<FChangeMember>(User2, LobbyId)),
         InvalidUser},
        {"invite as a non-member", Call(&FExampleLobbies::InviteLobbyMember, Invite(User2, User1)),
         InvalidUser},
        {"invite a member", Call(&FExampleLobbies::InviteLobbyMember, Invite(User1, User1)), InvalidUser},
        {"join as a member", Call(&FExampleLobbies::JoinLobby, UserAndLobby<FJoin>(User1, LobbyId)),
         InvalidUser},
        {"compare with Greater", Call(&FExampleLobbies::FindLobbies, FindGreater),
         Describe(Errors::NotImplemented())},
        {"join", Call(&FExampleLobbies::JoinLobby, UserAndLobby<FJoin>(User2, LobbyId)), "ok"},
        {"change the lobby's attributes as a member that does not own it",
         Call(&FExampleLobbies::ModifyLobbyAttributes, ChangeAttributes(User2)), InvalidUser},
        {"change the lobby's attributes as its owner",
         Call(&FExampleLobbies::ModifyLobbyAttributes, ChangeAttributes(User1)), "ok"},
    };
    // The operations run here, one after another on the same lobby. Once the "join" row has made
    // User2 a member, the next row is refused for not owning the lobby, where earlier it would
    // have been refused for not being in it. Both refusals give the same error, so moving that row
    // up would still pass but test something else.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Case.Call(*Lobbies), Case.Expected);
    }
}
} // namespace
