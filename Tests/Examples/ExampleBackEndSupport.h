// Helpers of the example back end's suites: results as comparable text, a
// fixture with a running example service object and its two components, calls
// as a game makes them through the interfaces, and the lobby events in the
// order they were raised.
#pragma once

#include "ExampleAuth.h"
#include "ExampleLobbies.h"
#include "ExampleServices.h"

#include "Core/Config.h"
#include "Core/Frame.h"
#include "Online/Auth.h"
#include "Online/Lobbies.h"
#include "Online/OnlineErrorDefinitions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QzExampleTest
{
using namespace QZ::Online;
using QzExample::FExampleAuth;
using QzExample::FExampleLobbies;
using QzExample::FExampleServices;

template <typename Op>
std::string Describe(const TOnlineResult<Op>& Result)
{
    return Result.IsError() ? Result.GetErrorValue().ToLogString(true).ToUtf8() : "ok";
}

inline std::string Describe(const FOnlineError& Error)
{
    return Error.ToLogString(true).ToUtf8();
}

inline const std::string& InvalidUser()
{
    static const std::string Text = Describe(Errors::InvalidUser());
    return Text;
}

inline const std::string& RequestFailure()
{
    static const std::string Text = Describe(Errors::RequestFailure());
    return Text;
}

inline std::string Id(FAccountIdHandle AccountId)
{
    return ToLogString(AccountId).ToUtf8();
}

// What an operation's handle gets, shared with its callback.
template <typename Op>
struct TAnswer
{
    std::optional<TOnlineResult<Op>> Result;
};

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

template <typename ParamsType>
ParamsType UserAndLobby(FAccountIdHandle User, FLobbyIdHandle Lobby)
{
    ParamsType Params;
    Params.LocalUserId = User;
    Params.LobbyId = Lobby;
    return Params;
}

// A call of one lobby operation with Params, through the interface, described
// by what its handle got at once.
template <typename Op>
std::function<std::string(ILobbies&)>
Call(TOnlineAsyncOpHandle<Op> (ILobbies::*Operation)(typename Op::Params&&), typename Op::Params Params)
{
    return [Operation, Params](ILobbies& Component)
    {
        typename Op::Params Copy = Params;
        return DescribeNow((Component.*Operation)(std::move(Copy)));
    };
}

// Every lobby event raised through a lobby component while the trace lives, in
// the order raised, as "<event> lobby <n>: <member or leader> <detail>".
class FLobbyEventTrace
{
public:
    explicit FLobbyEventTrace(ILobbies& Lobbies)
    {
        Add(Lobbies.OnLobbyJoined(),
            [](const FLobbyJoined& Event) { return Line("Joined", *Event.Lobby, ""); });
        Add(Lobbies.OnLobbyLeft(), [](const FLobbyLeft& Event) { return Line("Left", *Event.Lobby, ""); });
        Add(Lobbies.OnLobbyMemberJoined(), [](const FLobbyMemberJoined& Event)
            { return Line("MemberJoined", *Event.Lobby, Id(Event.Member->AccountId)); });
        Add(Lobbies.OnLobbyMemberLeft(),
            [](const FLobbyMemberLeft& Event)
            {
                return Line("MemberLeft", *Event.Lobby,
                            Id(Event.Member->AccountId) + " " + LexToString(Event.Reason).ToUtf8());
            });
        Add(Lobbies.OnLobbyLeaderChanged(), [](const FLobbyLeaderChanged& Event)
            { return Line("LeaderChanged", *Event.Lobby, Id(Event.Leader->AccountId)); });
        Add(Lobbies.OnLobbySchemaChanged(),
            [](const FLobbySchemaChanged& Event) { return Line("SchemaChanged", *Event.Lobby, ""); });
        Add(Lobbies.OnLobbyAttributesChanged(),
            [](const FLobbyAttributesChanged& Event) { return Line("AttributesChanged", *Event.Lobby, ""); });
        Add(Lobbies.OnLobbyMemberAttributesChanged(), [](const FLobbyMemberAttributesChanged& Event)
            { return Line("MemberAttributesChanged", *Event.Lobby, Id(Event.Member->AccountId)); });
        Add(Lobbies.OnLobbyInvitationAdded(), [](const FLobbyInvitationAdded& Event)
            { return Line("InvitationAdded", *Event.Lobby, Id(Event.LocalAccountId)); });
        Add(Lobbies.OnLobbyInvitationRemoved(), [](const FLobbyInvitationRemoved& Event)
            { return Line("InvitationRemoved", *Event.Lobby, Id(Event.LocalAccountId)); });
    }

    // The events traced since the last call.
    std::vector<std::string> Take() { return std::exchange(*Lines, {}); }

private:
    static std::string Line(const char* Event, const FLobby& Lobby, const std::string& Detail)
    {
        return std::string(Event) + " lobby " + std::to_string(Lobby.LobbyId.GetHandle()) +
               (Detail.empty() ? "" : ": " + Detail);
    }

    template <typename EventType, typename FormatType>
    void Add(EventType Event, FormatType Format)
    {
        Subscriptions.push_back(
            Event.Add([Lines = Lines, Format](const auto& Payload) { Lines->push_back(Format(Payload)); }));
    }

    std::shared_ptr<std::vector<std::string>> Lines = std::make_shared<std::vector<std::string>>();
    std::vector<FOnlineEventSubscription> Subscriptions;
};

// A running example service object with the example's settings, reached as a
// game reaches it: through GetAuthInterface and GetLobbiesInterface.
class FExampleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GEngineIni = FString::FromUtf8(QZ_EXAMPLE_SETTINGS);
        ASSERT_TRUE(GConfig->Reload(GEngineIni));
        Services = MakeShared<FExampleServices>();
        Services->Init();
        Auth = Services->GetAuthInterface();
        Lobbies = Services->GetLobbiesInterface();
        ExampleAuth = Services->Get<FExampleAuth>();
        ExampleLobbies = Services->Get<FExampleLobbies>();
        ASSERT_TRUE(Auth && Lobbies && ExampleAuth && ExampleLobbies);
    }
    void TearDown() override { Services->Destroy(); }

    // Replaces the example's accounts with these (name, token) pairs, in this
    // order, and reloads them.
    void LoadAccounts(const std::vector<std::pair<std::string, std::string>>& Accounts)
    {
        std::string Text = "[OnlineServices.Example.Auth]\n";
        for (const auto& [Name, Token] : Accounts)
        {
            Text += "+AccountIds=" + Name + "\n+AccountTokens=" + Token + "\n";
        }
        GConfig->LoadFromString(GEngineIni, FString::FromUtf8(Text));
        ExampleAuth->LoadConfig();
    }

    // Logs the account in as platform user User and runs the frame it takes.
    std::string Login(int32 User, const std::string& Name, const std::string& Token,
                      FAccountIdHandle* OutAccount = nullptr)
    {
        FAuthLogin::Params Params;
        Params.PlatformUserId = FGenericPlatformMisc::GetPlatformUserForUserIndex(User);
        Params.CredentialsType = FString(TEXT("password"));
        Params.CredentialsId = FString::FromUtf8(Name);
        Params.CredentialsToken = FString::FromUtf8(Token);
        const auto Answer = Observe(Auth->Login(std::move(Params)));
        EXPECT_FALSE(Answer->Result) << "a login completes from the queue, at the next tick";
        RunCoreFrame(0.1f);
        if (!Answer->Result)
        {
            return "not complete";
        }
        if (OutAccount && Answer->Result->IsOk())
        {
            *OutAccount = Answer->Result->GetOkValue().AccountInfo->UserId;
        }
        return Describe(*Answer->Result);
    }

    std::string Logout(FAccountIdHandle Account)
    {
        FAuthLogout::Params Params;
        Params.LocalUserId = Account;
        return DescribeNow(Auth->Logout(std::move(Params)));
    }

    // The account platform user User holds, or the error.
    std::string AccountOf(int32 User)
    {
        FAuthGetAccountByPlatformUserId::Params Params;
        Params.PlatformUserId = FGenericPlatformMisc::GetPlatformUserForUserIndex(User);
        const TOnlineResult<FAuthGetAccountByPlatformUserId> Result =
            Auth->GetAccountByPlatformUserId(std::move(Params));
        return Result.IsOk() ? Id(Result.GetOkValue().AccountInfo->UserId) : Describe(Result);
    }

    // Logs both of the example's accounts in, as platform users 0 and 1.
    void LoginBoth()
    {
        ASSERT_EQ(Login(0, "first-player", "first-password", &User1), "ok");
        ASSERT_EQ(Login(1, "second-player", "second-password", &User2), "ok");
    }

    // A public lobby created by Owner, with the other members given; null when
    // the create failed, with its error in OutError.
    TSharedPtr<const FLobby> Create(FAccountIdHandle Owner, const std::vector<FAccountIdHandle>& Others = {},
                                    std::string* OutError = nullptr)
    {
        FCreateLobby::Params Params;
        Params.LocalUserId = Owner;
        Params.MaxMembers = 4;
        Params.JoinPolicy = ELobbyJoinPolicy::Public;
        Params.LocalUsers.Add(FLobbyLocalUser{Owner, {}});
        for (const FAccountIdHandle Other : Others)
        {
            Params.LocalUsers.Add(FLobbyLocalUser{Other, {}});
        }
        const auto Answer = Observe(Lobbies->CreateLobby(std::move(Params)));
        if (!Answer->Result)
        {
            ADD_FAILURE() << "a create completes at once";
            return nullptr;
        }
        if (OutError)
        {
            *OutError = Describe(*Answer->Result);
        }
        return Answer->Result->IsOk() ? TSharedPtr<const FLobby>(Answer->Result->GetOkValue().Lobby)
                                      : nullptr;
    }

    std::string Join(FAccountIdHandle User, FLobbyIdHandle Lobby)
    {
        return DescribeNow(Lobbies->JoinLobby(UserAndLobby<FJoinLobby::Params>(User, Lobby)));
    }

    std::string Leave(FAccountIdHandle User, FLobbyIdHandle Lobby)
    {
        return DescribeNow(Lobbies->LeaveLobby(UserAndLobby<FLeaveLobby::Params>(User, Lobby)));
    }

    std::string Invite(FAccountIdHandle User, FLobbyIdHandle Lobby, FAccountIdHandle Target)
    {
        FInviteLobbyMember::Params Params = UserAndLobby<FInviteLobbyMember::Params>(User, Lobby);
        Params.TargetUserId = Target;
        return DescribeNow(Lobbies->InviteLobbyMember(std::move(Params)));
    }

    std::string ChangeAttributes(FAccountIdHandle User, FLobbyIdHandle Lobby)
    {
        FModifyLobbyAttributes::Params Params = UserAndLobby<FModifyLobbyAttributes::Params>(User, Lobby);
        Params.MutatedAttributes.Add(FName(TEXT("key")), FLobbyVariant(TEXT("value")));
        return DescribeNow(Lobbies->ModifyLobbyAttributes(std::move(Params)));
    }

    // The lobby's owner and members, as "owner <id>; members <id> <id>...".
    static std::string Membership(const FLobby& Lobby)
    {
        std::string Text = "owner " + Id(Lobby.OwnerAccountId) + "; members";
        for (const auto& Member : Lobby.Members)
        {
            Text += " " + Id(Member.Key);
        }
        return Text;
    }

    TSharedPtr<FExampleServices> Services;
    TSharedPtr<IAuth> Auth;
    TSharedPtr<ILobbies> Lobbies;
    FExampleAuth* ExampleAuth = nullptr;
    FExampleLobbies* ExampleLobbies = nullptr;
    FAccountIdHandle User1;
    FAccountIdHandle User2;
};
} // namespace QzExampleTest
