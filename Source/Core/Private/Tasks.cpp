#include "Core/Tasks.h"

#include "Core/KeptUntilExit.h"
#include "Core/String.h"
#include "Core/Threading.h"

#include <algorithm>

namespace
{
int32 DefaultWorkerCount()
{
    // One thread is the game thread; the machine is shared with the rest of the
    // process, so a pool stays small.
    const int32 HardwareThreads = static_cast<int32>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns the resulting
    // -1 into 1. With 4 hardware threads the pool gets 3 workers, with 16 it gets 4.
    return std::clamp(HardwareThreads - 1, 1, 4);
}

// The core's executors, made together at load and kept until the process ends:
// work and tasks may be queued during exit, by whatever its destructors reach.
struct FCoreExecutors
{
    FGameThreadTaskQueue GameThreadTasks;
    FWorkerPool ThreadPool{DefaultWorkerCount()};
    FWorkerPool TaskGraph{DefaultWorkerCount()};
};

FCoreExecutors& CoreExecutors()
{
    static TKeptUntilExit<FCoreExecutors> Executors;
    return *Executors;
}

// Made at load, so destroyed during exit after every object in static storage
// of the program and of the modules loaded after the core: then the pools finish
// their work and their workers leave. Work that a worker is still doing as main
// returns may go on while those objects are destroyed, and ends before the
// process does. The pools themselves stay, shut down: work added later runs at
// once on the adding thread. What the game-thread queue still holds is neither
// run nor destroyed.
struct FPoolsShutdownAtExit
{
    FPoolsShutdownAtExit() = default;
    ~FPoolsShutdownAtExit()
    {
        FCoreExecutors& Executors = CoreExecutors();
        Executors.ThreadPool.Shutdown();
        Executors.TaskGraph.Shutdown();
        GThreadPool = nullptr;
    }
    FPoolsShutdownAtExit(const FPoolsShutdownAtExit&) = delete;
    FPoolsShutdownAtExit& operator=(const FPoolsShutdownAtExit&) = delete;
};
} // namespace

FWorkerPool* GThreadPool = &CoreExecutors().ThreadPool;

namespace
{
FPoolsShutdownAtExit PoolsShutdownAtExit;
} // namespace

FWorkerPool& GetTaskGraph()
{
    return CoreExecutors().TaskGraph;
}

FGameThreadTaskQueue& FGameThreadTaskQueue::Get()
{
    return CoreExecutors().GameThreadTasks;
}

void FGameThreadTaskQueue::Enqueue(TUniqueCallable<void()> Task)
{
    QZ_CHECK_MSG(Task.IsSet(), TEXT("An empty game-thread task"));
    std::lock_guard Lock(Mutex);
    Pending.push_back(std::move(Task));
}

int32 FGameThreadTaskQueue::RunPending()
{
    QZ_CHECK_MSG(IsInGameThread(), TEXT("Game-thread tasks run on the game thread only"));
    std::vector<TUniqueCallable<void()>> Batch;
    {
        std::lock_guard Lock(Mutex);
        // Taking the whole list in one swap keeps the lock short. Tasks enqueued while the batch
        // runs land in the emptied Pending and wait for the next call, so a task that re-enqueues
        // itself cannot loop here forever.
        Batch.swap(Pending);
    }
    for (TUniqueCallable<void()>& Task : Batch)
    {
        // Moved into a local so that the task's captures are destroyed right after it runs, not
        // when the whole batch goes away.
        const TUniqueCallable<void()> Running = std::move(Task);
        Running();
    }
    return static_cast<int32>(Batch.size());
}

int32 FGameThreadTaskQueue::Num() const
{
    std::lock_guard Lock(Mutex);
    return static_cast<int32>(Pending.size());
}

FWorkerPool::FWorkerPool(int32 InNumWorkers) : NumWorkers(std::max(InNumWorkers, 0))
{
}

FWorkerPool::~FWorkerPool()
{
    Shutdown();
}

void FWorkerPool::AddWork(TUniqueCallable<void()> Work)
{
    QZ_CHECK_MSG(Work.IsSet(), TEXT("An empty work item"));
    {
        std::lock_guard Lock(Mutex);
        // Threads start with the first work item, so an unused pool costs none. After Shutdown
        // both NumWorkers and bStopping prevent a restart.
        if (Workers.empty() && NumWorkers > 0 && !bStopping)
        {
            Workers.reserve(static_cast<size_t>(NumWorkers));
            for (int32 Index = 0; Index < NumWorkers; ++Index)
            {
                Workers.emplace_back([this] { WorkerLoop(); });
            }
        }
        if (!Workers.empty())
        {
            Queue.push_back(std::move(Work));
            WorkAdded.notify_one();
            return;
        }
    }
    // Reached when the pool has no workers: the caller runs the work itself, after the lock is
    // released, so the work may call AddWork again.
    Work();
}

void FWorkerPool::Shutdown()
{
    std::vector<std::thread> Joining;
    {
        std::lock_guard Lock(Mutex);
        const std::thread::id Caller = std::this_thread::get_id();
        const bool bOnOwnWorker =
            std::any_of(Workers.begin(), Workers.end(),
                        [Caller](const std::thread& Worker) { return Worker.get_id() == Caller; });
        QZ_CHECK_MSG(!bOnOwnWorker, TEXT("A worker pool shut down from one of its own workers"));
        // From here on AddWork runs work at once; the workers drain the queue and leave.
        bStopping = true;
        NumWorkers = 0;
        // The threads are moved out and joined without the lock, because workers need the mutex to
        // drain the queue. A second Shutdown finds no threads and does nothing.
        Joining.swap(Workers);
    }
    WorkAdded.notify_all();
    for (std::thread& Worker : Joining)
    {
        Worker.join();
    }
}

int32 FWorkerPool::GetNumWorkers() const
{
    std::lock_guard Lock(Mutex);
    return NumWorkers;
}

void FWorkerPool::WorkerLoop()
{
    for (;;)
    {
        TUniqueCallable<void()> Work;
        {
            std::unique_lock Lock(Mutex);
            WorkAdded.wait(Lock, [this] { return bStopping || !Queue.empty(); });
            // Testing the queue rather than bStopping makes a stopping worker finish the remaining
            // items before it leaves.
            if (Queue.empty())
            {
                return; // stopping, and nothing is left
            }
            Work = std::move(Queue.front());
            Queue.pop_front();
        }
        Work();
    }
}

namespace QzTaskDetail
{
void Dispatch(EAsyncExecutor Executor, TUniqueCallable<void()> Task)
{
    QZ_CHECK_MSG(Executor <= EAsyncExecutor::TaskGraph, TEXT("RunAsync on an unknown executor %u"),
                 static_cast<uint32>(Executor));
    switch (Executor)
    {
        case EAsyncExecutor::GameThread:
            FGameThreadTaskQueue::Get().Enqueue(std::move(Task));
            break;
        case EAsyncExecutor::ThreadPool:
            // Once the executors are torn down the pointer is null, and the task runs on the
            // calling thread.
            if (FWorkerPool* Pool = GThreadPool)
            {
                Pool->AddWork(std::move(Task));
            }
            else
            {
                Task();
            }
            break;
        case EAsyncExecutor::TaskGraph:
            GetTaskGraph().AddWork(std::move(Task));
            break;
    }
}
} // namespace QzTaskDetail
