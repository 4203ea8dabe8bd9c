// How the lobby scenario fails: the error and inner error it completes with,
// and where its LogTemp lines stop, for each way a back end can let it down.
#include "LobbyScenarioFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace QzLobbyScenarioTest;
namespace ErrorCode = Errors::ErrorCode;

struct FFailureCase
{
    const char* Name;
    FLobbyTestServices::EAuth Auth;
    std::function<void(QzTest::FLobbyTestSwitches&)> Switch;
    uint64 ErrorCode;
    // 0: no inner error.
    uint64 InnerErrorCode;
    // How many LogTemp lines the run writes, and its last one (empty: none).
    size_t NumLines;
    std::string LastLine;
};

TEST(LobbyScenarioFailureTest, EachFailureEndsTheScenarioWithItsErrorAfterItsLine)
{
    const std::string RequestFailure = "Error [0x1000000100000002]: request_failure";
    const std::string InvalidUser = "Error [0x1000000100000004]: invalid_user";
    const auto NoSwitch = [](QzTest::FLobbyTestSwitches&) {
    };
    const FFailureCase Cases[] = {
        // The module's authentication answers every lookup with NotImplemented,
        // which fails the first step: no login or lobby call starts.
        {"the module's own authentication", FLobbyTestServices::EAuth::Module, NoSwitch,
         ErrorCode::RequestFailure, ErrorCode::RequestFailure, 2,
         FailedLine("ConsumeStepResult", "FunctionalTestLogoutAllUsers", RequestFailure.c_str())},
        {"no authentication component", FLobbyTestServices::EAuth::None, NoSwitch,
         ErrorCode::MissingInterface, 0, 0, ""},
        // The service's own login error is not passed on.
        {"a login that fails", FLobbyTestServices::EAuth::Test,
         [](QzTest::FLobbyTestSwitches& S) { S.bFailLogin = true; }, ErrorCode::RequestFailure,
         ErrorCode::RequestFailure, 4,
         FailedLine("CaptureStepResult", "FunctionalTestLoginUser", RequestFailure.c_str())},
        {"a lobby call that fails", FLobbyTestServices::EAuth::Test,
         [](QzTest::FLobbyTestSwitches& S) { S.FailingLobbyOperation = TEXT("ModifyLobbyMemberAttributes"); },
         ErrorCode::RequestFailure, ErrorCode::InvalidUser, 12,
         FailedLine("ConsumeOperationStepResult", "ModifyLobbyMemberAttributes", InvalidUser.c_str())},
        {"a search that fails", FLobbyTestServices::EAuth::Test,
         [](QzTest::FLobbyTestSwitches& S) { S.FailingLobbyOperation = TEXT("FindLobbies"); },
         ErrorCode::RequestFailure, ErrorCode::InvalidUser, 28,
         FailedLine("CaptureOperationStepResult", "FindLobbies", InvalidUser.c_str())},
        {"an invitation that never comes", FLobbyTestServices::EAuth::Test,
         [](QzTest::FLobbyTestSwitches& S) { S.bNoInvitation = true; }, ErrorCode::Canceled,
         ErrorCode::NotImplemented, 18, CompletedLine("ConsumeOperationStepResult", "InviteLobbyMember")},
        // Every event counts towards the total the join's check expects.
        {"an extra lobby event on join", FLobbyTestServices::EAuth::Test,
         [](QzTest::FLobbyTestSwitches& S) { S.bExtraEventOnJoin = true; }, ErrorCode::Canceled, 0, 20,
         CompletedLine("ConsumeOperationStepResult", "JoinLobby")},
        // The join is never sent.
        {"a search that finds two lobbies", FLobbyTestServices::EAuth::Test,
         [](QzTest::FLobbyTestSwitches& S) { S.bTwinLobbies = true; }, ErrorCode::Canceled, 0, 28,
         CapturedLine("CaptureOperationStepResult", "FindLobbies", "FindLobby")},
    };

    for (const FFailureCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FScenarioFixture Fixture(Case.Auth);
        Case.Switch(Fixture.Services->Switches);
        Fixture.Start();
        if (Case.Auth == FLobbyTestServices::EAuth::None)
        {
            // Failed at once, without a frame.
            EXPECT_EQ(Fixture.Results.size(), 1u);
        }
        Fixture.RunToCompletion();

        ASSERT_EQ(Fixture.Results.size(), 1u);
        const FOnlineError* Error = Fixture.Results[0].TryGetErrorValue();
        ASSERT_NE(Error, nullptr);
        EXPECT_EQ(Error->GetErrorCode(), Case.ErrorCode);
        if (Case.InnerErrorCode == 0)
        {
            EXPECT_FALSE(Error->GetInner().IsValid()) << Error->ToLogString().ToUtf8();
        }
        else
        {
            ASSERT_TRUE(Error->GetInner().IsValid());
            EXPECT_EQ(Error->GetInner()->GetErrorCode(), Case.InnerErrorCode);
            EXPECT_FALSE(Error->GetInner()->GetInner().IsValid());
        }

        const std::vector<std::string> Lines = Fixture.LogTempLines();
        EXPECT_EQ(Lines.size(), Case.NumLines);
        EXPECT_EQ(Lines.empty() ? std::string() : Lines.back(), Case.LastLine);

        // Nothing runs after the failure, and it is reported once.
        QzTest::RunFramesUntil([] { return false; }, 20);
        EXPECT_EQ(Fixture.Results.size(), 1u);
        EXPECT_EQ(Fixture.LogTempLines(), Lines);
    }
}

// A back end whose creation gives no lobby fails the check after it, before
// any step reads the lobby.
TEST(LobbyScenarioFailureTest, ACreationWithoutLobbyFailsItsCheck)
{
    FScenarioFixture Fixture;
    Fixture.Services->Switches.bCreateWithoutLobby = true;
    Fixture.Start();
    Fixture.RunToCompletion();

    ASSERT_EQ(Fixture.Results.size(), 1u);
    ASSERT_TRUE(Fixture.Results[0].IsError());
    EXPECT_EQ(Fixture.Results[0].GetErrorValue().GetErrorCode(), ErrorCode::Canceled);
    EXPECT_EQ(Fixture.LogTempLines().back(),
              CapturedLine("CaptureOperationStepResult", "CreateLobby", "CreateLobby"));
}
} // namespace
