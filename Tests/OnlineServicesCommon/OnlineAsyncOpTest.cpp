// Operations and their handles on the paths components take: creation, the
// default pattern (complete, then hand out the handle), completion order, the
// handle list, cancellation and repeated completion.
#include "Online/OnlineAsyncOp.h"

#include "Online/Auth.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineServicesCommon.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ::Online;
using QzTest::FTestServices;

namespace
{
using FLogoutOp = TOnlineAsyncOp<FAuthLogout>;

FAuthLogout::Params LogoutParams(uint32 User = 7)
{
    FAuthLogout::Params Params;
    Params.LocalUserId = FAccountIdHandle(EOnlineServices::Null, User);
    return Params;
}

TEST(OnlineAsyncOpTest, DefaultPatternRunsTheCallbackInsideOnComplete)
{
    auto Services = FTestServices::Make();
    TOnlineAsyncOpHandle<FAuthLogout> Handle = [&]
    {
        TSharedRef<FLogoutOp> Op = Services->GetOp<FAuthLogout>(LogoutParams(), {});
        Op->SetError(Errors::NotImplemented());
        return Op->GetHandle();
    }();
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);

    int Calls = 0;
    Handle.OnComplete(
        [&Calls](const TOnlineResult<FAuthLogout>& Result)
        {
            ++Calls;
            ASSERT_TRUE(Result.IsError());
            EXPECT_EQ(Result.GetErrorValue(), Errors::NotImplemented());
        });
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);

    Handle.Cancel(Errors::Canceled());
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);
}
} // namespace
