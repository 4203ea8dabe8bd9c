// Steps whose operation goes away, or is let go by the step itself.
#include "Online/OnlineAsyncOp.h"

#include "Core/Frame.h"
#include "Core/Future.h"
#include "Core/Tasks.h"
#include "OnlineServicesCommon/ChainTestSupport.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// A posted step must not keep its operation alive, nor touch it once it is gone.
TEST(StepLifetimeTest, AGameThreadTaskWhoseOperationIsGoneDoesNothing)
{
    bool bRan = false;
    {
        auto Services = FTestServices::Make();
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
        Op->Then([](FChainAsyncOp&) {}, EOnlineAsyncExecutionPolicy::GameThread)
            .Then([&bRan](FChainAsyncOp&) { bRan = true; }, EOnlineAsyncExecutionPolicy::GameThreadTask);
        Op->Enqueue(Services->GetParallelQueue());
        RunCoreFrame(0.016f);
        // The frame ran the first step, which posted the second. Without a task waiting here the
        // last frame would have nothing to run, and the test would pass without proving anything.
        ASSERT_EQ(FGameThreadTaskQueue::Get().Num(), 1);
        // The queue, and with it the operation, goes with the service object.
    }
    // The task outlived the scope in the global queue. It runs now, finds no operation and must
    // return quietly.
    RunCoreFrame(0.016f);

    EXPECT_FALSE(bRan);
}

// Value's reference count shows whether a continuation or a step still holds the value after it
// was dropped.
TEST(StepLifetimeTest, AFutureFulfilledAfterItsOperationIsGoneIsDropped)
{
    const TSharedRef<int32> Value = MakeShared<int32>(4);
    bool bRan = false;
    {
        // The promise outlives the operation but ends before the count is read, since it may hold
        // a reference of its own.
        TAsyncPromise<TSharedRef<int32>> Promise;
        {
            auto Services = FTestServices::Make();
            TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
            Op->Then([Future = Promise.TakeFuture()](FChainAsyncOp&) mutable { return std::move(Future); },
                     EOnlineAsyncExecutionPolicy::GameThread)
                .Then([&bRan](FChainAsyncOp&, TSharedRef<int32>&) { bRan = true; },
                      EOnlineAsyncExecutionPolicy::GameThread);
            // The first step hands over its future, and the chain is left waiting when the scope
            // ends.
            Op->ExecuteNextStep();
        }
        Promise.Fulfil(Value);
    }

    EXPECT_FALSE(bRan);
    // Nothing kept the value once the promise was gone.
    EXPECT_EQ(Value.GetSharedReferenceCount(), 1);
}

TEST(StepLifetimeTest, AStepMayLetGoOfTheLastOutsideReference)
{
    auto Services = FTestServices::Make();
    // A TSharedPtr and not a TSharedRef, because the first step has to be able to reset it.
    TSharedPtr<FChainAsyncOp> Op = MakeChainOp(*Services);
    const TWeakPtr<FChainAsyncOp> WeakOp = Op;
    FRunJournal Journal;
    Op->Then(
          [&](FChainAsyncOp&)
          {
              // This drops the last outside reference while the operation's own step is running.
              // The value returned below still has to be stored in that step, so the running chain
              // must hold the operation.
              Op.Reset();
              Journal.push_back("released");
              return FCountedValue(3);
          },
          EOnlineAsyncExecutionPolicy::GameThread)
        .Then(
            [&](FChainAsyncOp& Self, FCountedValue& Value)
            {
                Journal.push_back("next saw " + std::to_string(Value.Value));
                Self.SetResult(ChainResult(Value.Value));
            },
            EOnlineAsyncExecutionPolicy::Immediate);

    // Raw is read while Op is still set. It must not be used after the call, when the operation is
    // already destroyed.
    FChainAsyncOp* Raw = Op.Get();
    Raw->ExecuteNextStep();

    EXPECT_EQ(Journal, (FRunJournal{"released", "next saw 3"}));
    // The chain held the operation until it returned.
    EXPECT_FALSE(WeakOp.IsValid());
}
} // namespace
