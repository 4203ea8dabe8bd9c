// Who keeps whom alive: handles, handle states, operations and shared states.
// Callbacks that drop their own handle, or the last reference to the
// operation, while they run. Run under AddressSanitizer to catch touches of
// freed memory.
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

// Drops handles, operations and callbacks in different orders and watches through weak pointers
// and reference counts what survives. The operation's Handles list keeps attached handle states
// alive, and a state leaves it once its callback has run. A handle state in turn keeps the shared
// state with the result alive, but not the operation. The later tests release owners from inside a
// running callback or event handler, where the code under test has to hold on to what it is still
// using.
TEST(OnlineAsyncOpHandleLifetimeTest, FireAndForgetCallbackRunsAndItsStateGoesAfterward)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    FCallLog Log;
    TWeakPtr<FLogoutHandle::FState> WeakState;
    {
        FLogoutHandle Handle = Op->GetHandle();
        Handle.OnComplete(Log.Recorder("A"));
        WeakState = Handle.GetHandleState().ToWeakPtr();
    }
    // The handle is gone, so the state now lives only through the operation's list. Firing the
    // callback takes it off that list, which is why it has expired after SetError.
    EXPECT_TRUE(WeakState.IsValid());

    Op->SetError(Errors::NotImplemented());
    EXPECT_EQ(Log.Calls, (FCalls{"A:not_implemented"}));
    EXPECT_FALSE(WeakState.IsValid());
}

TEST(OnlineAsyncOpHandleLifetimeTest, DroppedHandleWithoutCallbackLivesUntilTheOperationGoes)
{
    auto Services = FTestServices::Make();
    TSharedPtr<FLogoutOp> Op = MakeLogoutOp(*Services);
    // The temporary handle dies at the end of this statement, leaving the operation's list as the
    // only owner.
    TWeakPtr<FLogoutHandle::FState> WeakState = Op->GetHandle().GetHandleState().ToWeakPtr();
    Op->SetError(Errors::NotImplemented());
    // Completion does not drop a state that has no callback, since one could still be given to it.
    // Here no handle is left to do so, and the state stays until the operation is destroyed.
    EXPECT_TRUE(WeakState.IsValid());
    EXPECT_EQ(Op->Handles.Num(), 1);
    Op.Reset();
    EXPECT_FALSE(WeakState.IsValid());
}

TEST(OnlineAsyncOpHandleLifetimeTest, ResultAndStateOutliveTheOperation)
{
    auto Services = FTestServices::Make();
    TSharedPtr<FLogoutOp> Op = MakeLogoutOp(*Services);
    TWeakPtr<FLogoutOp::FSharedState> WeakShared = Op->SharedState.ToWeakPtr();
    FLogoutHandle Handle = Op->GetHandle();
    Op->SetError(Errors::InvalidUser());
    Op.Reset();

    // The handle state is orphaned: its operation is gone.
    ASSERT_TRUE(WeakShared.IsValid());
    EXPECT_EQ(Handle.GetState(), EAsyncOpState::Complete);
    FCallLog Log;
    // No operation is needed for this: the handle finds Complete in the shared state it co-owns,
    // so the callback runs at once with the result kept there.
    Handle.OnComplete(Log.Recorder("A"));
    EXPECT_EQ(Log.Calls, (FCalls{"A:invalid_user"}));

    {
        const FLogoutHandle Copy = Handle;
    }
    EXPECT_TRUE(WeakShared.IsValid());
    // Assigning another handle releases the old handle state and with it the last reference to the
    // first operation's shared state. The copy destroyed just before must not have done that.
    Handle = MakeLogoutOp(*Services)->GetHandle();
    EXPECT_FALSE(WeakShared.IsValid());
}

TEST(OnlineAsyncOpHandleLifetimeTest, OperationDestroyedBeforeCompletionNeverFiresItsHandles)
{
    for (const EAsyncOpState Last : {EAsyncOpState::Created, EAsyncOpState::Queued, EAsyncOpState::Running})
    {
        SCOPED_TRACE(static_cast<int>(Last));
        auto Services = FTestServices::Make();
        TSharedPtr<FLogoutOp> Op = MakeLogoutOp(*Services);
        // Written directly, because no queue runs in this test to bring the operation into these
        // states.
        Op->SharedState->State = Last;
        FLogoutHandle Handle = Op->GetHandle();
        auto Captured = MakeShared<int>(0);
        bool bRan = false;
        Handle.OnComplete([Captured, &bRan](const FLogoutResult&) { bRan = true; });
        // One reference is the local, the other the capture inside the stored callback. The count
        // thus tells later whether that callback still exists.
        EXPECT_EQ(Captured.GetSharedReferenceCount(), 2);

        Op.Reset();
        EXPECT_EQ(Handle.GetState(), Last);
        // Without its operation an unfinished handle cannot be cancelled: the state stays at Last
        // instead of turning Canceled, and the stored callback does not run.
        Handle.Cancel(Errors::Canceled());
        EXPECT_EQ(Handle.GetState(), Last);
        EXPECT_FALSE(bRan);

        // The stored callback is destroyed, unrun, with the handle state.
        Handle = MakeLogoutOp(*Services)->GetHandle();
        EXPECT_EQ(Captured.GetSharedReferenceCount(), 1);
        EXPECT_FALSE(bRan);
    }
}

// The three calls that run a callback, each given a callback that drops the
// only handle to its own state while it runs.
enum class EFiredBy
{
    OnCompleteWhenFinished,
    Completion,
    Cancel,
};

TEST(OnlineAsyncOpHandleLifetimeTest, CallbackDropsItsOwnHandle)
{
    struct FCase
    {
        const char* Name;
        EFiredBy FiredBy;
        bool bFireAndForget; // the handle state is also out of the operation's list
    };
    const FCase Cases[] = {
        {"OnComplete on a finished operation", EFiredBy::OnCompleteWhenFinished, false},
        {"OnComplete on an orphaned handle", EFiredBy::OnCompleteWhenFinished, true},
        {"completion", EFiredBy::Completion, false},
        {"Cancel", EFiredBy::Cancel, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto Services = FTestServices::Make();
        TSharedPtr<FLogoutOp> Op = MakeLogoutOp(*Services);
        // Held in an optional so that the callback can destroy the handle itself with Reset while
        // a call on it is under way.
        TOptional<FLogoutHandle> Handle(Op->GetHandle());
        FLogoutHandle Other = Op->GetHandle();
        TWeakPtr<FLogoutHandle::FState> WeakState = Handle->GetHandleState().ToWeakPtr();
        if (Case.FiredBy == EFiredBy::OnCompleteWhenFinished)
        {
            // Finishing comes before OnComplete so that the callback runs inside OnComplete. When
            // the operation is dropped as well, Handle is the last outside owner of its state, and
            // the callback removes even that.
            Op->SetError(Errors::NotImplemented());
            if (Case.bFireAndForget)
            {
                Op.Reset();
            }
        }

        FCalls Calls;
        auto Token = MakeShared<int>(0);
        // Token is captured by value, so reading it after the Reset touches memory belonging to
        // the callback. The text ends in 0 only if the captures outlived the handle.
        Handle->OnComplete(
            [&, Token](const FLogoutResult& Result)
            {
                Handle.Reset();
                // The captures of a running callback live until it returns.
                Calls.push_back(FCallLog::Describe(Result) + " " + std::to_string(*Token));
            });
        if (Case.FiredBy == EFiredBy::Completion)
        {
            // Gives the pass something to do after the handle is gone: "other" in the log proves
            // it went on to the next handle.
            Other.OnComplete([&](const FLogoutResult&) { Calls.push_back("other"); });
            Op->SetError(Errors::NotImplemented());
        }
        else if (Case.FiredBy == EFiredBy::Cancel)
        {
            Handle->Cancel(Errors::Canceled());
        }

        const FCalls Expected = Case.FiredBy == EFiredBy::Cancel       ? FCalls{"cancelled 0"}
                                : Case.FiredBy == EFiredBy::Completion ? FCalls{"not_implemented 0", "other"}
                                                                       : FCalls{"not_implemented 0"};
        EXPECT_EQ(Calls, Expected);
        EXPECT_FALSE(Handle.IsSet());
        EXPECT_FALSE(WeakState.IsValid());
        // Only the local is left, so the callback and its captures were destroyed once the call
        // was over.
        EXPECT_EQ(Token.GetSharedReferenceCount(), 1);
        // The orphan case has no operation to look at. In the others Handle has left the list, so
        // its length depends on Other: 0 after a completion that fired it, 1 where it never got a
        // callback.
        if (Op)
        {
            // Only the other handle may still wait.
            EXPECT_EQ(Op->Handles.Num(), Case.FiredBy == EFiredBy::Completion ? 0 : 1);
        }
    }
}

TEST(OnlineAsyncOpHandleLifetimeTest, CallbackDropsTheLastReferenceToTheOperation)
{
    // The operation is owned by a holder alone, as by a queue entry; a callback
    // or handler of the completion releases the holder. The pass must go on:
    // the later handles and the completed event still run.
    for (const bool bInStartedEvent : {false, true})
    {
        SCOPED_TRACE(bInStartedEvent ? "started event handler" : "first callback");
        auto Services = FTestServices::Make();
        TSharedPtr<FLogoutOp> Holder = MakeLogoutOp(*Services);
        TWeakPtr<FLogoutOp> WeakOp = Holder.ToSharedRef().ToWeakPtr();
        FLogoutHandle First = Holder->GetHandle();
        FLogoutHandle Second = Holder->GetHandle();
        FCallLog Log;
        FOnlineEventSubscription Started;
        if (bInStartedEvent)
        {
            // The started event comes before any callback, so in this variant the operation loses
            // its owner before a single handle has been told.
            Started = Holder->OnStarted().Add([&](FLogoutOp&) { Holder.Reset(); });
            First.OnComplete(Log.Recorder("first"));
        }
        else
        {
            First.OnComplete(
                [&](const FLogoutResult& Result)
                {
                    Holder.Reset();
                    Log.Add("first", Result);
                });
        }
        Second.OnComplete(Log.Recorder("second"));
        FOnlineEventSubscription Completed = Holder->OnCompleted().Add(
            [&](FLogoutOp& Operation, const FLogoutResult& Result)
            {
                Log.Add("event", Result);
                EXPECT_EQ(Operation.SharedState->State, EAsyncOpState::Complete);
            });

        // The call goes through Holder, which is emptied while the call runs. The operation must
        // hold a reference to itself for the length of the pass, or the rest would work on a
        // destroyed object.
        Holder->SetError(Errors::NotImplemented());

        EXPECT_EQ(Log.Calls,
                  (FCalls{"first:not_implemented", "second:not_implemented", "event:not_implemented"}));
        // That hold ends with the pass: afterwards nothing owns the operation, while First can
        // still read its state from the shared state.
        EXPECT_FALSE(WeakOp.IsValid());
        EXPECT_EQ(First.GetState(), EAsyncOpState::Complete);
    }
}

TEST(OnlineAsyncOpHandleLifetimeTest, DataStoreValuesGoWithTheOperation)
{
    auto Services = FTestServices::Make();
    TSharedPtr<FLogoutOp> Op = MakeLogoutOp(*Services);
    auto Value = MakeShared<int>(5);
    Op->Data.Set(TEXT("Value"), Value);
    EXPECT_EQ(Value.GetSharedReferenceCount(), 2);
    // This handle outlives the operation and shows that a handle does not extend the life of the
    // stored data: the count still falls from 2 to 1.
    FLogoutHandle Handle = Op->GetHandle();
    Op.Reset();
    EXPECT_EQ(Value.GetSharedReferenceCount(), 1);
}
} // namespace
