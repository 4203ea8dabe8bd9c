#include "Core/GameThreadTaskBatch.h"

#include "Core/Check.h"
#include "Core/String.h"
#include "Core/Tasks.h"
#include "Core/Threading.h"

#include <vector>

namespace
{
// The batch open on this thread, if any, and what it holds so far.
thread_local bool bBatchOpen = false;
thread_local std::vector<TUniqueCallable<void()>> BatchTasks;

// Runs a closed batch's tasks in order, each destroyed right after it ran.
struct FBatchTask
{
    std::vector<TUniqueCallable<void()>> Tasks;

    void operator()()
    {
        for (TUniqueCallable<void()>& Task : Tasks)
        {
            const TUniqueCallable<void()> Running = std::move(Task);
            Running();
        }
    }
};
} // namespace

FGameThreadTaskBatch::FGameThreadTaskBatch()
{
    if (bBatchOpen || IsInGameThread())
    {
        return;
    }
    bBatchOpen = true;
    bOpened = true;
}

FGameThreadTaskBatch::~FGameThreadTaskBatch()
{
    if (!bOpened)
    {
        return;
    }
    bBatchOpen = false;
    FBatchTask Closed{std::move(BatchTasks)};
    BatchTasks.clear();
    if (!Closed.Tasks.empty())
    {
        FGameThreadTaskQueue::Get().Enqueue(std::move(Closed));
    }
}

void FGameThreadTaskBatch::Post(TUniqueCallable<void()> Task)
{
    QZ_CHECK_MSG(Task.IsSet(), TEXT("An empty game-thread task"));
    if (bBatchOpen)
    {
        BatchTasks.push_back(std::move(Task));
        return;
    }
    FGameThreadTaskQueue::Get().Enqueue(std::move(Task));
}
