// The example's account ids belong to the account names, not to their places
// in the settings: a reload that reorders, adds or drops accounts keeps every
// id and every session, and an account stays logged in by one platform user.
#include "ExampleBackEndSupport.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QzExampleTest;

class ExampleAccountReloadTest : public FExampleFixture
{
};

TEST_F(ExampleAccountReloadTest, AReloadKeepsEveryAccountsIdAndSession)
{
    FAccountIdHandle First;
    ASSERT_EQ(Login(0, "first-player", "first-password", &First), "ok");
    EXPECT_EQ(Id(First), "Local:1");

    // The same accounts in swapped order, and one new.
    LoadAccounts({{"third-player", "third-password"},
                  {"second-player", "second-password"},
                  {"first-player", "first-password"}});
    EXPECT_EQ(AccountOf(0), "Local:1");
    std::vector<std::string> StatusChanges;
    FOnlineEventSubscription Subscription = Auth->OnLoginStatusChanged().Add(
        [&StatusChanges](const FLoginStatusChanged& Changed) {
            StatusChanges.push_back(Id(Changed.LocalUserId) + " " +
                                    LexToString(Changed.CurrentStatus).ToUtf8());
        });
    struct FCase
    {
        int32 User;
        const char* Name;
        const char* Token;
        std::string Expected;
        const char* ExpectedId;
    };
    const FCase Cases[] = {
        // Still logged in, by platform user 0 only.
        {1, "first-player", "first-password", InvalidUser(), nullptr},
        {1, "second-player", "second-password", "ok", "Local:2"},
        // New to the settings: the next unused number.
        {2, "third-player", "third-password", "ok", "Local:3"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Name) + " as user " + std::to_string(Case.User));
        FAccountIdHandle Account;
        EXPECT_EQ(Login(Case.User, Case.Name, Case.Token, &Account), Case.Expected);
        if (Case.ExpectedId)
        {
            EXPECT_EQ(Id(Account), Case.ExpectedId);
        }
    }
    EXPECT_EQ(StatusChanges, (std::vector<std::string>{"Local:2 LoggedIn", "Local:3 LoggedIn"}));
}

TEST_F(ExampleAccountReloadTest, AnAccountDroppedFromTheSettingsKeepsItsSessionAndItsId)
{
    FAccountIdHandle First;
    ASSERT_EQ(Login(0, "first-player", "first-password", &First), "ok");

    LoadAccounts({{"second-player", "second-password"}});
    EXPECT_EQ(AccountOf(0), Id(First));
    EXPECT_EQ(Logout(First), "ok");
    EXPECT_EQ(Login(0, "first-player", "first-password"), InvalidUser());

    // Listed again: the same account, so the same id.
    LoadAccounts({{"fourth-player", "fourth-password"}, {"first-player", "first-password"}});
    FAccountIdHandle Again;
    EXPECT_EQ(Login(0, "first-player", "first-password", &Again), "ok");
    EXPECT_EQ(Again, First);
    FAccountIdHandle Fourth;
    EXPECT_EQ(Login(1, "fourth-player", "fourth-password", &Fourth), "ok");
    EXPECT_EQ(Id(Fourth), "Local:3");
}

TEST_F(ExampleAccountReloadTest, NamesCompareWithCaseAndAListedTwiceNameKeepsItsFirstEntry)
{
    QzTest::FLogCapture Log;
    LoadAccounts(
        {{"Player", "upper-password"}, {"player", "lower-password"}, {"Player", "second-entry-password"}});
    EXPECT_TRUE(Log.Contains(FString(TEXT(
        "[FExampleAuth::LoadConfig] Account 'Player' is listed more than once; its first entry counts"))));

    FAccountIdHandle Upper;
    FAccountIdHandle Lower;
    EXPECT_EQ(Login(0, "Player", "second-entry-password"), InvalidUser());
    EXPECT_EQ(Login(0, "Player", "upper-password", &Upper), "ok");
    EXPECT_EQ(Login(1, "player", "lower-password", &Lower), "ok");
    EXPECT_NE(Upper, Lower);
}
} // namespace
