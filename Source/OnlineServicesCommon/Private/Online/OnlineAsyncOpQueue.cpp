#include "Online/OnlineAsyncOpQueue.h"

#include "Core/Check.h"
#include "Online/OnlineErrorDefinitions.h"

namespace QZ::Online
{
FOnlineAsyncOpQueue::~FOnlineAsyncOpQueue()
{
    // StartNext belongs to the derived queue, which is gone by now.
    bClosing = true;
    CancelWaiting();
}

void FOnlineAsyncOpQueue::Enqueue(const TSharedRef<IOnlineAsyncOpQueueEntry>& Entry)
{
    PendingEntries.Enqueue(Entry);
    if (!bClosing)
    {
        StartNext();
    }
}

bool FOnlineAsyncOpQueue::CancelWaiting()
{
    bool bCanceledAny = false;
    TSharedPtr<IOnlineAsyncOpQueueEntry> Entry;
    // One entry at a time: a cancelled operation's callbacks may queue more here.
    while (PendingEntries.Dequeue(Entry))
    {
        Entry->Cancel(Errors::Canceled());
        Entry.Reset();
        bCanceledAny = true;
    }
    return bCanceledAny;
}

FOnlineAsyncOpQueueParallel::FOnlineAsyncOpQueueParallel() : Link(MakeShared<FLink>(FLink{this}))
{
}

FOnlineAsyncOpQueueParallel::~FOnlineAsyncOpQueueParallel()
{
    Link->Queue = nullptr;
}

void FOnlineAsyncOpQueueParallel::Tick(float /*DeltaSeconds*/)
{
    if (PendingEntries.IsEmpty())
    {
        return;
    }
    // A start may destroy this queue; the link outlives it and tells.
    const TSharedRef<FLink> Alive = Link;
    TSharedPtr<IOnlineAsyncOpQueueEntry> Popped;
    while (Alive->Queue && PendingEntries.Dequeue(Popped))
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

FOnlineAsyncOpQueueParallel& FOnlineAsyncOpQueueSerial::GetParentQueue() const
{
    QZ_CHECK(Parent->Queue != nullptr);
    return *Parent->Queue;
}

void FOnlineAsyncOpQueueSerial::StartNext()
{
    if (CurrentEntry && !CurrentEntry->IsComplete())
    {
        return;
    }
    FOnlineAsyncOpQueueParallel* const ParentQueue = Parent->Queue;
    // Nothing could start it any more: it waits to be cancelled with this queue.
    if (!ParentQueue)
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
    ParentQueue->PendingEntries.Enqueue(Next);
    FOnlineEventSubscription Subscription =
        Next->OnCompleteEvent().Add([this]() { OnCurrentEntryFinished(); });
    CurrentEntrySubscription = std::move(Subscription);
}

void FOnlineAsyncOpQueueSerial::OnCurrentEntryFinished()
{
    CurrentEntry.Reset();
    // May replace (and so destroy) the handler that called this: touch nothing after it.
    StartNext();
}
} // namespace QZ::Online
