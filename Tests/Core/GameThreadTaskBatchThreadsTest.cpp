// What a worker posts for the game thread inside a batch waits until the batch
// closes, and goes as one task; what it hands over for release is destroyed on
// the game thread. On the game thread a batch changes nothing.
#include "Core/GameThreadTaskBatch.h"

#include "Core/Frame.h"
#include "Core/Tasks.h"
#include "Core/Threading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Notes, when it is destroyed, whether that happened on the game thread.
struct FReleaseNote
{
    explicit FReleaseNote(std::vector<std::string>& InJournal) : Journal(InJournal) {}
    ~FReleaseNote()
    {
        Journal.push_back(IsInGameThread() ? "released on the game thread" : "released on a worker");
    }
    std::vector<std::string>& Journal;
};

// Runs Work on a worker of its own and waits for it.
template <typename F>
void OnAWorker(F&& Work)
{
    std::thread Worker(std::forward<F>(Work));
    Worker.join();
}

TEST(GameThreadTaskBatchThreadsTest, AWorkersPostsWaitForTheOutermostCloseAndRunInOrderAsOneTask)
{
    std::vector<std::string> Journal;
    int32 QueuedInsideTheBatch = -1;
    OnAWorker(
        [&]()
        {
            const FGameThreadTaskBatch Batch;
            FGameThreadTaskBatch::Post([&Journal]() { Journal.push_back("first"); });
            {
                const FGameThreadTaskBatch Inner;
                FGameThreadTaskBatch::Post([&Journal]() { Journal.push_back("second"); });
            }
            ReleaseOnGameThread(std::make_shared<FReleaseNote>(Journal));
            FGameThreadTaskBatch::Post([&Journal]() { Journal.push_back("third"); });
            // The inner close queued nothing.
            QueuedInsideTheBatch = FGameThreadTaskQueue::Get().Num();
        });

    EXPECT_EQ(QueuedInsideTheBatch, 0);
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 1);
    EXPECT_TRUE(Journal.empty());

    RunCoreFrame(0.0f);

    const std::vector<std::string> Expected = {"first", "second", "released on the game thread", "third"};
    EXPECT_EQ(Journal, Expected);
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 0);
}

TEST(GameThreadTaskBatchThreadsTest, WithoutABatchAWorkersReleaseStillHappensOnTheGameThread)
{
    std::vector<std::string> Journal;
    OnAWorker([&]() { ReleaseOnGameThread(std::make_shared<FReleaseNote>(Journal)); });
    EXPECT_TRUE(Journal.empty());

    RunCoreFrame(0.0f);

    EXPECT_EQ(Journal, std::vector<std::string>{"released on the game thread"});
}

TEST(GameThreadTaskBatchThreadsTest, AnEmptyBatchQueuesNothing)
{
    OnAWorker([]() { const FGameThreadTaskBatch Batch; });
    EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 0);
}

TEST(GameThreadTaskBatchThreadsTest, OnTheGameThreadPostsQueueAndReleasesHappenAtOnce)
{
    std::vector<std::string> Journal;
    {
        const FGameThreadTaskBatch Batch;
        FGameThreadTaskBatch::Post([&Journal]() { Journal.push_back("posted"); });
        EXPECT_EQ(FGameThreadTaskQueue::Get().Num(), 1);
        ReleaseOnGameThread(std::make_shared<FReleaseNote>(Journal));
        EXPECT_EQ(Journal, std::vector<std::string>{"released on the game thread"});
    }
    RunCoreFrame(0.0f);

    const std::vector<std::string> Expected = {"released on the game thread", "posted"};
    EXPECT_EQ(Journal, Expected);
}

TEST(GameThreadTaskBatchThreadsTest, AWorkerMayStillWaitForATaskItQueuedDirectly)
{
    // Enqueue and RunAsync are not held by a batch: the worker's wait ends at
    // the next frame.
    std::atomic<bool> bDone{false};
    std::thread Worker(
        [&bDone]()
        {
            const FGameThreadTaskBatch Batch;
            RunAsync(EAsyncExecutor::GameThread, []() {}).Get();
            bDone = true;
        });
    while (!bDone)
    {
        RunCoreFrame(0.0f);
        std::this_thread::yield();
    }
    Worker.join();
}
} // namespace
