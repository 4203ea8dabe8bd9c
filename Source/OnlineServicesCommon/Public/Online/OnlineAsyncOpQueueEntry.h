// TOnlineAsyncOpQueueEntry<Op>: a queued operation, as its queues see it.
//
// Made only by TOnlineAsyncOp<Op>::Enqueue, in one allocation with its counts.
// It holds its operation by a strong reference, so a queued operation lives at
// least as long as its entry.
//
//   Start():       subscribes a relay to the operation's completed event, sets
//                  the state Running, raises the operation's started event and
//                  runs (or dispatches) the first step; an operation that was
//                  completed while it waited keeps its final state and runs
//                  nothing, and the entry reports itself finished at once;
//   Cancel(Error): completes the operation with Error and the state Canceled,
//                  unless it has finished already: it then keeps its result
//                  and state, and only the entry reports itself finished;
//   IsComplete():  whether the operation has finished (Complete or Canceled);
//   OnCompleteEvent(): raised, without arguments, each time the entry is
//                  finished; a serial queue listens here to move on.
//
// Finished: however the operation finishes, the entry tells its subscribers
// through one path (ReportFinished), once per finish:
//   - completed while running: the relay, at each completion;
//   - completed or cancelled while it waited: Start, which finds it finished;
//   - cancelled by its queue's destruction before it started: Cancel;
//   - gone: the entry holds its operation, so the two go together, and a relay
//     or a report posted from another thread that finds the entry gone does
//     nothing.
//
// Threads: the entry's completion event is always raised on the game thread.
// When the operation completes on the game thread the relay raises it at once,
// inside the completion; when it completes on another thread, the relay posts a
// game-thread task that raises it, if the entry still exists, at the first frame
// after the worker is done: the post is held until the worker's completion,
// and its step, have returned (FGameThreadTaskBatch). So whatever a subscriber
// does (a serial queue moving on, releasing the entry, the operation or the
// service object) happens on the game thread, after every write the worker made
// for that completion.
//
// The relay stays on the operation's completed event when the entry goes: it
// holds the entry only weakly and then does nothing. The entry does not unbind
// it, because the operation may be inside its completion on a worker at that
// moment, and that worker is still walking the event's handler list.
#pragma once

#include "Core/GameThreadTaskBatch.h"
#include "Core/SharedPointer.h"
#include "Core/Threading.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineAsyncOpQueue.h"
#include "Online/OnlineEvent.h"

#include <utility>

namespace QZ::Online
{
template <typename OpType>
class TOnlineAsyncOpQueueEntry final : public IOnlineAsyncOpQueueEntry,
                                       public TSharedFromThis<TOnlineAsyncOpQueueEntry<OpType>>
{
public:
    explicit TOnlineAsyncOpQueueEntry(TSharedRef<TOnlineAsyncOp<OpType>> InOp)
        : Op(std::move(InOp)), CompletionEvent(MakeOnlineEventStorage<void()>())
    {
    }
    // Releases the event and the operation; the relay stays (see the top).
    ~TOnlineAsyncOpQueueEntry() override = default;

    void Start() override
    {
        bStarted = true;
        Op->CompletedEvent->AddCallable(
            [WeakEntry = this->AsWeak()](TOnlineAsyncOp<OpType>&, const TOnlineResult<OpType>&)
            {
                if (IsInGameThread())
                {
                    ReportFinished(WeakEntry);
                    return;
                }
                FGameThreadTaskBatch::Post([WeakEntry]() { ReportFinished(WeakEntry); });
            });
        if (IsFinished(Op->SharedState->State))
        {
            ReportFinished();
            return;
        }
        Op->SharedState->State = EAsyncOpState::Running;
        Op->StartedEvent->Broadcast(*Op);
        Op->ExecuteNextStep();
    }

    void Cancel(const FOnlineError& Error) override
    {
        // An operation that finished while it waited keeps its outcome: its
        // callers have been told, and a final state stays final.
        if (!IsFinished(Op->SharedState->State))
        {
            Op->SetResultAndState(TOnlineResult<OpType>(Error), EAsyncOpState::Canceled);
        }
        // Once started, the relay has reported it.
        if (!bStarted)
        {
            ReportFinished();
        }
    }

    bool IsComplete() override { return IsFinished(Op->SharedState->State); }

    TOnlineEvent<void()> OnCompleteEvent() override { return TOnlineEvent<void()>(&CompletionEvent); }

    const TSharedRef<TOnlineAsyncOp<OpType>> Op;

private:
    // The one way the entry tells its subscribers that it is finished. They may
    // release every other reference to the entry.
    void ReportFinished()
    {
        const TSharedRef<TOnlineAsyncOpQueueEntry> Self = this->AsShared();
        CompletionEvent->Broadcast();
    }
    static void ReportFinished(const TWeakPtr<TOnlineAsyncOpQueueEntry>& WeakEntry)
    {
        if (const TSharedPtr<TOnlineAsyncOpQueueEntry> Entry = WeakEntry.Pin())
        {
            Entry->ReportFinished();
        }
    }

    TSharedRef<TOnlineEventStorage<void()>> CompletionEvent;
    bool bStarted = false;
};
} // namespace QZ::Online
