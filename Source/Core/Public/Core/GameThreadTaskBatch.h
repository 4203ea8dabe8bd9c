// FGameThreadTaskBatch: what a worker has for the game thread, held back until
// the worker is done with the data that it concerns.
//
// A worker that does part of a game-thread object's work (a step of an
// operation, its completion) tells the game thread about it with a game-thread
// task. Queued at once, such a task could run, and the game thread act on it
// (release the object, say), while the worker is still writing to the object
// after the post. A batch closes that gap:
//
//     {
//         const FGameThreadTaskBatch Batch;            // opens, or joins the open one
//         ...
//         FGameThreadTaskBatch::Post(Report);          // held in the batch
//         ...                                          // the worker goes on writing
//         ReleaseOnGameThread(std::move(Pinned));      // held as well, after the report
//     }                                                // the outermost close queues all of it
//
// While a batch is open on a thread, Post and ReleaseOnGameThread on that
// thread append to it. When the outermost batch of the thread closes, what it
// holds goes to the game-thread queue as ONE task, which at the next frame runs
// the posts and destroys what was handed over for release, in the order given.
// So every write the worker made before the close happens before anything that
// the game thread does on learning of it. A batch that holds nothing queues
// nothing.
//
// On the game thread a batch holds nothing: Post queues at once, and
// ReleaseOnGameThread destroys at once, as if there were no batch.
//
// ReleaseOnGameThread(Object) takes ownership of Object (a shared reference, a
// callable, ...) and makes sure it is destroyed on the game thread: at once on
// the game thread; elsewhere with the open batch or, without one, in a task of
// its own. It is how a worker lets go of a reference that may be the last one
// to an object that only the game thread may destroy.
//
// Only what goes through Post and ReleaseOnGameThread is held back:
// FGameThreadTaskQueue::Enqueue and RunAsync queue at once, so a worker may
// still wait for a game-thread task that it queued that way. Waiting inside a
// batch for a task posted to that batch never returns.
#pragma once

#include "Core/Callable.h"
#include "Core/Threading.h"

#include <type_traits>
#include <utility>

class FGameThreadTaskBatch
{
public:
    // Opens a batch on this thread, or joins the one already open there.
    FGameThreadTaskBatch();
    // The outermost batch of the thread queues what it holds as one task.
    ~FGameThreadTaskBatch();
    FGameThreadTaskBatch(const FGameThreadTaskBatch&) = delete;
    FGameThreadTaskBatch& operator=(const FGameThreadTaskBatch&) = delete;

    // Any thread: appends Task to the batch open on this thread; without one, or
    // on the game thread, queues it at once. An empty task is a broken invariant
    // (fatal check).
    static void Post(TUniqueCallable<void()> Task);

private:
    bool bOpened = false;
};

// Destroys Object on the game thread (see the top of the file).
template <typename T>
requires(!std::is_lvalue_reference_v<T>) void ReleaseOnGameThread(T&& Object)
{
    if (IsInGameThread())
    {
        const std::remove_cvref_t<T> Dying(std::move(Object));
        return;
    }
    FGameThreadTaskBatch::Post([Held = std::remove_cvref_t<T>(std::move(Object))]() {});
}
