// The lobby component through the console: what the three commands with fields
// read from the line, what the others run with, the help lines and every
// command's result line.
#include "Online/LobbiesCommon.h"

#include "RecordingLobbies.h"
#include "Support/LogCapture.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QZ::Online;

// The lobby operations used here, recorded or not, answer with this error. The result line is
// therefore the same after the command's name.
const std::string NotImplemented = "Error [0x100000010000000E]: not_implemented";

std::vector<std::string> Utf8(const std::vector<FString>& Lines)
{
    std::vector<std::string> Texts;
    for (const FString& Line : Lines)
    {
        Texts.push_back(Line.ToUtf8());
    }
    return Texts;
}

// Builds the handle that the console text "Null:<Number>" is expected to parse to.
FAccountIdHandle Account(uint32 Number)
{
    return FAccountIdHandle(EOnlineServices::Null, Number);
}

// Attributes as "key=text,..." in map order, the values in their text form.
std::string Describe(const FLobbyAttributes& Attributes)
{
    std::string Text;
    // The comma is added only once there is text before it, so mode=ctf and round=3 give
    // "mode=ctf,round=3" and an empty map gives an empty string. The text does not name the type a
    // value holds, so tests that care compare the FLobbyVariant itself.
    for (const auto& Pair : Attributes)
    {
        Text +=
            (Text.empty() ? "" : ",") + Pair.Key.ToString().ToUtf8() + "=" + LexToString(Pair.Value).ToUtf8();
    }
    return Text;
}

// A plain class that tests create as a local, so each test can choose the component: the recording
// one to inspect Params, or FLobbiesCommon itself for help and result lines. Init and Destroy are
// tied to its lifetime, so a test left early by an ASSERT still shuts the services down.
template <typename LobbiesType>
class TConsoleFixture
{
public:
    TConsoleFixture()
    {
        // Runs in the constructor body, when all members are already initialised. The pointer
        // stored by the callback is therefore not overwritten by the member's nullptr initialiser.
        Services = QzTest::FTestServices::Make(TEXT("Test"), [this](QzTest::FTestServices& S)
                                               { Lobbies = &S.AddComponent<LobbiesType>(S); });
        Services->Init();
    }
    // The body runs before any member is destroyed, so the log and console captures are still
    // there during Destroy.
    ~TConsoleFixture() { Services->Destroy(); }

    // Runs "OnlineServices Index=<this object> Lobbies <Rest>".
    bool Run(const char* Rest)
    {
        // Rest is taken as UTF-8 so that tests can assemble lines with std::string.
        const FString Line = FString::Printf(TEXT("OnlineServices Index=%u Lobbies %s"),
                                             Services->GetInstanceIndex(), *FString::FromUtf8(Rest));
        return Services->Exec(nullptr, *Line, Console);
    }
    std::vector<std::string> ResultLines() const { return Utf8(Log.GetTexts(TEXT("LogOnlineServices"))); }
    // Resets only the captured output. Calls and Params recorded by the component stay, so a test
    // that loops must clear Calls itself or compare against an earlier count.
    void Clear()
    {
        Log.Clear();
        Console.Lines.clear();
    }

    TSharedPtr<QzTest::FTestServices> Services;
    LobbiesType* Lobbies = nullptr;
    QzTest::FLogCapture Log;
    QzTest::FConsoleCapture Console;
};

TEST(LobbiesCommonConsoleTest, CreateLobbyReadsAllSevenFieldsIntoTheOverride)
{
    TConsoleFixture<QzLobbyTest::FRecordingLobbies> Fixture;
    // The last field is quoted because it contains spaces. Unquoted, it would be split into
    // several tokens. Inside it the comma separates users, giving account 5 with team=red and
    // account 6 with ready=true.
    EXPECT_TRUE(Fixture.Run(
        "CreateLobby Null:5 Party Ranked 8 Public mode=ctf,round=3 \"Null:5 team=red,Null:6 ready=true\""));

    const std::vector<FCreateLobby::Params>& Calls = Fixture.Lobbies->ParamsOf<FCreateLobby>();
    ASSERT_EQ(Calls.size(), 1u);
    const FCreateLobby::Params& Params = Calls[0];
    EXPECT_EQ(Params.LocalUserId, Account(5));
    EXPECT_EQ(Params.LocalName.ToString().ToUtf8(), "Party");
    EXPECT_EQ(Params.SchemaName.ToString().ToUtf8(), "Ranked");
    EXPECT_EQ(Params.MaxMembers, 8u);
    EXPECT_EQ(Params.JoinPolicy, ELobbyJoinPolicy::Public);
    EXPECT_EQ(Describe(Params.Attributes), "mode=ctf,round=3");
    // Checks the type as well as the text: an unquoted 3 is stored as a 64-bit integer. In the
    // same way, "true" below becomes a bool and not a string.
    EXPECT_EQ(Params.Attributes.FindChecked(FName(TEXT("round"))), FLobbyVariant(int64(3)));
    ASSERT_EQ(Params.LocalUsers.Num(), 2);
    EXPECT_EQ(Params.LocalUsers[0].LocalUserId, Account(5));
    EXPECT_EQ(Describe(Params.LocalUsers[0].Attributes), "team=red");
    EXPECT_EQ(Params.LocalUsers[1].LocalUserId, Account(6));
    EXPECT_EQ(Params.LocalUsers[1].Attributes.FindChecked(FName(TEXT("ready"))), FLobbyVariant(true));

    ASSERT_EQ(Fixture.Lobbies->Calls.size(), 1u);
    // The account from the line is also found as the operation's "LocalUserId" entry, not only in
    // the Params.
    EXPECT_EQ(Fixture.Lobbies->Calls[0].LocalUserIdEntry, TOptional<FAccountIdHandle>(Account(5)));
    EXPECT_EQ(Fixture.ResultLines(), std::vector<std::string>{"CreateLobby result: " + NotImplemented});
}

// MaxMembers is a 32-bit decimal: beyond 32 bits it reads as 4294967295, never
// as the low bits of a wider conversion (4294967296 would give 0).
TEST(LobbiesCommonConsoleTest, MaxMembersBeyond32BitsReadsAsTheLimit)
{
    struct FCase
    {
        const char* Token;
        uint32 Expected;
    };
    // A minus sign negates within 32 bits after the digits are read: -4294967295 wraps to
    // 4294967296 - 4294967295 = 1, and -1 wraps to 4294967295. When the digits alone exceed 32
    // bits, as in -4294967296, the limit is returned and the sign has no effect.
    const FCase Cases[] = {
        {"4294967296", 4294967295u},  {"18446744073709551616", 4294967295u},
        {"-4294967296", 4294967295u}, {"-4294967295", 1u},
        {"-1", 4294967295u},
    };
    TConsoleFixture<QzLobbyTest::FRecordingLobbies> Fixture;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Token);
        Fixture.Clear();
        // One fixture serves all cases and the recorded Params accumulate, so each case must add
        // exactly one to this count.
        const size_t Before = Fixture.Lobbies->ParamsOf<FCreateLobby>().size();
        EXPECT_TRUE(Fixture.Run(
            (std::string("CreateLobby Null:5 Party Ranked ") + Case.Token + " Public k=v \"Null:5 a=b\"")
                .c_str()));
        const std::vector<FCreateLobby::Params>& Calls = Fixture.Lobbies->ParamsOf<FCreateLobby>();
        // Guards back(), which needs a non-empty vector, and makes sure that the entry read is the
        // one from this case.
        ASSERT_EQ(Calls.size(), Before + 1);
        EXPECT_EQ(Calls.back().MaxMembers, Case.Expected);
        EXPECT_EQ(Fixture.ResultLines(), std::vector<std::string>{"CreateLobby result: " + NotImplemented});
    }
}

// The tail would fill fields if these commands read any: an account, a lobby,
// a join policy and a count.
TEST(LobbiesCommonConsoleTest, CommandsWithoutFieldsRunWithStartingValuesWhateverFollows)
{
    TConsoleFixture<QzLobbyTest::FRecordingLobbies> Fixture;
    struct FCase
    {
        const char* Command;
        // The "LocalUserId" entry of the operation made; unset for Params
        // without one and for the synchronous command.
        TOptional<FAccountIdHandle> Entry;
    };
    // FAccountIdHandle() and {} mean different things here. The first is an entry that is present
    // and holds a default handle, the second is no entry at all. Swapping them would fail the
    // comparison, even though neither names an account.
    const FCase Cases[] = {
        {"FindLobbies", FAccountIdHandle()},
        {"RestoreLobbies", {}},
        {"JoinLobby", FAccountIdHandle()},
        {"InviteLobbyMember", FAccountIdHandle()},
        {"DeclineLobbyInvitation", FAccountIdHandle()},
        {"KickLobbyMember", FAccountIdHandle()},
        {"PromoteLobbyMember", FAccountIdHandle()},
        {"ModifyLobbySchema", {}},
        {"ModifyLobbyJoinPolicy", FAccountIdHandle()},
        {"ModifyLobbyAttributes", FAccountIdHandle()},
        {"ModifyLobbyMemberAttributes", FAccountIdHandle()},
        {"GetReceivedInvitations", {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Command);
        Fixture.Clear();
        // Needed for the size check below, since Clear leaves Calls alone. The Params are stored
        // separately and survive this, which lets the checks after the loop read them with at(0).
        Fixture.Lobbies->Calls.clear();
        EXPECT_TRUE(Fixture.Run((std::string(Case.Command) + " Null:3 Null:4 Public 7 k=v").c_str()));
        ASSERT_EQ(Fixture.Lobbies->Calls.size(), 1u);
        EXPECT_EQ(Fixture.Lobbies->Calls[0].Operation, Case.Command);
        EXPECT_EQ(Fixture.Lobbies->Calls[0].LocalUserIdEntry, Case.Entry);
        // An empty console shows that the tail was ignored, not tried and refused as unparsable.
        EXPECT_TRUE(Fixture.Console.Lines.empty());
    }

    const FFindLobbies::Params& Find = Fixture.Lobbies->ParamsOf<FFindLobbies>().at(0);
    // The starting value, not the 7 from the tail. Likewise, the join policy below is InviteOnly
    // although the tail says Public, and the account of GetReceivedInvitations is the default one
    // and not Null:3.
    EXPECT_EQ(Find.MaxResults, 20u);
    EXPECT_EQ(Find.Filters.Num(), 0);
    EXPECT_FALSE(Find.TargetUser.IsSet());
    EXPECT_FALSE(Find.LobbyId.IsSet());
    const FJoinLobby::Params& Join = Fixture.Lobbies->ParamsOf<FJoinLobby>().at(0);
    EXPECT_EQ(Join.LobbyId, FLobbyIdHandle());
    EXPECT_TRUE(Join.LocalName.IsNone());
    EXPECT_EQ(Join.LocalUsers.Num(), 0);
    EXPECT_EQ(Fixture.Lobbies->ParamsOf<FModifyLobbyJoinPolicy>().at(0).JoinPolicy,
              ELobbyJoinPolicy::InviteOnly);
    EXPECT_EQ(Fixture.Lobbies->ParamsOf<FModifyLobbyAttributes>().at(0).MutatedAttributes.Num(), 0);
    EXPECT_EQ(Fixture.Lobbies->ParamsOf<FGetReceivedInvitations>().at(0).LocalUserId, FAccountIdHandle());
}

TEST(LobbiesCommonConsoleTest, LeaveAndJoinedLobbiesReadTheirFields)
{
    TConsoleFixture<QzLobbyTest::FRecordingLobbies> Fixture;
    // The same "Null:<number>" form is read by field type: the first token becomes an account and
    // the second a lobby handle. The surplus word does not make the line fail.
    EXPECT_TRUE(Fixture.Run("LeaveLobby Null:2 Null:9 extra"));
    EXPECT_TRUE(Fixture.Run("GetJoinedLobbies Null:3"));

    ASSERT_EQ(Fixture.Lobbies->ParamsOf<FLeaveLobby>().size(), 1u);
    EXPECT_EQ(Fixture.Lobbies->ParamsOf<FLeaveLobby>()[0].LocalUserId, Account(2));
    EXPECT_EQ(Fixture.Lobbies->ParamsOf<FLeaveLobby>()[0].LobbyId, FLobbyIdHandle(EOnlineServices::Null, 9));
    ASSERT_EQ(Fixture.Lobbies->ParamsOf<FGetJoinedLobbies>().size(), 1u);
    EXPECT_EQ(Fixture.Lobbies->ParamsOf<FGetJoinedLobbies>()[0].LocalUserId, Account(3));
}

TEST(LobbiesCommonConsoleTest, LinesThatDoNotParseRunNothing)
{
    TConsoleFixture<QzLobbyTest::FRecordingLobbies> Fixture;
    // Covers no fields at all, a CreateLobby line that stops before Attributes and LocalUsers, a
    // missing lobby and a lobby token without a colon. A command that has fields needs all of
    // them.
    const char* const Lines[] = {
        "CreateLobby",       "CreateLobby Null:1 Party Ranked 8 Public",
        "LeaveLobby Null:1", "LeaveLobby Null:1 NoColon",
        "GetJoinedLobbies",
    };
    for (const char* Line : Lines)
    {
        SCOPED_TRACE(Line);
        Fixture.Clear();
        EXPECT_FALSE(Fixture.Run(Line));
        // The message is the same whichever field was bad, and it appears once per line.
        EXPECT_EQ(Utf8(Fixture.Console.Lines), std::vector<std::string>{"Failed to parse params"});
        EXPECT_TRUE(Fixture.ResultLines().empty());
    }
    // Checked once after the loop. Nothing in the loop clears Calls, so this covers all the lines
    // together.
    EXPECT_TRUE(Fixture.Lobbies->Calls.empty());
}

TEST(LobbiesCommonConsoleTest, HelpListsTheCommandsInRegistrationOrder)
{
    TConsoleFixture<FLobbiesCommon> Fixture;
    // Uses the common component itself, so the list is what every back end inherits unless it
    // changes the registration. False is the normal return for HELP, not a sign of failure.
    EXPECT_FALSE(Fixture.Run("HELP"));
    // Only the three commands that read fields show any after their name. The order of the names
    // within a line is the order in which the tokens are read.
    EXPECT_EQ(Utf8(Fixture.Console.Lines),
              (std::vector<std::string>{
                  "CreateLobby LocalUserId LocalName SchemaName MaxMembers JoinPolicy Attributes LocalUsers",
                  "FindLobbies",
                  "RestoreLobbies",
                  "JoinLobby",
                  "LeaveLobby LocalUserId LobbyId",
                  "InviteLobbyMember",
                  "DeclineLobbyInvitation",
                  "KickLobbyMember",
                  "PromoteLobbyMember",
                  "ModifyLobbySchema",
                  "ModifyLobbyJoinPolicy",
                  "ModifyLobbyAttributes",
                  "ModifyLobbyMemberAttributes",
                  "GetJoinedLobbies LocalUserId",
                  "GetReceivedInvitations",
                  "FunctionalTest",
              }));
    EXPECT_TRUE(Fixture.ResultLines().empty());
}

TEST(LobbiesCommonConsoleTest, EveryCommandLogsItsResultLine)
{
    TConsoleFixture<FLobbiesCommon> Fixture;
    // Commands that read fields need a complete line here, otherwise they would stop at parsing
    // and log no result. The rest are run by their bare name.
    const char* const Lines[] = {
        "CreateLobby Null:1 Party Ranked 4 Public k=v \"Null:1 m=1\"",
        "FindLobbies",
        "RestoreLobbies",
        "JoinLobby",
        "LeaveLobby Null:1 Null:2",
        "InviteLobbyMember",
        "DeclineLobbyInvitation",
        "KickLobbyMember",
        "PromoteLobbyMember",
        "ModifyLobbySchema",
        "ModifyLobbyJoinPolicy",
        "ModifyLobbyAttributes",
        "ModifyLobbyMemberAttributes",
        "GetJoinedLobbies Null:1",
        "GetReceivedInvitations",
    };
    for (const char* Line : Lines)
    {
        SCOPED_TRACE(Line);
        Fixture.Clear();
        // Takes the text up to the first space. Without a space, find returns npos and substr
        // yields the whole line, so bare commands need no special case.
        const std::string Command = std::string(Line).substr(0, std::string(Line).find(' '));
        EXPECT_TRUE(Fixture.Run(Line));
        EXPECT_EQ(Fixture.ResultLines(), std::vector<std::string>{Command + " result: " + NotImplemented});
        EXPECT_TRUE(Fixture.Console.Lines.empty());
        // Goes over all captured lines, whatever their category, so a warning or error logged
        // beside the result would also fail here.
        for (const QzTest::FCapturedLine& Captured : Fixture.Log.GetLines())
        {
            EXPECT_EQ(Captured.Verbosity, ELogLevel::Log);
        }
    }
}
} // namespace
