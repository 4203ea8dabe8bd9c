// The lobby scenario from the console, with its test accounts from settings:
// the accounts load along the sections with overrides, reach the logins, and
// never reach the log, whatever its verbosity.
#include "LobbyScenarioFixture.h"

#include "Core/Logging.h"
#include "Online/OnlineServicesLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QzLobbyScenarioTest;

// Six values that appear nowhere else in the test's output.
const char* const Secrets[] = {"Kestrel-Type-One", "kestrel.one@example.com", "k1-T0ken-9f8e7d",
                               "Heron-Type-Two",   "heron.two@example.com",   "h2-T0ken-1a2b3c"};

// Raises three log categories to their most detailed level for its lifetime. Without it, a
// credential written at a level that is normally filtered out would never reach the capture, and
// the search for it would pass without proving anything.
class FVerbosityGuard
{
public:
    FVerbosityGuard()
    {
        LogTemp.SetVerbosity(ELogLevel::VeryVerbose);
        LogCore.SetVerbosity(ELogLevel::VeryVerbose);
        LogOnlineServices.SetVerbosity(ELogLevel::VeryVerbose);
    }
    // Runs on every exit from the test, including the early return of a failed ASSERT, so later
    // tests in the process don't inherit the raised levels.
    ~FVerbosityGuard()
    {
        LogTemp.ResetVerbosity();
        LogCore.ResetVerbosity();
        LogOnlineServices.ResetVerbosity();
    }
};

TEST(LobbyScenarioConsoleTest, RunsFromTheConsoleWithTheSettingsAccountsKeptOutOfTheLog)
{
    // Declared before the fixture and so destroyed after it: start-up, the scenario and the
    // fixture's teardown are all logged in full detail.
    const FVerbosityGuard Verbose;
    // The general section's type loses to the operation's section, whose second
    // token loses to its override section.
    const std::string Settings = std::string("[OnlineServices]\n"
                                             "TestAccount1Type=General-Type\n"
                                             "[OnlineServices.LobbyTest.Lobbies.FunctionalTest]\n"
                                             "TestAccount1Type=") +
                                 Secrets[0] + "\nTestAccount1Id=" + Secrets[1] +
                                 "\nTestAccount1Token=" + Secrets[2] + "\nTestAccount2Type=" + Secrets[3] +
                                 "\nTestAccount2Id=" + Secrets[4] +
                                 "\nTestAccount2Token=Overridden-Token\n"
                                 "[OnlineServices.LobbyTest.Lobbies.FunctionalTest Staging]\n"
                                 "TestAccount2Token=" +
                                 Secrets[5] + "\n";
    FScenarioFixture Fixture(FLobbyTestServices::EAuth::Test, Settings.c_str());
    // Added after the fixture has called Init, so the accounts have to be resolved later than that
    // for the override's token to win.
    Fixture.Services->AddConfigSectionOverride(TEXT("Staging"));

    QzTest::FConsoleCapture Console;
    // The index directs the command at this fixture's service object.
    const FString Line = FString::Printf(TEXT("OnlineServices Index=%u Lobbies FunctionalTest"),
                                         Fixture.Services->GetInstanceIndex());
    // A true return only means that the command was taken; the scenario still needs frames to run,
    // and its result arrives as a log line.
    EXPECT_TRUE(Fixture.Services->Exec(nullptr, *Line, Console));
    const auto ResultLines = [&Fixture]
    {
        return Fixture.Log.GetTexts(TEXT("LogOnlineServices"));
    };
    QzTest::RunFramesUntil([&] { return !ResultLines().empty(); });

    // The wait ends at the first line of this category, so a count of one also shows that nothing
    // else was logged there earlier, even at full detail.
    ASSERT_EQ(ResultLines().size(), 1u);
    EXPECT_EQ(ResultLines()[0].ToUtf8(), "FunctionalTest result: {  }");
    EXPECT_TRUE(Console.Lines.empty());

    const std::vector<QzTest::FLobbyTestAuth::FLoginSeen>& Logins =
        Fixture.Services->GetTestAuth()->LoginsSeen;
    ASSERT_EQ(Logins.size(), 2u);
    // Flattened in the order of Secrets: type, id and token of the first login, then of the
    // second. Index 0 therefore shows General-Type losing, and index 5 shows Overridden-Token
    // losing.
    const std::string Seen[] = {Logins[0].CredentialsType.ToUtf8(),  Logins[0].CredentialsId.ToUtf8(),
                                Logins[0].CredentialsToken.ToUtf8(), Logins[1].CredentialsType.ToUtf8(),
                                Logins[1].CredentialsId.ToUtf8(),    Logins[1].CredentialsToken.ToUtf8()};
    for (int Index = 0; Index < 6; ++Index)
    {
        SCOPED_TRACE(Secrets[Index]);
        EXPECT_EQ(Seen[Index], Secrets[Index]);
        // Means something only together with the comparison above, which proves that the value
        // really was in use during the run.
        EXPECT_FALSE(Fixture.Log.Contains(FString::FromUtf8(Secrets[Index])));
    }
    // An empty capture would satisfy every Contains check, so this rules that out.
    EXPECT_FALSE(Fixture.Log.GetLines().empty());
}

TEST(LobbyScenarioConsoleTest, APrintedConfigShowsNoCredential)
{
    FLobbiesFunctionalTestConfig Config;
    Config.TestAccount1Type = TEXT("a");
    Config.TestAccount1Id = TEXT("b");
    Config.TestAccount1Token = TEXT("c");
    Config.TestAccount2Type = TEXT("d");
    Config.TestAccount2Id = TEXT("e");
    Config.TestAccount2Token = TEXT("f");
    // Compares the whole text, so a field added to the printed config fails here until the
    // expected string is updated. The account types are masked too.
    EXPECT_EQ(ToLogString(Config).ToUtf8(),
              "{ TestAccount1Type: <redacted>, TestAccount1Id: <redacted>, TestAccount1Token: <redacted>, "
              "TestAccount2Type: <redacted>, TestAccount2Id: <redacted>, TestAccount2Token: <redacted> }");
}
} // namespace
