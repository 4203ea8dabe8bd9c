// The invariants of steps: a step runs a bound body, and stores one value.
#include "Online/OnlineAsyncOpStep.h"

#include "Core/Future.h"
#include "Online/OnlineAsyncOp.h"
#include "OnlineServicesCommon/ChainTestSupport.h"
#include "Support/FatalCheckPattern.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// The step is built by hand and gets no callable. Execute must stop on the check that names
// ExecFunction instead of calling an empty function.
TEST(StepDeathTest, AStepWithoutABodyStops)
{
    TOnlineAsyncOpStep<void> Step(EOnlineAsyncExecutionPolicy::GameThread);
    EXPECT_DEATH(Step.Execute(), FatalCheckPattern("ExecFunction"));
}

// Running a step twice would overwrite a value that the next step may hold a reference to. The
// first Execute stores 1; the second must stop on the bResultSet check.
TEST(StepDeathTest, AStepStoresOneValueOnly)
{
    struct FCase
    {
        const char* Name;
        bool bThroughAFuture;
    };
    const FCase Cases[] = {{"returned value", false}, {"future's value", true}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The setup is inside the statement because a death test runs it in a child process.
        EXPECT_DEATH(
            {
                auto Services = FTestServices::Make();
                TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
                if (Case.bThroughAFuture)
                {
                    // The future is already fulfilled, so its value is stored without waiting for
                    // a frame, and the second run meets the same check.
                    Op->Then([](FChainAsyncOp&) { return MakeFulfilledFuture(1); },
                             EOnlineAsyncExecutionPolicy::GameThread);
                }
                else
                {
                    Op->Then([](FChainAsyncOp&) { return 1; }, EOnlineAsyncExecutionPolicy::GameThread);
                }
                Op->Steps[0].Execute();
                Op->Steps[0].Execute();
            },
            FatalCheckPattern("!bResultSet"));
    }
}
} // namespace
