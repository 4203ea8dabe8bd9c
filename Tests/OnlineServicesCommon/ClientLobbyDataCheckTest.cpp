// The module's built-in client lobby data check, run through the automation
// registry as the console host runs it, and the reporting of a failed check.
#include "Core/Automation.h"
#include "LobbyTestSupport.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/LobbyEventCapture.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QZ::Online;

const TCHAR* const CheckName = TEXT("System.Engine.Online.ClientLobbyDataTest");

std::vector<FString> Listed(const TCHAR* BeautifiedName)
{
    std::vector<FString> Commands;
    for (const FAutomationTestEntry& Entry : FAutomationRegistry::Get().ListTests())
    {
        if (Entry.BeautifiedName.Equals(BeautifiedName, ECase::Sensitive))
        {
            Commands.push_back(Entry.Command);
        }
    }
    return Commands;
}

TEST(ClientLobbyDataCheckTest, IsRegisteredAtLoadAndPasses)
{
    const std::vector<FString> Commands = Listed(CheckName);
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_TRUE(Commands[0].IsEmpty());

    QzTest::FLogCapture Log;
    const FAutomationRunResult Result = FAutomationRegistry::Get().RunTest(CheckName);

    EXPECT_TRUE(Result.bFound);
    EXPECT_TRUE(Result.bPassed);
    for (const FString& Failure : Result.Failures)
    {
        ADD_FAILURE() << "check failed: " << Failure.ToUtf8();
    }
    // The snapshots that drop B without a reason (steps 1c and 3c) and the one
    // that sends B's record while not listing B (3d) warn; nothing else does.
    const std::vector<std::string> Expected = {
        "[FClientLobbyData::ApplyLobbyUpdateFromSnapshot] Member left lobby without giving reason: "
        "Lobby: Null:1, Member: Null:2",
        "[FClientLobbyData::ApplyLobbyUpdateFromSnapshot] Member left lobby without giving reason: "
        "Lobby: Null:1, Member: Null:2",
        "[FClientLobbyData::ApplyLobbyUpdateFromSnapshot] Member update ignored for unknown member: "
        "Lobby: Null:1, Member: Null:2",
    };
    EXPECT_EQ(QzLobbyTest::LogTempWarnings(Log), Expected);
}

// A check of the same shape as the built-in one, with one expectation broken
// on purpose: the first failed check is reported with its message and ends the
// run, so the checks after it are never recorded.
class FBrokenLobbyDataCheck : public FAutomationTestBase
{
public:
    FBrokenLobbyDataCheck() : FAutomationTestBase(TEXT("FBrokenLobbyDataCheck"), false) {}

    uint32 GetFlags() const override { return 0x2000001; }
    uint32 GetRequiredDeviceCount() const override { return 1; }
    FString GetSourceFile() const override { return FString::FromUtf8(__FILE__); }
    int32 GetSourceLine() const override { return __LINE__; }
    FString GetBeautifiedName() const override { return TEXT("System.Engine.Online.BrokenLobbyDataCheck"); }
    void GetTests(TArray<FString>& OutBeautifiedNames, TArray<FString>& OutTestCommands) const override
    {
        OutBeautifiedNames.Add(GetBeautifiedName());
        OutTestCommands.Add(FString());
    }
    bool RunTest(const FString&) override
    {
        const FAccountIdHandle A(EOnlineServices::Null, 1);
        FLobbyEvents Events;
        FLobbyEventCapture Capture(Events);
        FClientLobbyData LobbyData(FLobbyIdHandle(EOnlineServices::Null, 1));
        FClientLobbyDataChanges Changes;
        Changes.MutatedMembers.Add(A, MakeShared<FClientLobbyMemberDataChanges>());
        LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);

        // Joining raises two events (the lobby, then the member); 3 is wrong.
        return TestEqual(TEXT("Check lobby joined event received."), Capture.LobbyJoined.Num(), 1) &&
               TestEqual(TEXT("Check events received."), Capture.NumEventsCaptured, 3) &&
               TestEqual(TEXT("Check member joined events received."), Capture.LobbyMemberJoined.Num(), 0);
    }
    bool WantsQuietLog() const override { return false; }
};

TEST(ClientLobbyDataCheckTest, FailedCheckIsReportedWithItsMessageAndStopsTheRun)
{
    FBrokenLobbyDataCheck Broken;
    const FAutomationRunResult Result =
        FAutomationRegistry::Get().RunTest(TEXT("System.Engine.Online.BrokenLobbyDataCheck"));

    EXPECT_TRUE(Result.bFound);
    EXPECT_FALSE(Result.bPassed);
    ASSERT_EQ(Result.Failures.Num(), 1);
    EXPECT_EQ(Result.Failures[0].ToUtf8(), "Check events received.");
}
} // namespace
