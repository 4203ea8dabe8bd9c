#include "Online/OnlineAsyncOpQueue.h"

#include "Online/OnlineErrorDefinitions.h"

namespace QZ::Online
{
FOnlineAsyncOpQueue::~FOnlineAsyncOpQueue()
{
    TSharedPtr<IOnlineAsyncOpQueueEntry> Entry;
    while (PendingEntries.Dequeue(Entry))
    {
        Entry->Cancel(Errors::Canceled());
        Entry.Reset();
    }
}

void FOnlineAsyncOpQueue::Enqueue(const TSharedRef<IOnlineAsyncOpQueueEntry>& Entry)
{
    PendingEntries.Enqueue(Entry);
    StartNext();
}

void FOnlineAsyncOpQueueParallel::Tick(float /*DeltaSeconds*/)
{
    TSharedPtr<IOnlineAsyncOpQueueEntry> Popped;
    while (PendingEntries.Dequeue(Popped))
    {
        const TSharedRef<IOnlineAsyncOpQueueEntry> Entry = Popped.ToSharedRef();
        Popped.Reset();
        RunningEntries.Add(Entry);
        Entry->Start();
    }
}

FOnlineAsyncOpQueueSerial::~FOnlineAsyncOpQueueSerial()
{
    // The handler can no longer reach this queue once it is unbound.
    CurrentEntrySubscription.Unbind();
    CurrentEntry.Reset();
}

void FOnlineAsyncOpQueueSerial::StartNext()
{
    if (CurrentEntry && !CurrentEntry->IsComplete())
    {
        return;
    }
    TSharedPtr<IOnlineAsyncOpQueueEntry> Next;
    if (!PendingEntries.Dequeue(Next))
    {
        return;
    }
    CurrentEntry = Next;
    // The parent starts it at its next Tick, or later in a Tick that is running.
    ParentQueue.PendingEntries.Enqueue(Next);
    FOnlineEventSubscription Subscription = Next->OnCompleteEvent().Add(
        [this]()
        {
            CurrentEntry.Reset();
            // May replace (and so destroy) this very handler: touch nothing after it.
            StartNext();
        });
    CurrentEntrySubscription = std::move(Subscription);
}
} // namespace QZ::Online
