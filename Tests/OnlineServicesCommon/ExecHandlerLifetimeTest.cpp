// A console command's result callback outlives the handler, its component and
// the service object: it holds none of them.
#include "Online/OnlineExecHandler.h"

#include "JobsComponent.h"
#include "Support/LogCapture.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

namespace
{
using namespace QZ::Online;
using namespace QzJobsTest;

TEST(ExecHandlerLifetimeTest, ResultArrivesAfterTheServiceObjectIsGone)
{
    QzTest::FLogCapture Log;
    TSharedPtr<TOnlineAsyncOp<FStartJob>> Operation;
    {
        FJobsComponent* Jobs = nullptr;
        auto Services = QzTest::FTestServices::Make(TEXT("Test"), [&Jobs](QzTest::FTestServices& S)
                                                    { Jobs = &S.AddComponent<FJobsComponent>(S); });
        Services->Init();
        QzTest::FConsoleCapture Console;
        const FString Line = FString::Printf(TEXT("OnlineServices Index=%u Jobs StartJob Null:1 2"),
                                             Services->GetInstanceIndex());
        ASSERT_TRUE(Services->Exec(nullptr, *Line, Console));
        ASSERT_EQ(Jobs->Pending.Num(), 1);
        Operation = Jobs->Pending[0];
        Services->Destroy();
    }
    // Handler, component and service object are destroyed; only the operation
    // and the callback waiting in its handle state remain.
    EXPECT_TRUE(Log.GetTexts(TEXT("LogOnlineServices")).empty());
    Operation->SetResult(FStartJob::Result{{TEXT("late")}});
    const auto Lines = Log.GetTexts(TEXT("LogOnlineServices"));
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].ToUtf8(), "StartJob result: { Outcome: late }");
}
} // namespace
