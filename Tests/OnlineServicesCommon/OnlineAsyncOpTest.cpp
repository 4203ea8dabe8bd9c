// Operations and their handles on the paths components and callers take: a new
// operation, the default pattern (complete, then hand out the handle),
// completion order, the handle list, OnComplete before and after completion,
// cancellation, the started event and repeated completion.
#include "Online/OnlineAsyncOp.h"

#include "Online/OnlineErrorDefinitions.h"
#include "Support/FatalCheckPattern.h"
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

// Takes logout operations through creation, completion and cancellation without a queue; where a
// test needs a queued or running operation it writes SharedState->State itself. Completing raises
// the started event if the operation was not yet running, stores result and state, fires the
// handles in the order they were made and raises the completed event last. A fired handle leaves
// the operation's list, while one without a usable callback stays and is answered by a later
// OnComplete. Cancel concerns one handle and leaves the operation alone.
TEST(OnlineAsyncOpTest, NewOperationIsCreatedWithUnknownResultAndNothingAttached)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services, 9);
    TSharedRef<FLogoutOp> Twin = MakeLogoutOp(*Services, 9);

    EXPECT_EQ(Op.GetSharedReferenceCount(), 1);
    EXPECT_EQ(&Op->Services, Services.Get());
    EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Created);
    ASSERT_TRUE(Op->SharedState->Result.IsError());
    // The result is preset to an error, so code that reads it before completion gets "unknown" and
    // not an empty success.
    EXPECT_EQ(Op->SharedState->Result.GetErrorValue(), Errors::Unknown());
    EXPECT_TRUE(
        Op->SharedState->Result.GetErrorValue().GetErrorId().Equals(TEXT("unknown"), ECase::Sensitive));
    EXPECT_EQ(Op->SharedState->Params.LocalUserId, FAccountIdHandle(EOnlineServices::Null, 9));
    EXPECT_TRUE(Op->Handles.IsEmpty());
    EXPECT_TRUE(Op->Steps.IsEmpty());
    EXPECT_EQ(Op->NextStepIndex, 0);

    // Equal Params, yet nothing shared.
    EXPECT_NE(Op->SharedState.Get(), Twin->SharedState.Get());
    EXPECT_NE(Op->StartedEvent.Get(), Twin->StartedEvent.Get());
    EXPECT_NE(Op->CompletedEvent.Get(), Twin->CompletedEvent.Get());
    Op->Data.Set(TEXT("Only"), int32(1));
    EXPECT_EQ(Twin->Data.Get<int32>(TEXT("Only")), nullptr);
    // Completing one operation must not show in the other, although both were made from equal
    // Params.
    Op->SetError(Errors::NotImplemented());
    EXPECT_EQ(Twin->SharedState->State, EAsyncOpState::Created);
    EXPECT_EQ(Twin->SharedState->Result.GetErrorValue(), Errors::Unknown());
}

TEST(OnlineAsyncOpTest, DefaultPatternRunsTheCallbackInsideOnComplete)
{
    auto Services = FTestServices::Make();
    FCalls Events;
    FOnlineEventSubscription Started, Completed;
    // The operation lives only inside this lambda, as in a component function that returns just
    // the handle. Once it returns, the handle has nothing but the shared state to answer from.
    FLogoutHandle Handle = [&]
    {
        TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
        Started =
            Op->OnStarted().Add([&](FLogoutOp& Operation)
                                { Events.push_back(FCallLog::Describe(Operation.SharedState->Result)); });
        Completed = Op->OnCompleted().Add([&](FLogoutOp&, const FLogoutResult& Result)
                                          { Events.push_back("completed " + FCallLog::Describe(Result)); });
        Op->SetError(Errors::NotImplemented());
        return Op->GetHandle();
    }();
    // The started event saw the preset result, the completed event the final one.
    EXPECT_EQ(Events, (FCalls{"unknown", "completed not_implemented"}));
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);
    // Detached because the operation is gone, not because it completed: a handle taken from a
    // finished operation that still lives is in its list.
    EXPECT_FALSE(StateOf(Handle).IsAttached());

    FCallLog Log;
    Handle.OnComplete(Log.Recorder("A"));
    EXPECT_EQ(Log.Calls, (FCalls{"A:not_implemented"}));
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);

    // The callback has already run and no operation is left, so Cancel neither calls again nor
    // changes Complete to Canceled.
    Handle.Cancel(Errors::Canceled());
    EXPECT_EQ(Log.Calls.size(), 1u);
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);
}

TEST(OnlineAsyncOpTest, HandlesFireInCreationOrderBeforeTheCompletedEvent)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FCallLog Log;
    FLogoutHandle First = Op->GetHandle();
    FLogoutHandle Second = Op->GetHandle();
    FLogoutHandle Third = Op->GetHandle();
    EXPECT_TRUE(HandlesAre(*Op, {&First, &Second, &Third}));
    // Given in another order than made.
    Third.OnComplete(Log.Recorder("third"));
    First.OnComplete(Log.Recorder("first"));
    Second.OnComplete(Log.Recorder("second"));
    FOnlineEventSubscription Event =
        Op->OnCompleted().Add([&](FLogoutOp&, const FLogoutResult& Result) { Log.Add("event", Result); });

    // The success path: SetResult ends in Complete just as SetError does, and the callbacks
    // receive an ok result.
    Op->SetResult(FLogout::Result{});

    // The order follows the GetHandle calls, although the third handle was given its callback
    // first. The event comes after all handles.
    EXPECT_EQ(Log.Calls, (FCalls{"first:ok", "second:ok", "third:ok", "event:ok"}));
    EXPECT_TRUE(Op->Handles.IsEmpty());
    for (const FLogoutHandle* Handle : {&First, &Second, &Third})
    {
        EXPECT_EQ(Handle->GetState(), EAsyncOpState::Complete);
    }
}

TEST(OnlineAsyncOpTest, CallbacksSeeTheFinalResultAndState)
{
    struct FCase
    {
        const char* Name;
        EAsyncOpState FinalState;
    };
    const FCase Cases[] = {{"complete", EAsyncOpState::Complete},
                           {"canceled in its queue", EAsyncOpState::Canceled}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto Services = FTestServices::Make();
        TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
        Op->SharedState->State = EAsyncOpState::Queued;
        FLogoutHandle Handle = Op->GetHandle();
        FLogoutHandle Other = Op->GetHandle();
        EXPECT_EQ(Handle.GetState(), EAsyncOpState::Queued);
        std::vector<EAsyncOpState> Seen;
        Handle.OnComplete(
            [&](const FLogoutResult& Result)
            {
                EXPECT_EQ(FCallLog::Describe(Result), "cancelled");
                Seen.push_back(Handle.GetState());
                // Other has no callback and is not fired, yet it already reports the final state.
                // The shared state must therefore be written before the first callback runs.
                Seen.push_back(Other.GetState());
            });
        // Both cases pass the same cancelled result, so only the state given beside it differs.
        // SetError would always end in Complete; this call is the way to finish in another state.
        Op->SetResultAndState(FLogoutResult(Errors::Canceled()), Case.FinalState);
        EXPECT_EQ(Seen, (std::vector<EAsyncOpState>{Case.FinalState, Case.FinalState}));
    }
}

TEST(OnlineAsyncOpTest, StartedEventOnlyForOperationsNoQueueStarted)
{
    struct FCase
    {
        EAsyncOpState Before;
        bool bStartedRaised;
    };
    // Running means the start was already announced, so completion must not announce it again.
    // From Created or Queued, completion itself has to raise the event.
    const FCase Cases[] = {
        {EAsyncOpState::Created, true}, {EAsyncOpState::Queued, true}, {EAsyncOpState::Running, false}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Before));
        auto Services = FTestServices::Make();
        TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
        Op->SharedState->State = Case.Before;
        int Started = 0;
        FOnlineEventSubscription Subscription = Op->OnStarted().Add(
            [&](FLogoutOp& Operation)
            {
                // The handler still finds the state from before completion, so the event is raised
                // before the new state is stored.
                EXPECT_EQ(Operation.SharedState->State, Case.Before);
                ++Started;
            });
        Op->SetError(Errors::RequestFailure());
        EXPECT_EQ(Started, Case.bStartedRaised ? 1 : 0);
        // Completing again never raises it.
        Op->SetError(Errors::RequestFailure());
        EXPECT_EQ(Started, Case.bStartedRaised ? 1 : 0);
    }
}

TEST(OnlineAsyncOpTest, HandleWithoutCallbackStaysAttachedUntilOnComplete)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle Waiting = Op->GetHandle();
    FLogoutHandle Silent = Op->GetHandle();
    FCallLog Log;
    Waiting.OnComplete(Log.Recorder("waiting"));

    Op->SetError(Errors::InvalidUser());
    EXPECT_EQ(Log.Calls, (FCalls{"waiting:invalid_user"}));
    // The pass told Waiting and passed over Silent, which keeps its place so that a callback given
    // later can still be answered.
    EXPECT_TRUE(HandlesAre(*Op, {&Silent}));
    EXPECT_TRUE(StateOf(Silent).IsAttached());

    Silent.OnComplete(Log.Recorder("silent"));
    EXPECT_EQ(Log.Calls, (FCalls{"waiting:invalid_user", "silent:invalid_user"}));
    EXPECT_TRUE(Op->Handles.IsEmpty());
}

TEST(OnlineAsyncOpTest, OnCompleteTwiceBeforeAndAfterCompletion)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle Handle = Op->GetHandle();
    FCallLog Log;

    // Before: the second replaces the first.
    Handle.OnComplete(Log.Recorder("replaced")).OnComplete(Log.Recorder("kept"));
    Op->SetError(Errors::NotImplemented());
    EXPECT_EQ(Log.Calls, (FCalls{"kept:not_implemented"}));

    // After: each runs at once.
    Handle.OnComplete(Log.Recorder("late1"));
    // Nothing is stored once the operation has finished, so the second call replaces nothing and
    // both callbacks run, each inside its own OnComplete.
    Handle.OnComplete(Log.Recorder("late2"));
    EXPECT_EQ(Log.Calls, (FCalls{"kept:not_implemented", "late1:not_implemented", "late2:not_implemented"}));
}

TEST(OnlineAsyncOpTest, CallbackOfADeadObjectIsSkippedAndTheHandleStaysAttached)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle Handle = Op->GetHandle();
    FCallLog Log;
    {
        auto Listener = MakeShared<int>(0);
        // The handle does not keep Listener alive. It dies at the closing brace, before
        // completion, and the callback bound to it can no longer be run.
        Handle.OnComplete(Listener, [&Log](int&, const FLogoutResult& Result) { Log.Add("dead", Result); });
    }
    Op->SetError(Errors::NotImplemented());
    EXPECT_TRUE(Log.Calls.empty());
    // A skipped callback counts as none: the handle was not answered, so it remains in the list
    // and can be given another callback.
    EXPECT_TRUE(HandlesAre(*Op, {&Handle}));
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);

    // A live one given later runs at once.
    auto Listener = MakeShared<int>(0);
    Handle.OnComplete(Listener,
                      [&Log](int& Count, const FLogoutResult& Result)
                      {
                          ++Count;
                          Log.Add("live", Result);
                      });
    EXPECT_EQ(Log.Calls, (FCalls{"live:not_implemented"}));
    // The callback received the listener's own int by reference, so its increment is visible here
    // as 0 turned into 1.
    EXPECT_EQ(*Listener, 1);
    EXPECT_TRUE(Op->Handles.IsEmpty());
}

TEST(OnlineAsyncOpTest, CancelWithCallbackCompletesOnlyThatHandle)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle First = Op->GetHandle();
    FLogoutHandle Cancelled = Op->GetHandle();
    FLogoutHandle Third = Op->GetHandle();
    FCallLog Log;
    First.OnComplete(Log.Recorder("first"));
    Third.OnComplete(Log.Recorder("third"));
    Cancelled.OnComplete(
        [&](const FLogoutResult& Result)
        {
            Log.Add("cancelled", Result);
            EXPECT_EQ(Cancelled.GetState(), EAsyncOpState::Canceled);
        });

    // The callback gets the error passed in, here request_failure, while the handle's state
    // becomes Canceled whatever that error is.
    Cancelled.Cancel(Errors::RequestFailure());
    EXPECT_EQ(Log.Calls, (FCalls{"cancelled:request_failure"}));
    EXPECT_TRUE(HandlesAre(*Op, {&First, &Third}));
    // The operation goes on as if nothing had happened: still Created, still with the preset
    // result, and with the two other handles waiting.
    EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Created);
    EXPECT_EQ(Op->SharedState->Result.GetErrorValue(), Errors::Unknown());
    EXPECT_EQ(First.GetState(), EAsyncOpState::Created);

    // Stored, never run: the cancelled handle is no longer attached.
    Cancelled.OnComplete(Log.Recorder("after cancel"));
    Op->SetError(Errors::NotImplemented());
    EXPECT_EQ(Log.Calls,
              (FCalls{"cancelled:request_failure", "first:not_implemented", "third:not_implemented"}));
    // A cancelled handle keeps its own state and does not follow the operation, whereas First now
    // reads Complete.
    EXPECT_EQ(Cancelled.GetState(), EAsyncOpState::Canceled);
    EXPECT_EQ(First.GetState(), EAsyncOpState::Complete);
}

TEST(OnlineAsyncOpTest, CancelWithoutCallbackOnlyMarksTheHandle)
{
    // The callback given after Cancel gets the operation's own result, at
    // completion or at once when the operation had already completed.
    for (const bool bCompleteFirst : {false, true})
    {
        SCOPED_TRACE(bCompleteFirst ? "complete, then OnComplete" : "OnComplete, then complete");
        auto Services = FTestServices::Make();
        TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
        FLogoutHandle Handle = Op->GetHandle();
        FCallLog Log;

        // With no callback to tell, Cancel only changes the state. The handle stays in the list,
        // and the error passed here is not delivered to anyone.
        Handle.Cancel(Errors::RequestFailure());
        EXPECT_EQ(Handle.GetState(), EAsyncOpState::Canceled);
        EXPECT_TRUE(HandlesAre(*Op, {&Handle}));

        if (bCompleteFirst)
        {
            Op->SetError(Errors::NotImplemented());
            EXPECT_TRUE(Log.Calls.empty());
        }
        Handle.OnComplete(Log.Recorder("A"));
        if (!bCompleteFirst)
        {
            EXPECT_TRUE(Log.Calls.empty());
            Op->SetError(Errors::NotImplemented());
        }
        EXPECT_EQ(Log.Calls, (FCalls{"A:not_implemented"}));
        // The callback got the operation's own result, yet the handle still reports Canceled.
        // After a Cancel without callback, the state and the result that was delivered can differ.
        EXPECT_EQ(Handle.GetState(), EAsyncOpState::Canceled);
        EXPECT_TRUE(Op->Handles.IsEmpty());
    }
}

TEST(OnlineAsyncOpTest, CancelAfterTheCallbackRanChangesNothing)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle Handle = Op->GetHandle();
    FCallLog Log;
    Handle.OnComplete(Log.Recorder("A"));
    Op->SetError(Errors::NotImplemented());

    // Firing the callback took the handle off the list, so there is nothing left to cancel and a
    // second call with "cancelled" must not happen.
    Handle.Cancel(Errors::Canceled());
    EXPECT_EQ(Log.Calls, (FCalls{"A:not_implemented"}));
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);
}

TEST(OnlineAsyncOpTest, RepeatedCompletionTellsOnlyHandlesStillWaiting)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle Early = Op->GetHandle();
    FLogoutHandle Late = Op->GetHandle();
    FCallLog Log;
    Early.OnComplete(Log.Recorder("early"));
    FOnlineEventSubscription Event =
        Op->OnCompleted().Add([&](FLogoutOp&, const FLogoutResult& Result) { Log.Add("event", Result); });

    Op->SetError(Errors::Canceled());
    // The second completion replaces the result and raises the event again, but Early was fired by
    // the first and is not told twice.
    Op->SetError(Errors::RequestFailure());
    EXPECT_EQ(Log.Calls, (FCalls{"early:cancelled", "event:cancelled", "event:request_failure"}));
    // SetError ends in Complete even when the error is Canceled; the state tells that the
    // operation finished, not how.
    EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Complete);
    EXPECT_TRUE(HandlesAre(*Op, {&Late}));

    // The last result is the operation's result.
    Late.OnComplete(Log.Recorder("late"));
    EXPECT_EQ(Log.Calls.back(), "late:request_failure");
    EXPECT_TRUE(Op->Handles.IsEmpty());
}

TEST(OnlineAsyncOpTest, AuxiliaryDelegatesAreStoredAndNeverRun)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle Handle = Op->GetHandle();
    int Runs = 0;
    using FAuxiliary = FLogoutHandleState::FAuxiliaryDelegate;
    const FAuxiliary Aux = FAuxiliary::CreateCallable([&Runs] { ++Runs; });
    Handle.GetHandleState()->SetAuxiliaryDelegateA(Aux);
    Handle.GetHandleState()->SetAuxiliaryDelegateB(Aux);
    Op->SetError(Errors::NotImplemented());
    // Set once more after completion, because OnComplete would run a callback at once at this
    // point. These delegates must not.
    Handle.GetHandleState()->SetAuxiliaryDelegateA(Aux);
    Handle.OnComplete([](const FLogoutResult&) {});
    EXPECT_EQ(Runs, 0);
}

TEST(OnlineAsyncOpTest, SecondDetachDoesNothing)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FLogoutHandle First = Op->GetHandle();
    FLogoutHandle Second = Op->GetHandle();
    StateOf(First).Detach();
    EXPECT_TRUE(HandlesAre(*Op, {&Second}));
    // The state is no longer in the list, so a repeated Detach must find nothing to remove. Second
    // staying attached shows that no other entry was taken out by mistake.
    StateOf(First).Detach();
    EXPECT_TRUE(HandlesAre(*Op, {&Second}));
    EXPECT_FALSE(StateOf(First).IsAttached());
    EXPECT_TRUE(StateOf(Second).IsAttached());
}

TEST(OnlineAsyncOpTest, GetHandleOnAnOperationNoSharedReferenceOwnsDies)
{
    auto Services = FTestServices::Make();
    FLogout::Params Params;
    // Built on the stack, so no shared reference owns it and the operation cannot obtain one to
    // itself. GetHandle needs that reference and stops the process without it, so an operation
    // must be held by a TSharedRef or TSharedPtr before handles are made.
    FLogoutOp Unowned(*Services, std::move(Params));
    EXPECT_DEATH(Unowned.GetHandle(), FatalCheckPattern("Self != nullptr"));
}
} // namespace
