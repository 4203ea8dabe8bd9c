// The six default components end to end through the console: every command's
// result line, help lines in registration order, lines that do not parse, the
// operations without a command, and a derived component's override.
#include "Online/AuthCommon.h"

#include "Online/OnlineErrorDefinitions.h"
#include "Support/DefaultComponents.h"
#include "Support/LogCapture.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QZ::Online;

// Logs users in as Null:7 and records what the console gave it.
class FRecordingAuth : public FAuthCommon
{
public:
    using FAuthCommon::FAuthCommon;

    // Completes the operation before returning its handle, so the result is already there when the
    // caller receives it.
    TOnlineAsyncOpHandle<FAuthLogin> Login(FAuthLogin::Params&& Params) override
    {
        // Both this copy and the account below must be made before GetOp takes the parameters by
        // move.
        Logins.push_back(Params);
        auto Account = MakeShared<FAccountInfo>(FAccountInfo{
            Params.PlatformUserId, FAccountIdHandle(EOnlineServices::Null, 7), ELoginStatus::LoggedIn});
        TSharedRef<TOnlineAsyncOp<FAuthLogin>> Operation = GetOp<FAuthLogin>(std::move(Params));
        Operation->SetResult(FAuthLogin::Result{Account});
        return Operation->GetHandle();
    }

    // Succeeds with a fixed token, whatever the parameters. TokensNeverReachTheLog needs a real
    // success here, since the default component answers with an error that holds no token.
    TOnlineResult<FAuthGetAuthToken> GetAuthToken(FAuthGetAuthToken::Params&&) override
    {
        return TOnlineResult<FAuthGetAuthToken>(FAuthGetAuthToken::Result{FString(TEXT("s3cr3t-token"))});
    }

    std::vector<FAuthLogin::Params> Logins;
};

std::vector<std::string> Utf8(const std::vector<FString>& Lines)
{
    std::vector<std::string> Texts;
    for (const FString& Line : Lines)
    {
        Texts.push_back(Line.ToUtf8());
    }
    return Texts;
}

// The exact text that the default components' unimplemented operations leave behind "result: ".
constexpr const char* NotImplementedText = "Error [0x100000010000000E]: not_implemented";

// A complete service object with all default components, the auth component chosen by the template
// argument, plus captures of the log and the console. The components are added through the
// callback and Init follows before any command runs.
template <typename AuthType>
class TConsoleFixture
{
public:
    TConsoleFixture()
    {
        // Done in the body and not in a member initializer: Auth is declared after Services, so
        // its own nullptr initializer would otherwise overwrite the pointer set here.
        Services = QzTest::FTestServices::Make(TEXT("Test"), [this](QzTest::FTestServices& S)
                                               { Auth = &QzTest::AddDefaultComponents<AuthType>(S); });
        Services->Init();
    }
    ~TConsoleFixture()
    {
        // The verbosity belongs to the global log category, so a test that lowers it would silence
        // the result lines of later tests without this reset.
        LogOnlineServices.ResetVerbosity();
        Services->Destroy();
    }

    // Runs "OnlineServices Index=<this object> <Rest>".
    bool Run(const char* Rest)
    {
        // The index directs the line to this fixture's services, even if other instances exist.
        // The returned value is true when a command ran, and false for help, unknown names and
        // lines that do not parse.
        const FString Line = FString::Printf(TEXT("OnlineServices Index=%u %s"), Services->GetInstanceIndex(),
                                             *FString::FromUtf8(Rest));
        return Services->Exec(nullptr, *Line, Console);
    }
    std::vector<std::string> ResultLines() const { return Utf8(Log.GetTexts(TEXT("LogOnlineServices"))); }
    // Empties both captures but not what a recording component has collected.
    void Clear()
    {
        Log.Clear();
        Console.Lines.clear();
    }

    TSharedPtr<QzTest::FTestServices> Services;
    // Points to the component added to Services and does not own it.
    AuthType* Auth = nullptr;
    QzTest::FLogCapture Log;
    QzTest::FConsoleCapture Console;
};

TEST(DefaultComponentsConsoleTest, EveryCommandLogsItsResultLine)
{
    TConsoleFixture<FAuthCommon> Fixture;
    struct FCase
    {
        const char* Line;
        std::string ResultLine;
    };
    const std::string NotImplemented = NotImplementedText;
    // The login line has four tokens for five fields, because the credentials token takes none
    // from the console. Connectivity is the one default component here that answers with a value,
    // Connected, whatever service name it is given.
    const FCase Cases[] = {
        {"Auth Login 0 Password user openid,profile", "Login result: " + NotImplemented},
        {"Auth Logout Null:1", "Logout result: " + NotImplemented},
        {"Auth GenerateAuthToken Null:1 Bearer a,b", "GenerateAuthToken result: " + NotImplemented},
        {"Auth GetAuthToken Local:2 Bearer a", "GetAuthToken result: " + NotImplemented},
        {"Auth GenerateAuthCode Null:1 Exchange a", "GenerateAuthCode result: " + NotImplemented},
        {"Auth GetAccountByPlatformUserId 0", "GetAccountByPlatformUserId result: " + NotImplemented},
        {"Auth GetAccountByAccountId Null:1", "GetAccountByAccountId result: " + NotImplemented},
        {"Connectivity GetConnectionStatus AnyService", "GetConnectionStatus result: { Status: Connected }"},
        {"ExternalUI ShowFriendsUI Null:1", "ShowFriendsUI result: " + NotImplemented},
        {"Friends QueryFriends Null:1", "QueryFriends result: " + NotImplemented},
        {"Friends GetFriends Null:1", "GetFriends result: " + NotImplemented},
        {"Permission QueryUserPrivilege Null:1 PlayOnline", "QueryUserPrivilege result: " + NotImplemented},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Line);
        // The comparison below is with the complete list of lines, so output of the previous row
        // would fail this one.
        Fixture.Clear();
        EXPECT_TRUE(Fixture.Run(Case.Line));
        EXPECT_EQ(Fixture.ResultLines(), std::vector<std::string>{Case.ResultLine});
        EXPECT_TRUE(Fixture.Console.Lines.empty());
        // Looks at the captured lines of all categories, not just the result line.
        for (const QzTest::FCapturedLine& Line : Fixture.Log.GetLines())
        {
            EXPECT_EQ(Line.Verbosity, ELogLevel::Log);
        }
    }
}

TEST(DefaultComponentsConsoleTest, HelpListsEachComponentsCommandsInRegistrationOrder)
{
    TConsoleFixture<FAuthCommon> Fixture;
    struct FCase
    {
        const char* Component;
        std::vector<std::string> Lines;
    };
    // An empty list means that the component has no commands, so its help prints nothing. The
    // credentials token is listed for Login although it reads no token.
    const FCase Cases[] = {
        {"Auth",
         {"Login PlatformUserId CredentialsType CredentialsId CredentialsToken Scopes", "Logout LocalUserId",
          "GenerateAuthToken LocalUserId Type Scopes", "GetAuthToken LocalUserId Type Scopes",
          "GenerateAuthCode LocalUserId Type Scopes", "GetAccountByPlatformUserId PlatformUserId",
          "GetAccountByAccountId LocalUserId"}},
        {"Connectivity", {"GetConnectionStatus ServiceName"}},
        {"ExternalUI", {"ShowFriendsUI LocalUserId"}},
        {"Friends", {"QueryFriends LocalUserId", "GetFriends LocalUserId"}},
        {"Presence", {}},
        {"Permission", {"QueryUserPrivilege LocalUserId Privilege"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Component);
        Fixture.Clear();
        // Help goes to the console and not to the log, and it reports false although it printed
        // its lines.
        EXPECT_FALSE(Fixture.Run((std::string(Case.Component) + " HELP").c_str()));
        EXPECT_EQ(Utf8(Fixture.Console.Lines), Case.Lines);
        EXPECT_TRUE(Fixture.ResultLines().empty());
    }
}

TEST(DefaultComponentsConsoleTest, OperationsWithoutACommandAndUnknownNamesAnswerNothing)
{
    TConsoleFixture<FAuthCommon> Fixture;
    // "Privileges" is no component name on the console; the commands of that component are under
    // "Permission". A component name alone runs nothing either.
    const char* const Lines[] = {
        "ExternalUI ShowLoginUI 0",
        "Friends AddFriend Null:1 Null:2",
        "Presence QueryPresence Null:1 Null:2",
        "Presence GetPresence Null:1 Null:2",
        "Presence UpdatePresence Null:1",
        "Privileges QueryUserPrivilege Null:1 Play",
        "Auth",
    };
    for (const char* Line : Lines)
    {
        SCOPED_TRACE(Line);
        Fixture.Clear();
        EXPECT_FALSE(Fixture.Run(Line));
        EXPECT_TRUE(Fixture.ResultLines().empty());
        // An unknown command stays silent, unlike a known one with bad parameters, which prints a
        // failure line.
        EXPECT_TRUE(Fixture.Console.Lines.empty());
    }
}

TEST(DefaultComponentsConsoleTest, TheCommandRunsTheDerivedComponentsOverride)
{
    TConsoleFixture<FRecordingAuth> Fixture;
    // "openid,profile" is the fourth token and fills the scopes; the word behind it is left unread
    // and does not stop the command.
    EXPECT_TRUE(Fixture.Run("Auth Login 1 Password user openid,profile ignored"));
    ASSERT_EQ(Fixture.Auth->Logins.size(), 1u);
    const FAuthLogin::Params& Login = Fixture.Auth->Logins[0];
    EXPECT_EQ(Login.PlatformUserId.GetInternalId(), 1);
    EXPECT_EQ(Login.CredentialsType.ToUtf8(), "Password");
    EXPECT_EQ(Login.CredentialsId.ToUtf8(), "user");
    // Index 0 is the string alternative; std::get below would throw for any other.
    ASSERT_EQ(Login.CredentialsToken.index(), 0u);
    EXPECT_TRUE(std::get<FString>(Login.CredentialsToken).IsEmpty());
    EXPECT_EQ(Utf8(std::vector<FString>(Login.Scopes.begin(), Login.Scopes.end())),
              (std::vector<std::string>{"openid", "profile"}));
    EXPECT_EQ(
        Fixture.ResultLines(),
        std::vector<std::string>{
            "Login result: { AccountInfo: { PlatformUserId: 1, UserId: Null:7, LoginStatus: LoggedIn } }"});
}

// The platform user token is a 32-bit decimal taken as a signed local user
// index: beyond 32 bits it reads as 4294967295, index -1, which has no platform
// user. It must never wrap to a real user such as user 0.
TEST(DefaultComponentsConsoleTest, PlatformUserTokensBeyond32BitsGiveNoPlatformUser)
{
    struct FCase
    {
        const char* Token;
        int32 InternalId;
    };
    // 2147483647 is the largest index that survives. 2147483648 would be -2147483648 as a signed
    // number, yet it gives -1 like the other negative indexes.
    const FCase Cases[] = {
        {"4294967296", -1},  {"4294967297", -1},         {"18446744073709551616", -1},
        {"99999999999", -1}, {"4294967295", -1},         {"-1", -1},
        {"2147483648", -1},  {"2147483647", 2147483647}, {"3", 3},
    };
    TConsoleFixture<FRecordingAuth> Fixture;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Token);
        Fixture.Clear();
        // One fixture serves all rows and Clear does not empty this list, so the size check below
        // needs it emptied here.
        Fixture.Auth->Logins.clear();
        // The command runs even without a valid platform user; rejecting index -1 is left to the
        // component.
        EXPECT_TRUE(Fixture.Run((std::string("Auth Login ") + Case.Token + " Password user openid").c_str()));
        ASSERT_EQ(Fixture.Auth->Logins.size(), 1u);
        EXPECT_EQ(Fixture.Auth->Logins[0].PlatformUserId.GetInternalId(), Case.InternalId);
        EXPECT_EQ(Fixture.ResultLines(),
                  std::vector<std::string>{
                      "Login result: { AccountInfo: { PlatformUserId: " + std::to_string(Case.InternalId) +
                      ", UserId: Null:7, LoginStatus: LoggedIn } }"});
    }
}

TEST(DefaultComponentsConsoleTest, TokensNeverReachTheLog)
{
    TConsoleFixture<FRecordingAuth> Fixture;
    EXPECT_TRUE(Fixture.Run("Auth GetAuthToken Null:7 Bearer openid"));
    EXPECT_EQ(Fixture.ResultLines(), std::vector<std::string>{"GetAuthToken result: { Token: <redacted> }"});
    // Searches for part of the token, so that a shortened form in the log would be found as well.
    EXPECT_FALSE(Fixture.Log.Contains(TEXT("s3cr3t")));
}

TEST(DefaultComponentsConsoleTest, ALineThatDoesNotParseRunsNothing)
{
    TConsoleFixture<FRecordingAuth> Fixture;
    // The first field is bad; the later ones still parse.
    EXPECT_FALSE(Fixture.Run("Auth Login"));
    // With the credentials token taking nothing, three tokens leave the scopes without one, and a
    // single missing field is enough to stop the command.
    EXPECT_FALSE(Fixture.Run("Auth Login 0 Password user"));
    // "Nobody" is no known kind of account, so the first field fails although the privilege is
    // valid.
    EXPECT_FALSE(Fixture.Run("Permission QueryUserPrivilege Nobody:1 PlayOnline"));
    EXPECT_TRUE(Fixture.Auth->Logins.empty());
    EXPECT_TRUE(Fixture.ResultLines().empty());
    // The fixture is not cleared between the lines, so the three failures add up to three
    // messages, one each.
    EXPECT_EQ(Utf8(Fixture.Console.Lines), std::vector<std::string>(3, "Failed to parse params"));
}

TEST(DefaultComponentsConsoleTest, BelowLogVerbosityCommandsRunAndLogNothing)
{
    TConsoleFixture<FRecordingAuth> Fixture;
    // Result lines are written at Log level, which is more detailed than Display, so the category
    // now drops them.
    LogOnlineServices.SetVerbosity(ELogLevel::Display);
    EXPECT_TRUE(Fixture.Run("Auth Login 0 Password user a"));
    EXPECT_TRUE(Fixture.Run("Auth Logout Null:1"));
    EXPECT_TRUE(Fixture.Run("Connectivity GetConnectionStatus x"));
    // The recorded login shows that the command itself still ran and that only its output was
    // suppressed.
    EXPECT_EQ(Fixture.Auth->Logins.size(), 1u);
    EXPECT_TRUE(Fixture.ResultLines().empty());
    EXPECT_TRUE(Fixture.Console.Lines.empty());
}
} // namespace
