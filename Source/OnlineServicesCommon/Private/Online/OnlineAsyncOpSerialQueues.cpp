/*
 * Hands out one serial queue per account, made on first request, beside a default queue; all of
 * them feed the same parent through its shared link.
 */
#include "Online/OnlineAsyncOpSerialQueues.h"

#include "Core/Array.h"

namespace QZ::Online
{
FOnlineAsyncOpSerialQueues::FOnlineAsyncOpSerialQueues(FOnlineAsyncOpQueueParallel& ParentQueue)
    : Parent(ParentQueue.Link), DefaultQueue(Parent)
{
}

FOnlineAsyncOpSerialQueues::~FOnlineAsyncOpSerialQueues()
{
    // Runs while the map and the default queue still exist, since cancelled operations' callbacks
    // may use them.
    CancelWaiting();
}

FOnlineAsyncOpQueue& FOnlineAsyncOpSerialQueues::GetSerialQueue(const FAccountIdHandle& AccountId)
{
    if (TUniquePtr<FOnlineAsyncOpQueueSerial>* Queue = PerAccountQueues.Find(AccountId))
    {
        return **Queue;
    }
    // The map holds pointers, so a queue keeps its address when the map grows and returned
    // references stay good.
    return *PerAccountQueues.Add(
        AccountId, TUniquePtr<FOnlineAsyncOpQueueSerial>(new FOnlineAsyncOpQueueSerial(Parent)));
}

// Repeats until a whole pass cancels nothing, because a callback may queue work in a queue already
// visited. If cancelling A queues B there, the second pass cancels B and the third ends the loop.
bool FOnlineAsyncOpSerialQueues::CancelWaiting()
{
    bool bCanceledAny = false;
    bool bCanceled = true;
    while (bCanceled)
    {
        // The callbacks may add queues to the map, never remove one: walk a list
        // of the queues there now.
        TArray<FOnlineAsyncOpQueueSerial*> Queues;
        Queues.Reserve(PerAccountQueues.Num() + 1);
        for (TKeyValue<FAccountIdHandle, TUniquePtr<FOnlineAsyncOpQueueSerial>>& Pair : PerAccountQueues)
        {
            Queues.Add(Pair.Value.get());
        }
        Queues.Add(&DefaultQueue);
        bCanceled = false;
        for (FOnlineAsyncOpQueueSerial* Queue : Queues)
        {
            bCanceled = Queue->CancelWaiting() || bCanceled;
        }
        bCanceledAny = bCanceledAny || bCanceled;
    }
    return bCanceledAny;
}
} // namespace QZ::Online
