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
//     while it runs, or completed or cancelled while it still waited in the
//     parent, which the entry reports when the parent starts it (the operation
//     keeps its final state and runs no step). Either way the queue hands on
//     its next entry at once, which starts in the same Tick when the report
//     came from one. An Enqueue also moves on when it finds the current
//     entry's operation finished.
//
// Ownership: queues hold their entries by strong references, entries their
// operations. The parallel queue keeps every entry it started, and with it the
// operation, its steps and its result, until the queue is destroyed; nothing
// prunes it. Destroying any queue cancels the entries still waiting in it, in
// order, each with a fresh Errors::Canceled (state Canceled; handles and events
// are told as for any completion, the started event first); an operation that
// its caller finished while it waited keeps its result and state, and nobody is
// told again. Entries already handed on or started are only released. A serial queue's current entry is
// not cancelled: it lives on in the parallel queue. A serial queue may outlive
// its parallel queue: from then on it hands nothing on, and what waits in it is
// cancelled when it goes.
//
// Re-entry: the callbacks that a queue's walks run (starts, steps, completions,
// cancellations) may queue operations on any queue, also the one being walked,
// and may destroy any queue, also that one:
//   - queued from inside a start, a step or a completion: the operation waits
//     its turn and runs once (on the parallel queue, in the running Tick);
//   - queued on a queue that is being destroyed: it is cancelled in the same
//     walk, its caller told;
//   - a queue destroyed from inside its Tick or its hand-over: the walk stops
//     without touching it; a serial queue's destruction unbinds its handler.
// The owners (the service object, the components) cancel what waits in their
// queues while they are still whole, so such callbacks may also ask them for
// any of their queues (FOnlineAsyncOpSerialQueues).
//
// Threads: queues are used on the game thread, and so are queue entries'
// completion events (see TOnlineAsyncOpQueueEntry): when the current operation
// of a serial queue completes on another thread, the queue moves on to its next
// entry in a game-thread task that runs at the first frame after the worker's
// step has returned; on the game thread it moves on at once, inside the
// completion. A queue's owner may be destroyed while an operation of it runs a
// step on a worker: the step finishes, its callers are told, and nothing is
// handed on. Its current operation's state is plain data: while that operation
// completes on a worker, the game thread must not enqueue on the same serial
// queue.
#pragma once

#include "Core/Array.h"
#include "Core/SharedPointer.h"
#include "Core/SpscQueue.h"
#include "Online/OnlineError.h"
#include "Online/OnlineEvent.h"

#include <utility>

namespace QZ::Online
{
// One queued operation, as its queue sees it.
class IOnlineAsyncOpQueueEntry
{
public:
    virtual ~IOnlineAsyncOpQueueEntry() = default;
    // Starts the operation: its state becomes Running and its first step runs.
    virtual void Start() = 0;
    // Completes the operation with Error and the state Canceled, unless it has
    // finished already (it then keeps its result and state); the entry is
    // finished then.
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
    // Cancels every entry still waiting (CancelWaiting). What the callbacks of
    // the cancelled operations queue here meanwhile is cancelled too.
    virtual ~FOnlineAsyncOpQueue();

    // Pushes Entry at the tail of PendingEntries, then calls StartNext (not
    // once the queue is being destroyed: the entry then waits to be cancelled).
    void Enqueue(const TSharedRef<IOnlineAsyncOpQueueEntry>& Entry);

    // Cancels every entry still waiting, in order, each with a fresh
    // Errors::Canceled (IOnlineAsyncOpQueueEntry::Cancel: an operation already
    // finished keeps its outcome), also those that the callbacks of the
    // cancelled operations queue here meanwhile; returns whether it found any
    // entry waiting. Owners call it before they go, while they are whole; the
    // destructor calls it.
    bool CancelWaiting();

protected:
    // Called after an entry has been pushed.
    virtual void StartNext() = 0;

    // Entries queued and not yet handed on or started, oldest first.
    TSpscQueue<TSharedPtr<IOnlineAsyncOpQueueEntry>> PendingEntries;

private:
    // Set by the destructor: the derived queue is gone, so nothing starts.
    bool bClosing = false;
};

class FOnlineAsyncOpQueueParallel final : public FOnlineAsyncOpQueue
{
public:
    FOnlineAsyncOpQueueParallel();
    // Tells its serial queues and a running Tick that it is gone, releases the
    // started entries (and the operations nobody else holds), then cancels the
    // waiting ones.
    ~FOnlineAsyncOpQueueParallel() override;

    // Starts every pending entry, also those pushed while it runs. A start may
    // destroy the queue (say a step releases its owner): Tick then stops, and
    // what still waited was cancelled by the destructor. DeltaSeconds is not
    // used.
    void Tick(float DeltaSeconds);

    // Every entry this queue has started, in start order.
    const TArray<TSharedRef<IOnlineAsyncOpQueueEntry>>& GetRunningEntries() const { return RunningEntries; }

protected:
    // Nothing: entries start at the next Tick.
    void StartNext() override {}

private:
    // Serial queues push the entries they hand on straight onto PendingEntries.
    friend class FOnlineAsyncOpQueueSerial;
    friend class FOnlineAsyncOpSerialQueues;

    // The queue while it exists, null afterwards: held by what may outlive it
    // (its serial queues, a Tick whose start destroyed it).
    struct FLink
    {
        FOnlineAsyncOpQueueParallel* Queue;
    };

    TSharedRef<FLink> Link;
    TArray<TSharedRef<IOnlineAsyncOpQueueEntry>> RunningEntries;
};

class FOnlineAsyncOpQueueSerial final : public FOnlineAsyncOpQueue
{
public:
    explicit FOnlineAsyncOpQueueSerial(FOnlineAsyncOpQueueParallel& InParentQueue)
        : FOnlineAsyncOpQueueSerial(InParentQueue.Link)
    {
    }
    // Unsubscribes from the current entry and releases it (it is not cancelled),
    // then cancels the waiting entries.
    ~FOnlineAsyncOpQueueSerial() override;

    // The parallel queue that runs this queue's entries; it must still exist
    // (fatal check).
    FOnlineAsyncOpQueueParallel& GetParentQueue() const;

protected:
    // Hands the next waiting entry to the parent unless the current one is still
    // running. Once the parent is gone nothing is handed on: what waits then is
    // cancelled with this queue.
    void StartNext() override;

private:
    friend class FOnlineAsyncOpSerialQueues;

    explicit FOnlineAsyncOpQueueSerial(TSharedRef<FOnlineAsyncOpQueueParallel::FLink> InParent)
        : Parent(std::move(InParent))
    {
    }

    // This queue's handler on CurrentEntry's completion event: the one way the
    // queue learns that its current entry is finished.
    void OnCurrentEntryFinished();

    TSharedRef<FOnlineAsyncOpQueueParallel::FLink> Parent;
    // The entry handed on last; empty while idle.
    TSharedPtr<IOnlineAsyncOpQueueEntry> CurrentEntry;
    // This queue's completion handler on CurrentEntry's completion event.
    FOnlineEventSubscription CurrentEntrySubscription;
};
} // namespace QZ::Online
