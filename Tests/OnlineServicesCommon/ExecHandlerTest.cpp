// The per-operation console handler on a component of the tests' own: parsing
// before calling, the result line, its verbosity gate, and help lines.
#include "Online/OnlineExecHandler.h"

#include "JobsComponent.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Support/LogCapture.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace QZ::Online;
using namespace QzJobsTest;

// Converts to std::string, keeping the order, so that whole lists can be compared and printed
// readably by gtest.
std::vector<std::string> Utf8(const std::vector<FString>& Lines)
{
    std::vector<std::string> Texts;
    for (const FString& Line : Lines)
    {
        Texts.push_back(Line.ToUtf8());
    }
    return Texts;
}

class ExecHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter is a global shared by every test in the process, so it has to start from
        // zero here.
        GPrintCount = 0;
        Services = QzTest::FTestServices::Make(TEXT("Test"), [this](QzTest::FTestServices& S)
                                               { Jobs = &S.AddComponent<FJobsComponent>(S); });
        Services->Init();
    }
    void TearDown() override
    {
        // The verbosity belongs to a global log category. TearDown also runs after a failed
        // ASSERT, so a test that lowered it cannot silence the ones that follow.
        LogOnlineServices.ResetVerbosity();
        Services->Destroy();
    }

    // Addresses this fixture's service object by its index and the component by its name. Returns
    // what Exec returns: true when a command ran, false when parsing failed and also for HELP.
    bool Run(const TCHAR* Rest)
    {
        const FString Line =
            FString::Printf(TEXT("OnlineServices Index=%u Jobs %s"), Services->GetInstanceIndex(), Rest);
        return Services->Exec(nullptr, *Line, Console);
    }
    // Keeps only the online services category and, in passing, checks that each such line was
    // logged at Log verbosity.
    std::vector<std::string> ResultLines() const
    {
        std::vector<std::string> Lines;
        for (const QzTest::FCapturedLine& Line : Log.GetLines())
        {
            if (Line.Category == TEXT("LogOnlineServices"))
            {
                EXPECT_EQ(Line.Verbosity, ELogLevel::Log);
                Lines.push_back(Line.Text.ToUtf8());
            }
        }
        return Lines;
    }

    TSharedPtr<QzTest::FTestServices> Services;
    FJobsComponent* Jobs = nullptr;
    QzTest::FLogCapture Log;
    QzTest::FConsoleCapture Console;
};

TEST_F(ExecHandlerTest, SynchronousCommandsLogTheirResultAtOnce)
{
    // The quotes make "some key" a single token for Key, and the surplus word is dropped. The
    // lower-case "ping" below still finds Ping, which has no fields and so ignores its whole tail.
    EXPECT_TRUE(Run(TEXT("ReadJob \"some key\" ignored")));
    EXPECT_TRUE(Run(TEXT("ping anything at all")));
    EXPECT_EQ(Utf8(Jobs->Calls), (std::vector<std::string>{"ReadJob some key", "Ping"}));
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"ReadJob result: { Value: value of some key }",
                                                       "Ping result: {  }"}));
    // Results go to the log. The console device receives only parse failures and help.
    EXPECT_TRUE(Console.Lines.empty());
}

TEST_F(ExecHandlerTest, ALineThatDoesNotParseCallsNothing)
{
    // The first field is bad, the second still parses: the record is refused.
    EXPECT_FALSE(Run(TEXT("StartJob NoColon 3")));
    // A missing token is refused in the same way as a malformed one.
    EXPECT_FALSE(Run(TEXT("ReadJob")));
    EXPECT_TRUE(Jobs->Calls.empty());
    EXPECT_TRUE(ResultLines().empty());
    EXPECT_EQ(Utf8(Console.Lines),
              (std::vector<std::string>{"Failed to parse params", "Failed to parse params"}));
}

TEST_F(ExecHandlerTest, AsynchronousResultIsLoggedWhenTheOperationCompletes)
{
    EXPECT_TRUE(Run(TEXT("StartJob Local:4 12")));
    ASSERT_EQ(Jobs->Pending.Num(), 1);
    EXPECT_EQ(Utf8(Jobs->Calls), (std::vector<std::string>{"StartJob Local:4 12"}));
    // The handler released its handle when Exec returned; its callback waits
    // with the operation.
    EXPECT_TRUE(ResultLines().empty());

    Jobs->Pending[0]->SetResult(FStartJob::Result{{TEXT("done")}});
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"StartJob result: { Outcome: done }"}));

    // Drops the first result line, so the next check sees only the second. Pending is not cleared,
    // which is why the second operation has index 1.
    Log.Clear();
    EXPECT_TRUE(Run(TEXT("StartJob Null:1 0")));
    Jobs->Pending[1]->SetError(Errors::Canceled());
    EXPECT_EQ(ResultLines(),
              (std::vector<std::string>{"StartJob result: Error [0x1000000100000010]: cancelled"}));
}

TEST_F(ExecHandlerTest, BelowLogVerbosityCommandsRunButNoTextIsBuilt)
{
    // Display is less verbose than Log, so result lines are now suppressed, for the immediate
    // command as well as for the one completed later.
    LogOnlineServices.SetVerbosity(ELogLevel::Display);
    EXPECT_TRUE(Run(TEXT("ReadJob k")));
    EXPECT_TRUE(Run(TEXT("StartJob Null:1 1")));
    ASSERT_EQ(Jobs->Pending.Num(), 1);
    Jobs->Pending[0]->SetResult(FStartJob::Result{{TEXT("done")}});

    EXPECT_EQ(Jobs->Calls.size(), 2u);
    EXPECT_TRUE(ResultLines().empty());
    // Both results contain an FCountedText, so zero shows that the text was not even built, rather
    // than built and then discarded.
    EXPECT_EQ(GPrintCount, 0);

    LogOnlineServices.SetVerbosity(ELogLevel::Log);
    EXPECT_TRUE(Run(TEXT("ReadJob k")));
    // Only the new ReadJob counts. The results suppressed earlier are not printed afterwards.
    EXPECT_EQ(GPrintCount, 1);
}

TEST_F(ExecHandlerTest, HelpNamesEachCommandWithItsFields)
{
    // HELP prints its lines yet makes Exec return false. The lines follow the order in
    // RegisterCommands, and Ping stands alone because its Params have no field table.
    EXPECT_FALSE(Run(TEXT("HELP")));
    EXPECT_EQ(Utf8(Console.Lines),
              (std::vector<std::string>{"StartJob LocalUserId Count", "ReadJob Key", "Ping"}));

    // Calls a single handler without going through Exec. Its own Help returns true and prints just
    // its one line.
    QzTest::FConsoleCapture Direct;
    const TUniquePtr<IOnlineExecHandler> Handler = MakeOnlineExecHandler<IJobs>(Jobs, &IJobs::StartJob);
    EXPECT_TRUE(Handler->Help(nullptr, TEXT(""), Direct));
    EXPECT_EQ(Utf8(Direct.Lines), (std::vector<std::string>{"StartJob LocalUserId Count"}));
}
} // namespace
