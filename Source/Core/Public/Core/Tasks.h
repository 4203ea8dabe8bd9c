// Where work runs: the game-thread task queue, worker pools (the thread pool
// GThreadPool and the task graph), and RunAsync, which runs a callable on one
// of them and hands back a future of its result.
//
// Game-thread tasks: any thread may queue one; only the frame function
// (Core/Frame.h) runs them, on the game thread. A drain runs the tasks that were
// queued when it started, in queue order; tasks queued meanwhile (also by a task
// of the drain) wait for the next drain, so a chain of tasks that each queue the
// next runs one per frame. The queue is kept until the process ends: tasks still
// queued then are neither run nor destroyed, so that nothing they hold is
// released during exit, when what it refers to may be gone.
//
// Worker pools: a pool runs each work item once on one of its worker threads, in
// no promised order and possibly side by side. A pool without workers (made with
// zero or a negative count, or shut down) runs work at once on the thread that
// adds it. Workers start
// with the first work item, so a pool that is never used makes no thread. Shutting
// a pool down (its destructor does) runs every queued item to its end, also items
// queued meanwhile by running ones, then joins the workers. The core's pools are
// kept until the process ends and shut down during exit, after the objects in
// static storage of the program and of the modules built on the core have been
// destroyed: work still running as main returns finishes then, and GThreadPool
// is null from then on.
//
// Each task and work item is moved out of its queue before it runs and destroyed
// right after, on the thread that ran it.
//
// A worker that tells the game thread about work it is still doing posts
// through a batch instead (Core/GameThreadTaskBatch.h), so that the game thread
// learns of it only once the worker is done.
#pragma once

#include "Core/Callable.h"
#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/Future.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class FGameThreadTaskQueue
{
public:
    // The process's queue, drained by the frame function.
    static FGameThreadTaskQueue& Get();

    FGameThreadTaskQueue() = default;
    FGameThreadTaskQueue(const FGameThreadTaskQueue&) = delete;
    FGameThreadTaskQueue& operator=(const FGameThreadTaskQueue&) = delete;

    // Any thread. An empty task is a broken invariant (fatal check).
    void Enqueue(TUniqueCallable<void()> Task);

    // Game thread only (fatal check): runs the tasks queued before this call,
    // returns how many ran.
    int32 RunPending();

    // The number of tasks waiting; may be out of date at once on another thread.
    int32 Num() const;

private:
    mutable std::mutex Mutex;
    std::vector<TUniqueCallable<void()>> Pending;
};

class FWorkerPool
{
public:
    explicit FWorkerPool(int32 InNumWorkers);
    // Shuts the pool down (see Shutdown).
    ~FWorkerPool();
    FWorkerPool(const FWorkerPool&) = delete;
    FWorkerPool& operator=(const FWorkerPool&) = delete;

    // Any thread: queues Work for a worker, or, without workers, runs it at once
    // on the calling thread. An empty work item is a broken invariant (fatal
    // check).
    void AddWork(TUniqueCallable<void()> Work);

    // Runs every queued item to its end, then joins the workers; later work runs
    // at once on the adding thread. Calling it on one of the pool's own workers
    // would wait for itself: a broken invariant (fatal check). Idempotent.
    void Shutdown();

    // The number of workers the pool was made with (0 once shut down).
    int32 GetNumWorkers() const;

private:
    void WorkerLoop();

    mutable std::mutex Mutex;
    std::condition_variable WorkAdded;
    std::deque<TUniqueCallable<void()>> Queue;
    std::vector<std::thread> Workers;
    int32 NumWorkers;
    bool bStopping = false;
};

// The engine's thread pool. Set while the core is loaded; null once the core's
// pools have shut down during exit, when RunAsync runs thread-pool work at once
// on the calling thread.
extern FWorkerPool* GThreadPool;

// The task graph: a pool of its own, whose tasks may run on any of its workers.
FWorkerPool& GetTaskGraph();

enum class EAsyncExecutor : uint8
{
    // A task on the game-thread queue, run by the next frame (never at once,
    // also when called on the game thread).
    GameThread,
    // Work on GThreadPool.
    ThreadPool,
    // A task on the task graph.
    TaskGraph,
};

namespace QzTaskDetail
{
void Dispatch(EAsyncExecutor Executor, TUniqueCallable<void()> Task);
} // namespace QzTaskDetail

// Runs Function on Executor and returns a future of its result (void for a
// function returning nothing), fulfilled on the executing thread right after the
// function returns. Callers that do not need the result drop the future. An
// executor value outside the enumeration is a broken invariant (fatal check).
template <typename F>
auto RunAsync(EAsyncExecutor Executor, F&& Function)
{
    using FFunction = std::decay_t<F>;
    using FResult = std::decay_t<std::invoke_result_t<FFunction&>>;

    TAsyncPromise<FResult> Promise;
    TAsyncFuture<FResult> Future = Promise.TakeFuture();
    QzTaskDetail::Dispatch(
        Executor,
        [Function = FFunction(std::forward<F>(Function)), Promise = std::move(Promise)]() mutable
        {
            if constexpr (std::is_void_v<FResult>)
            {
                Function();
                Promise.Fulfil();
            }
            else
            {
                Promise.Fulfil(Function());
            }
        });
    return Future;
}
