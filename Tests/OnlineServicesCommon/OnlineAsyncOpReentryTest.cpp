// Callbacks and event handlers that call back into the operation while its
// completion is under way: making handles, giving callbacks, cancelling other
// handles, completing again. Every callback must run exactly once, with the
// result in force when it ran.
#include "Online/OnlineAsyncOp.h"

#include "Core/Optional.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Support/TestServices.h"
#include "TestOperations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
using FCalls = std::vector<std::string>;

TEST(OnlineAsyncOpReentryTest, HandleMadeInsideACallbackIsNotToldByThatPass)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle Handle = Op->GetHandle();
    FCallLog Log;
    TOptional<FLogoutHandle> Made;
    Handle.OnComplete(
        [&](const FLogoutResult& Result)
        {
            Log.Add("A", Result);
            Made = Op->GetHandle();
            EXPECT_EQ(Made->GetState(), EAsyncOpState::Complete);
        });
    Op->SetError(Errors::NotImplemented());
    EXPECT_EQ(Log.Calls, (FCalls{"A:not_implemented"}));
    ASSERT_TRUE(Made.IsSet());
    EXPECT_TRUE(HandlesAre(*Op, {&*Made}));

    Made->OnComplete(Log.Recorder("made"));
    EXPECT_EQ(Log.Calls, (FCalls{"A:not_implemented", "made:not_implemented"}));
    EXPECT_TRUE(Op->Handles.IsEmpty());
}

TEST(OnlineAsyncOpReentryTest, CompletedEventHandlerMakesAHandleAndIsAnsweredAtOnce)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FCallLog Log;
    FOnlineEventSubscription Subscription =
        Op->OnCompleted().Add([&](FLogoutOp& Operation, const FLogoutResult&)
                              { Operation.GetHandle().OnComplete(Log.Recorder("from event")); });
    Op->SetError(Errors::InvalidUser());
    EXPECT_EQ(Log.Calls, (FCalls{"from event:invalid_user"}));
    EXPECT_TRUE(Op->Handles.IsEmpty());
}

TEST(OnlineAsyncOpReentryTest, CallbackReachesOtherHandlesOfThePass)
{
    // The first callback acts on the second handle, which has its own callback
    // and comes later in the same pass. Whatever it does, the second callback
    // runs once, and the pass skips it afterwards.
    struct FCase
    {
        const char* Name;
        void (*Act)(FLogoutHandle& Second, FCallLog& Log);
        FCalls Expected;
        EAsyncOpState SecondState;
    };
    const FCase Cases[] = {
        {"cancel it", [](FLogoutHandle& Second, FCallLog&) { Second.Cancel(Errors::Canceled()); },
         FCalls{"first:request_failure", "second:cancelled"}, EAsyncOpState::Canceled},
        {"replace its callback",
         [](FLogoutHandle& Second, FCallLog& Log) { Second.OnComplete(Log.Recorder("replacement")); },
         FCalls{"first:request_failure", "replacement:request_failure"}, EAsyncOpState::Complete},
        {"read its state",
         [](FLogoutHandle& Second, FCallLog& Log)
         { Log.Calls.push_back(std::to_string(static_cast<int>(Second.GetState()))); },
         FCalls{"first:request_failure", "4", "second:request_failure"}, EAsyncOpState::Complete},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto Services = FTestServices::Make();
        TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
        FLogoutHandle First = Op->GetHandle();
        FLogoutHandle Second = Op->GetHandle();
        FCallLog Log;
        First.OnComplete(
            [&](const FLogoutResult& Result)
            {
                Log.Add("first", Result);
                Case.Act(Second, Log);
            });
        Second.OnComplete(Log.Recorder("second"));

        Op->SetError(Errors::RequestFailure());
        EXPECT_EQ(Log.Calls, Case.Expected);
        EXPECT_EQ(Second.GetState(), Case.SecondState);
        EXPECT_TRUE(Op->Handles.IsEmpty());
    }
}

TEST(OnlineAsyncOpReentryTest, CallbackGivesItsOwnHandleANewCallback)
{
    struct FCase
    {
        const char* Name;
        bool bByCancel;
        FCalls Expected;
    };
    // On a finished operation the new callback runs at once, nested. After a
    // Cancel of a running operation the handle is detached, so it never runs.
    const FCase Cases[] = {{"completion", false, FCalls{"A:not_implemented", "B:not_implemented"}},
                           {"Cancel", true, FCalls{"A:cancelled"}}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto Services = FTestServices::Make();
        TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
        FLogoutHandle Handle = Op->GetHandle();
        FCallLog Log;
        Handle.OnComplete(
            [&](const FLogoutResult& Result)
            {
                Log.Add("A", Result);
                Handle.OnComplete(Log.Recorder("B"));
            });
        if (Case.bByCancel)
        {
            Handle.Cancel(Errors::Canceled());
            Op->SetError(Errors::NotImplemented());
        }
        else
        {
            Op->SetError(Errors::NotImplemented());
        }
        EXPECT_EQ(Log.Calls, Case.Expected);
        EXPECT_TRUE(Op->Handles.IsEmpty());
    }
}

TEST(OnlineAsyncOpReentryTest, CallbackCompletesTheOperationAgain)
{
    // The nested completion tells the handles still waiting, with its result;
    // the outer pass then finds them fired and skips them.
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle First = Op->GetHandle();
    FLogoutHandle Second = Op->GetHandle();
    FCallLog Log;
    First.OnComplete(
        [&](const FLogoutResult& Result)
        {
            Log.Add("first", Result);
            Op->SetError(Errors::Canceled());
        });
    Second.OnComplete(Log.Recorder("second"));
    FOnlineEventSubscription Subscription =
        Op->OnCompleted().Add([&](FLogoutOp&, const FLogoutResult& Result) { Log.Add("event", Result); });

    Op->SetError(Errors::NotImplemented());
    EXPECT_EQ(Log.Calls,
              (FCalls{"first:not_implemented", "second:cancelled", "event:cancelled", "event:cancelled"}));
    EXPECT_EQ(Op->SharedState->Result.GetErrorValue(), Errors::Canceled());
    EXPECT_TRUE(Op->Handles.IsEmpty());
}
} // namespace
