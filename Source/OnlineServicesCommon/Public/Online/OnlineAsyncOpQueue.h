// Operation queues: where a chained operation waits until it may start.
//
// An operation is queued with TOnlineAsyncOp<Op>::Enqueue(Queue), which wraps it
// in a queue entry (OnlineAsyncOpQueueEntry.h) and pushes the entry:
//
//   - FOnlineAsyncOpQueueParallel starts every entry pushed onto it at its next
//     Tick, one after the other, side by side. The service object ticks its
//     parallel queue as the last act of its own Tick, every frame. Entries
//     pushed while Tick runs (by a step running inside a start, or by a serial
//     queue moving on) start in that same Tick.
//   - FOnlineAsyncOpQueueSerial lets one entry run at a time: it hands its
//     entries to its parent parallel queue one after another, the next one only
//     when the previous one has completed:
//
//         idle --Enqueue--> busy: the entry is handed to the parent, which starts it at its next Tick
//         busy --Enqueue--> busy: the entry waits in this queue
//         busy --current entry finished--> hands on the next waiting entry (busy) or idle
//
//     The current entry is finished however its operation finishes: completed
//     while it runs, or completed or cancelled while it still waited, which
//     the entry reports when the parent starts it (the operation keeps its
//     final state and runs no step). Either way the next entry goes to the
//     parent at once, and starts in the same Tick when the finish came from
//     one. A queue is also idle when its current entry's operation has
//     finished before the parent got to it: the next Enqueue moves on.
//
// Ownership: queues hold their entries by strong references, entries their
// operations. The parallel queue keeps every entry it started, and with it the
// operation, its steps and its result, until the queue is destroyed; nothing
// prunes it. Destroying any queue cancels the entries still waiting in it, in
// order, each with a fresh Errors::Canceled (state Canceled; handles and events
// are told as for any completion, the started event first); entries already
// handed on or started are only released. A serial queue's current entry is
// not cancelled: it lives on in the parallel queue.
//
// Threads: queues are used on the game thread, and so are queue entries'
// completion events (see TOnlineAsyncOpQueueEntry): when the current operation
// of a serial queue completes on another thread, the queue moves on to its next
// entry in a game-thread task that runs at the next frame; on the game thread it
// moves on at once, inside the completion. Its current operation's state is
// plain data: while that operation completes on a worker, the game thread must
// not enqueue on the same serial queue. Destroy a queue's owner only while none
// of its operations runs a step on another thread.
#pragma once

#include "Core/Array.h"
#include "Core/SharedPointer.h"
#include "Core/SpscQueue.h"
#include "Online/OnlineError.h"
#include "Online/OnlineEvent.h"

namespace QZ::Online
{
// One queued operation, as its queue sees it.
class IOnlineAsyncOpQueueEntry
{
public:
    virtual ~IOnlineAsyncOpQueueEntry() = default;
    // Starts the operation: its state becomes Running and its first step runs.
    virtual void Start() = 0;
    // Completes the operation with Error and the state Canceled.
    virtual void Cancel(const FOnlineError& Error) = 0;
    // Whether the operation has finished (Complete or Canceled).
    virtual bool IsComplete() = 0;
    // Raised each time the entry is finished: at each completion of its
    // operation after its start, at its start when the operation had finished
    // while it waited, and when it is cancelled before its start.
    virtual TOnlineEvent<void()> OnCompleteEvent() = 0;
};

class FOnlineAsyncOpQueue
{
public:
    FOnlineAsyncOpQueue() = default;
    FOnlineAsyncOpQueue(const FOnlineAsyncOpQueue&) = delete;
    FOnlineAsyncOpQueue& operator=(const FOnlineAsyncOpQueue&) = delete;
    // Cancels every entry still waiting, in order (see the top of this file).
    virtual ~FOnlineAsyncOpQueue();

    // Pushes Entry at the tail of PendingEntries, then calls StartNext.
    void Enqueue(const TSharedRef<IOnlineAsyncOpQueueEntry>& Entry);

protected:
    // Called after an entry has been pushed.
    virtual void StartNext() = 0;

    // Entries queued and not yet handed on or started, oldest first.
    TSpscQueue<TSharedPtr<IOnlineAsyncOpQueueEntry>> PendingEntries;
};

class FOnlineAsyncOpQueueParallel final : public FOnlineAsyncOpQueue
{
public:
    FOnlineAsyncOpQueueParallel() = default;
    // Releases the started entries (and the operations nobody else holds), then
    // cancels the waiting ones.
    ~FOnlineAsyncOpQueueParallel() override = default;

    // Starts every pending entry, also those pushed while it runs. DeltaSeconds
    // is not used.
    void Tick(float DeltaSeconds);

    // Every entry this queue has started, in start order.
    const TArray<TSharedRef<IOnlineAsyncOpQueueEntry>>& GetRunningEntries() const { return RunningEntries; }

protected:
    // Nothing: entries start at the next Tick.
    void StartNext() override {}

private:
    // Serial queues push the entries they hand on straight onto PendingEntries.
    friend class FOnlineAsyncOpQueueSerial;

    TArray<TSharedRef<IOnlineAsyncOpQueueEntry>> RunningEntries;
};

class FOnlineAsyncOpQueueSerial final : public FOnlineAsyncOpQueue
{
public:
    explicit FOnlineAsyncOpQueueSerial(FOnlineAsyncOpQueueParallel& InParentQueue)
        : ParentQueue(InParentQueue)
    {
    }
    // Unsubscribes from the current entry and releases it (it is not cancelled),
    // then cancels the waiting entries.
    ~FOnlineAsyncOpQueueSerial() override;

    // The parallel queue that runs this queue's entries.
    FOnlineAsyncOpQueueParallel& GetParentQueue() const { return ParentQueue; }

protected:
    // Hands the next waiting entry to the parent unless the current one is still
    // running.
    void StartNext() override;

private:
    FOnlineAsyncOpQueueParallel& ParentQueue;
    // The entry handed on last; empty while idle.
    TSharedPtr<IOnlineAsyncOpQueueEntry> CurrentEntry;
    // This queue's completion handler on CurrentEntry's completion event.
    FOnlineEventSubscription CurrentEntrySubscription;
};
} // namespace QZ::Online
