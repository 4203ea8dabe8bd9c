// Which queue each owner hands out: the service object's and every component's
// serial queues, per account and by default, all feeding the one parallel queue.
#include "Online/OnlineAsyncOpQueue.h"

#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineComponent.h"
#include "OnlineServicesCommon/ChainTestSupport.h"
#include "OnlineServicesCommon/TestComponents.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <set>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
TEST(QueueOwnersTest, EachOwnerKeepsOneSerialQueuePerAccountBesideItsDefaultOne)
{
    // Filled in by the callback that adds the component; it is valid only as long as the service
    // object lives.
    FGadgetComponent* Component = nullptr;
    auto Services = FTestServices::Make(TEXT("Test"), [&Component](FTestServices& Self)
                                        { Component = &Self.AddComponent<FGadgetComponent>(Self); });
    Services->Init();
    const FAccountIdHandle A(EOnlineServices::Null, 1);
    const FAccountIdHandle B(EOnlineServices::Null, 2);

    // Addresses are compared: asking twice for one account must give the same queue object, or
    // operations of that account could overtake one another.
    EXPECT_EQ(&Services->GetSerialQueue(A), &Services->GetSerialQueue(A));
    EXPECT_EQ(&Component->GetSerialQueue(A), &Component->GetSerialQueue(A));
    EXPECT_EQ(&Services->GetSerialQueue(), &Services->GetSerialQueue());

    // A set keeps equal addresses once, so a queue shared by two owners or accounts would bring
    // the size below 7: three serial queues of the service object, three of the component and the
    // parallel one.
    const std::set<FOnlineAsyncOpQueue*> Queues{&Services->GetSerialQueue(),   &Services->GetSerialQueue(A),
                                                &Services->GetSerialQueue(B),  &Component->GetSerialQueue(),
                                                &Component->GetSerialQueue(A), &Component->GetSerialQueue(B),
                                                &Services->GetParallelQueue()};
    EXPECT_EQ(Queues.size(), 7u);
}

TEST(QueueOwnersTest, EverySerialQueueHandsItsEntriesToTheServiceObjectsParallelQueue)
{
    FGadgetComponent* Component = nullptr;
    auto Services = FTestServices::Make(TEXT("Test"), [&Component](FTestServices& Self)
                                        { Component = &Self.AddComponent<FGadgetComponent>(Self); });
    Services->Init();
    const FAccountIdHandle A(EOnlineServices::Null, 1);
    FOnlineAsyncOpQueue* const Queues[] = {&Services->GetSerialQueue(), &Services->GetSerialQueue(A),
                                           &Component->GetSerialQueue(), &Component->GetSerialQueue(A)};
    std::vector<TSharedRef<FChainAsyncOp>> Ops;
    // One operation per queue, so none waits behind another and a single tick finishes all four.
    for (FOnlineAsyncOpQueue* Queue : Queues)
    {
        TSharedRef<FChainAsyncOp> Op = MakeChainOp(*Services);
        // The single step completes the operation, so reaching Complete shows that the operation
        // was really run.
        Op->Then([](FChainAsyncOp& Self) { Self.SetResult(ChainResult(1)); },
                 EOnlineAsyncExecutionPolicy::GameThread);
        Op->Enqueue(*Queue);
        Ops.push_back(Op);
    }

    Services->Tick(0.016f);

    // Nothing was queued on the parallel queue directly, so the 4 entries can only have come from
    // the four serial queues; finished ones are still counted.
    EXPECT_EQ(Services->GetParallelQueue().GetRunningEntries().Num(), 4);
    for (const TSharedRef<FChainAsyncOp>& Op : Ops)
    {
        EXPECT_EQ(Op->SharedState->State, EAsyncOpState::Complete);
    }
}
} // namespace
