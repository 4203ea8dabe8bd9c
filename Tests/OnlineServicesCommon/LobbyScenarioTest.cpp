// The lobby scenario against a live back end: it waits for the queue, runs to
// success through the handle's OnComplete, writes the start and end line of
// every secondary call in order, and can run again on the same service object.
#include "LobbyScenarioFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QzLobbyScenarioTest;

// The LogTemp lines of a successful run: the logout, the two logins, and the
// fourteen lobby calls.
std::vector<std::string> SuccessfulRunLines()
{
    const char* const Consume = "ConsumeStepResult";
    const char* const Capture = "CaptureStepResult";
    const char* const CaptureOp = "CaptureOperationStepResult";
    const char* const ConsumeOp = "ConsumeOperationStepResult";
    std::vector<std::string> Lines = {
        StartLine(Consume, "FunctionalTestLogoutAllUsers"),
        CompletedLine(Consume, "FunctionalTestLogoutAllUsers"),
        StartLine(Capture, "FunctionalTestLoginUser"),
        CapturedLine(Capture, "FunctionalTestLoginUser", "User1"),
        StartLine(Capture, "FunctionalTestLoginUser"),
        CapturedLine(Capture, "FunctionalTestLoginUser", "User2"),
    };
    const auto Captured = [&](const char* Name, const char* Key)
    {
        Lines.push_back(StartLine(CaptureOp, Name));
        Lines.push_back(CapturedLine(CaptureOp, Name, Key));
    };
    const auto Consumed = [&](const char* Name)
    {
        Lines.push_back(StartLine(ConsumeOp, Name));
        Lines.push_back(CompletedLine(ConsumeOp, Name));
    };
    Captured("CreateLobby", "CreateLobby");
    Consumed("ModifyLobbyAttributes");
    Consumed("ModifyLobbyMemberAttributes");
    Consumed("LeaveLobby");
    Captured("CreateLobby", "CreateLobby");
    Consumed("InviteLobbyMember");
    Consumed("JoinLobby");
    Consumed("LeaveLobby");
    Consumed("LeaveLobby");
    Captured("CreateLobby", "CreateLobby");
    Captured("FindLobbies", "FindLobby");
    Consumed("JoinLobby");
    Consumed("LeaveLobby");
    Consumed("LeaveLobby");
    return Lines;
}

TEST(LobbyScenarioTest, RunsToSuccessWithEverySecondaryCallLoggedInOrder)
{
    FScenarioFixture Fixture;
    Fixture.Start();
    // Queued, not started: the scenario runs from the service object's ticks.
    EXPECT_EQ(Fixture.Handle->GetState(), EAsyncOpState::Queued);
    EXPECT_TRUE(Fixture.LogTempLines().empty());

    // Frame 1 runs up to the invitation await; frame 2 raises the invitation,
    // whose await completes at frame 3; the 5 second pause before the search
    // then ends at frame 8.
    EXPECT_EQ(Fixture.RunToCompletion(), 8);
    ASSERT_EQ(Fixture.Results.size(), 1u);
    EXPECT_TRUE(Fixture.Results[0].IsOk());
    EXPECT_EQ(Fixture.Handle->GetState(), EAsyncOpState::Complete);
    EXPECT_EQ(Fixture.LogTempLines(), SuccessfulRunLines());

    // Nothing runs after completion.
    QzTest::RunFramesUntil([] { return false; }, 20);
    EXPECT_EQ(Fixture.Results.size(), 1u);
    EXPECT_EQ(Fixture.LogTempLines(), SuccessfulRunLines());

    // The settings' accounts logged in, as platform users 0 and 1; nobody was
    // logged in before.
    const QzTest::FLobbyTestAuth& Auth = *Fixture.Services->GetTestAuth();
    ASSERT_EQ(Auth.LoginsSeen.size(), 2u);
    EXPECT_EQ(Auth.LoginsSeen[0].CredentialsId.ToUtf8(), "first-player");
    EXPECT_EQ(Auth.LoginsSeen[0].CredentialsToken.ToUtf8(), "first-token");
    EXPECT_EQ(Auth.LoginsSeen[1].CredentialsId.ToUtf8(), "second-player");
    EXPECT_EQ(Auth.LoginsSeen[1].CredentialsToken.ToUtf8(), "second-token");
    EXPECT_EQ(Auth.NumLogouts, 0);
}

// The first run leaves both accounts logged in: the second logs them out first.
TEST(LobbyScenarioTest, RunsAgainAfterLoggingTheAccountsOfTheFirstRunOut)
{
    FScenarioFixture Fixture;
    Fixture.Start();
    Fixture.RunToCompletion();
    ASSERT_EQ(Fixture.Results.size(), 1u);
    ASSERT_TRUE(Fixture.Results[0].IsOk());
    Fixture.Log.Clear();

    Fixture.Results.clear();
    Fixture.Start();
    Fixture.RunToCompletion();
    ASSERT_EQ(Fixture.Results.size(), 1u);
    EXPECT_TRUE(Fixture.Results[0].IsOk());
    EXPECT_EQ(Fixture.Services->GetTestAuth()->NumLogouts, 2);
    EXPECT_EQ(Fixture.LogTempLines(), SuccessfulRunLines());
}
} // namespace
