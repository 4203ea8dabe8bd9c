// Chains of steps on the game thread: where each policy runs its step, values
// and futures handed between steps, and the ways a chain ends.
#include "Online/OnlineAsyncOp.h"

#include "Core/Frame.h"
#include "Core/Future.h"
#include "Core/Tasks.h"
#include "Online/OnlineErrorDefinitions.h"
#include "OnlineServicesCommon/ChainTestSupport.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// Appends three steps that each record their number; the third completes the
// operation with 3.
void AppendThreeSteps(FChainAsyncOp& Op, EOnlineAsyncExecutionPolicy Policy, FRunJournal& Journal)
{
    // The steps are only appended here; nothing runs until the caller dispatches the chain. They
    // hold Journal by reference, so it must outlive the last step that runs.
    Op.Then([&Journal](FChainAsyncOp&) { Journal.push_back("1"); }, Policy)
        .Then([&Journal](FChainAsyncOp&) { Journal.push_back("2"); }, Policy)
        .Then(
            [&Journal](FChainAsyncOp& Self)
            {
                Journal.push_back("3");
                Self.SetResult(ChainResult(3));
            },
            Policy);
}

// Journal sizes tell nested dispatch from posted dispatch. A policy that runs the next step inside
// the current one has all three done when ExecuteNextStep returns; one that posts has none done by
// then and gains one per frame.
TEST(StepChainTest, WhereEachGameThreadPolicyRunsItsSteps)
{
    struct FCase
    {
        const char* Name;
        EOnlineAsyncExecutionPolicy Policy;
        // Steps run when the first ExecuteNextStep returns, then after each frame.
        size_t RunAfterStart;
        // Running totals, not the steps of that frame alone: {1, 2, 3} means one more step each
        // frame, and {3, 3, 3} means the frames add nothing.
        size_t RunAfterFrame[3];
    };
    // With GameThreadTask even the first step is posted, hence 0 at the start. A step posted while
    // a frame runs its tasks must wait for the next frame; if the queue were drained until empty,
    // the first frame would already show 3.
    const FCase Cases[] = {
        {"GameThread, nested", EOnlineAsyncExecutionPolicy::GameThread, 3, {3, 3, 3}},
        {"Immediate, nested", EOnlineAsyncExecutionPolicy::Immediate, 3, {3, 3, 3}},
        {"GameThreadTask, one per frame", EOnlineAsyncExecutionPolicy::GameThreadTask, 0, {1, 2, 3}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Services, operation and journal are new for each case, so no count carries over from the
        // policy before.
        auto Services = FTestServices::Make();
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
        FRunJournal Journal;
        AppendThreeSteps(*Op, Case.Policy, Journal);

        // Called directly and not through Enqueue, so that the first dispatch happens here and
        // RunAfterStart shows the policy alone, without a frame in between.
        Op->ExecuteNextStep();
        EXPECT_EQ(Journal.size(), Case.RunAfterStart);
        for (size_t Frame = 0; Frame < 3; ++Frame)
        {
            RunCoreFrame(0.016f);
            EXPECT_EQ(Journal.size(), Case.RunAfterFrame[Frame]) << "after frame " << Frame + 1;
        }
        EXPECT_EQ(Journal, (FRunJournal{"1", "2", "3"}));
        EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Complete);
        EXPECT_EQ(Op->SharedState->Result.GetOkValue().Value, 3);
        // Completion stopped the chain before it looked for a fourth step.
        EXPECT_EQ(Op->NextStepIndex, 3);
    }
}

// Only SetResult or SetError finishes an operation. Reaching the end of the steps does not, so a
// chain that forgets to set a result leaves its callers waiting.
TEST(StepChainTest, AChainThatRunsOutLeavesTheOperationRunning)
{
    auto Services = FTestServices::Make();
    // The empty chain and the chain of two must end the same way: having no steps at all is not a
    // special case.
    for (const int32 NumSteps : {0, 2})
    {
        SCOPED_TRACE(NumSteps);
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
        int32 Ran = 0;
        for (int32 Index = 0; Index < NumSteps; ++Index)
        {
            Op->Then([&Ran](FChainAsyncOp&) { ++Ran; }, EOnlineAsyncExecutionPolicy::GameThread);
        }
        bool bTold = false;
        // Registered before the operation starts, so a completion at any point of the run would
        // set bTold.
        Op->GetHandle().OnComplete([&bTold](const TOnlineResult<FChainOp>&) { bTold = true; });

        // Enqueue, unlike a direct ExecuteNextStep, moves the state on from Created, which is why
        // Running is expected below.
        Op->Enqueue(Services->GetParallelQueue());
        RunCoreFrame(0.016f);

        EXPECT_EQ(Ran, NumSteps);
        EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Running);
        // The lookup that finds no step still advances the index. Two steps take it from 0 to 1 to
        // 2, and the failed lookup to 3; with no steps the single failed lookup gives 1.
        EXPECT_EQ(Op->NextStepIndex, NumSteps + 1);
        EXPECT_FALSE(bTold);
    }
}

// The value lives in the step that returned it, and the next step gets a reference to that
// storage. A copy anywhere on the way would show in Copies.
TEST(StepChainTest, AValueIsHandedToTheNextStepMovedNotCopied)
{
    auto Services = FTestServices::Make();
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    TOptional<FCountedValue> Seen;
    // The object returned by Then is kept, because its PreviousResult is compared with the step's
    // own storage at the end.
    auto First =
        Op->Then([](FChainAsyncOp&) { return FCountedValue(42); }, EOnlineAsyncExecutionPolicy::GameThread);
    // The parameter is a non-const reference, so this step may move the value out. What stays
    // behind in the first step is then a moved-from object.
    First.Then([&Seen](FChainAsyncOp&, FCountedValue& Value) { Seen.Emplace(std::move(Value)); },
               EOnlineAsyncExecutionPolicy::GameThread);

    Op->ExecuteNextStep();

    ASSERT_TRUE(Seen.IsSet());
    EXPECT_EQ(Seen->Value, 42);
    EXPECT_EQ(Seen->Copies, 0);
    // Steps gives access through the base type, so the cast has to name exactly the type the first
    // callable returned, here FCountedValue.
    auto& FirstStep = static_cast<TOnlineAsyncOpStep<FCountedValue>&>(Op->Steps[0]);
    EXPECT_TRUE(FirstStep.IsResultSet());
    // PreviousResult was taken before the second step was appended. The match shows that growing
    // the list did not move the first step; if it did, the pointer would dangle.
    EXPECT_EQ(First.PreviousResult, FirstStep.GetResultAddress());
}

// A step may return a future in place of a value, and the next step then receives what the future
// holds. Both orders, fulfilled before the step runs and after, must give the same journal.
TEST(StepChainTest, AFutureHandsOnItsValueWhenFulfilled)
{
    struct FCase
    {
        const char* Name;
        bool bFulfilledBeforeTheStep;
    };
    const FCase Cases[] = {{"already fulfilled", true}, {"fulfilled later", false}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        auto Services = FTestServices::Make();
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
        TAsyncPromise<FCountedValue> Promise;
        TAsyncFuture<FCountedValue> Future = Promise.TakeFuture();
        if (Case.bFulfilledBeforeTheStep)
        {
            Promise.Fulfil(FCountedValue(7));
        }
        FRunJournal Journal;
        // Future is captured by reference and moved from when the step runs, so the local must
        // still be alive then, and the step can run only once.
        Op->Then(
              [&Journal, &Future](FChainAsyncOp&)
              {
                  Journal.push_back("first");
                  return std::move(Future);
              },
              EOnlineAsyncExecutionPolicy::GameThread)
            .Then(
                [&Journal](FChainAsyncOp& Self, FCountedValue& Value)
                {
                    Journal.push_back("second:" + std::to_string(Value.Value) + " copies " +
                                      std::to_string(Value.Copies));
                    Self.SetResult(ChainResult(Value.Value));
                },
                EOnlineAsyncExecutionPolicy::GameThread);

        Op->ExecuteNextStep();
        if (!Case.bFulfilledBeforeTheStep)
        {
            // The chain waits for the future.
            EXPECT_EQ(Journal, (FRunJournal{"first"}));
            // Still Created, although the first step has run: ExecuteNextStep was called directly,
            // and Enqueue is what leads to Running.
            EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Created);
            // Fulfil runs the waiting continuation before it returns. The second step has the
            // GameThread policy and this is the game thread, so it runs nested and the checks
            // below need no frame.
            Promise.Fulfil(FCountedValue(7));
        }

        EXPECT_EQ(Journal, (FRunJournal{"first", "second:7 copies 0"}));
        EXPECT_EQ(Op->SharedState->Result.GetOkValue().Value, 7);
    }
}

// A void future carries no value, so the step after it takes only the operation. It must still
// wait for the promise.
TEST(StepChainTest, AFutureOfNothingGoesOnWhenFulfilled)
{
    auto Services = FTestServices::Make();
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    TAsyncPromise<void> Promise;
    bool bSecondRan = false;
    // The lambda owns the future. It is mutable because moving out of a capture changes it, and
    // std::move is spelled out because a return statement does not move a captured member by
    // itself.
    Op->Then([Future = Promise.TakeFuture()](FChainAsyncOp&) mutable { return std::move(Future); },
             EOnlineAsyncExecutionPolicy::GameThread)
        .Then([&bSecondRan](FChainAsyncOp&) { bSecondRan = true; }, EOnlineAsyncExecutionPolicy::GameThread);

    Op->ExecuteNextStep();
    EXPECT_FALSE(bSecondRan);
    Promise.Fulfil();
    EXPECT_TRUE(bSecondRan);
}

// A callable that owns a unique pointer cannot be copied, so this compiles only while Then takes
// and stores its callable by moving it.
TEST(StepChainTest, MoveOnlyCallablesMakeSteps)
{
    auto Services = FTestServices::Make();
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    TUniqueCallable<int32(FChainAsyncOp&)> First = [Owned = MakeUnique<int32>(6)](FChainAsyncOp&)
    {
        return *Owned;
    };
    // The first step returns 6 and this one adds its own 1, so a result of 7 shows that both
    // captures survived the move into the steps.
    TUniqueCallable<void(FChainAsyncOp&, int32&)> Last =
        [Owned = MakeUnique<int32>(1)](FChainAsyncOp& Self, int32& Value)
    {
        Self.SetResult(ChainResult(Value + *Owned));
    };
    Op->Then(std::move(First), EOnlineAsyncExecutionPolicy::GameThread)
        .Then(std::move(Last), EOnlineAsyncExecutionPolicy::GameThread);

    Op->ExecuteNextStep();

    EXPECT_EQ(Op->SharedState->Result.GetOkValue().Value, 7);
}

// An error does not cut the step's body short. The body still returns 11, which is stored as
// usual, and only then does the finished state keep the next step from running.
TEST(StepChainTest, AStepThatFailsStoresItsValueAndEndsTheChain)
{
    auto Services = FTestServices::Make();
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    bool bSecondRan = false;
    auto Failing = Op->Then(
        [](FChainAsyncOp& Self)
        {
            Self.SetError(Errors::RequestFailure());
            return 11;
        },
        EOnlineAsyncExecutionPolicy::GameThread);
    Failing.Then([&bSecondRan](FChainAsyncOp&, int32&) { bSecondRan = true; },
                 EOnlineAsyncExecutionPolicy::GameThread);

    Op->ExecuteNextStep();

    EXPECT_FALSE(bSecondRan);
    EXPECT_EQ(*Failing.PreviousResult, 11);
    EXPECT_TRUE(static_cast<TOnlineAsyncOpStep<int32>&>(Op->Steps[0]).IsResultSet());
    // Taking the first step moved the index from 0 to 1. The chain saw the finished operation
    // before it looked for another step, so the index did not reach 2.
    EXPECT_EQ(Op->NextStepIndex, 1);
    EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Complete);
    EXPECT_EQ(Op->SharedState->Result.GetErrorValue(), Errors::RequestFailure());

    // A finished operation runs no further step, and its index stays.
    Op->ExecuteNextStep();
    EXPECT_FALSE(bSecondRan);
    EXPECT_EQ(Op->NextStepIndex, 1);
}

// A step whose policy matches no enumerator is neither run nor posted, and the operation is not
// failed for it: the chain stalls there.
TEST(StepChainTest, AnUnknownPolicyRunsNothing)
{
    auto Services = FTestServices::Make();
    TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
    FRunJournal Journal;
    Op->Then([&Journal](FChainAsyncOp&) { Journal.push_back("known"); },
             EOnlineAsyncExecutionPolicy::GameThread)
        .Then([&Journal](FChainAsyncOp&) { Journal.push_back("unknown"); },
              static_cast<EOnlineAsyncExecutionPolicy>(5));

    Op->Enqueue(Services->GetParallelQueue());
    // Several frames give a step that was merely delayed the chance to show up in the journal.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        RunCoreFrame(0.016f);
    }

    EXPECT_EQ(Journal, (FRunJournal{"known"}));
    // An empty queue rules out that the step was posted and is still waiting.
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 0);
    EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Running);
}
} // namespace
