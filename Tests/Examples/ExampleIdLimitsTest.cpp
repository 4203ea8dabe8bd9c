// The example's id counters stop at the 24 bits of an identifier: the last
// number is handed out, then creation fails with a clear error and a warning;
// the invalid id (number 0) and an id in use are never handed out. The test
// hooks move the counters to the end of the range.
#include "ExampleBackEndSupport.h"

#include "Support/FatalCheckPattern.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QzExampleTest;

constexpr uint32 LastNumber = FAccountIdHandle::HandleMask;

class ExampleIdLimitsTest : public FExampleFixture
{
};

TEST_F(ExampleIdLimitsTest, ANewAccountNameWithoutANumberLeftIsLeftOut)
{
    ExampleAuth->SetNextAccountNumberForTests(LastNumber);
    QzTest::FLogCapture Log;
    LoadAccounts({{"first-player", "first-password"},
                  {"third-player", "third-password"},
                  {"fourth-player", "fourth-password"}});
    EXPECT_EQ(Log.GetTexts(TEXT("LogOnlineServices")),
              std::vector<FString>{FString(
                  TEXT("[FExampleAuth::LoadConfig] No account id is left for account 'fourth-player'; it is "
                       "ignored"))});

    FAccountIdHandle First;
    FAccountIdHandle Third;
    EXPECT_EQ(Login(0, "first-player", "first-password", &First), "ok");
    EXPECT_EQ(Login(1, "third-player", "third-password", &Third), "ok");
    EXPECT_EQ(Login(2, "fourth-player", "fourth-password"), InvalidUser());
    EXPECT_EQ(Id(First), "Local:1");
    EXPECT_EQ(Third.GetHandle(), LastNumber);
}

TEST_F(ExampleIdLimitsTest, CreationFailsOnceTheLastLobbyNumberIsHandedOut)
{
    ASSERT_NO_FATAL_FAILURE(LoginBoth());
    ExampleLobbies->SetNextLobbyNumberForTests(LastNumber);
    const TSharedPtr<const FLobby> Last = Create(User1);
    ASSERT_TRUE(Last);
    EXPECT_EQ(Last->LobbyId.GetHandle(), LastNumber);
    EXPECT_EQ(Join(User2, Last->LobbyId), "ok");

    FLobbyEventTrace Trace(*Lobbies);
    QzTest::FLogCapture Log;
    std::string Error;
    EXPECT_FALSE(Create(User2, {}, &Error));
    EXPECT_EQ(Error, RequestFailure());
    EXPECT_EQ(Trace.Take(), std::vector<std::string>{});
    EXPECT_EQ(Log.GetTexts(TEXT("LogOnlineServices")),
              std::vector<FString>{FString(
                  TEXT("[FExampleLobbies::CreateLobby] Every lobby id has been handed out; no lobby can be "
                       "created"))});

    // The last lobby is whole: its members leave it as ever.
    EXPECT_EQ(Membership(*Last), "owner Local:1; members Local:1 Local:2");
    EXPECT_EQ(Leave(User2, Last->LobbyId), "ok");
    EXPECT_EQ(Leave(User1, Last->LobbyId), "ok");
    const std::string LastLobby = "lobby " + std::to_string(LastNumber);
    EXPECT_EQ(Trace.Take(),
              (std::vector<std::string>{"MemberLeft " + LastLobby + ": Local:2 Left",
                                        "MemberLeft " + LastLobby + ": Local:1 Left", "Left " + LastLobby}));
    // Numbers are not reused.
    EXPECT_FALSE(Create(User1, {}, &Error));
    EXPECT_EQ(Error, RequestFailure());
}

class ExampleIdLimitsDeathTest : public FExampleFixture
{
};

TEST_F(ExampleIdLimitsDeathTest, TheHooksOnlyMoveForward)
{
    ASSERT_NO_FATAL_FAILURE(LoginBoth());
    ASSERT_TRUE(Create(User1));
    EXPECT_DEATH(
        ExampleLobbies->SetNextLobbyNumberForTests(1),
        QzTest::FatalCheckPattern("Number >= NextLobbyNumber && Number <= FLobbyIdHandle::HandleMask + 1"));
    EXPECT_DEATH(ExampleAuth->SetNextAccountNumberForTests(2),
                 QzTest::FatalCheckPattern(
                     "Number >= NextAccountNumber && Number <= FAccountIdHandle::HandleMask + 1"));
}
} // namespace
