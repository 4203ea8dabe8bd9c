// FOnlineAsyncOpSerialQueues: the serial queues of one owner (the service
// object, each component): a default one and one per account, made on first
// request, all handing their entries to the parallel queue given at
// construction. The same account gets the same queue for the owner's life.
//
// Destruction: what still waits in the queues is cancelled first, while all of
// them are whole (CancelWaiting), so the callbacks of the cancelled operations
// may still ask for any of them and queue more, which is cancelled in turn.
// Then the queues go: the per-account ones in the order they were made, then
// the default one. Make it the owner's last member, so that those callbacks
// find the rest of the owner whole too. It may outlive its parallel queue (a
// component outlives the service object's queues): its queues then hand
// nothing on.
//
// Game thread only, like its owner.
#pragma once

#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Online/OnlineAsyncOpQueue.h"
#include "Online/OnlineIdHandle.h"

namespace QZ::Online
{
class FOnlineAsyncOpSerialQueues
{
public:
    explicit FOnlineAsyncOpSerialQueues(FOnlineAsyncOpQueueParallel& ParentQueue);
    FOnlineAsyncOpSerialQueues(const FOnlineAsyncOpSerialQueues&) = delete;
    FOnlineAsyncOpSerialQueues& operator=(const FOnlineAsyncOpSerialQueues&) = delete;
    ~FOnlineAsyncOpSerialQueues();

    FOnlineAsyncOpQueue& GetSerialQueue() { return DefaultQueue; }
    FOnlineAsyncOpQueue& GetSerialQueue(const FAccountIdHandle& AccountId);

    // Cancels what waits in every queue here, the per-account ones in the order
    // they were made, then the default one, and again while the callbacks of
    // the cancelled operations queue more; returns whether it cancelled any.
    bool CancelWaiting();

private:
    TSharedRef<FOnlineAsyncOpQueueParallel::FLink> Parent;
    FOnlineAsyncOpQueueSerial DefaultQueue;
    TMap<FAccountIdHandle, TUniquePtr<FOnlineAsyncOpQueueSerial>> PerAccountQueues;
};
} // namespace QZ::Online
