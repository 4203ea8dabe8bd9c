// A thread pool of the test's own in place of GThreadPool, for as long as it
// lives, so that a test knows when the work it queued there has finished.
//
//   QzTest::FScopedThreadPool Pool(1);
//   QzTest::FWorkerGate Gate;
//   Pool.Block(Gate);    // the one worker waits until Gate.Open()
//   ...                  // queue work: it waits behind the gate
//   Gate.Open();
//   Pool.Drain();        // every queued item has run to its end
//
// Drain (and the destructor) shut the pool down: work queued afterwards runs at
// once on the thread that queues it. The previous GThreadPool is put back on
// destruction. Make and destroy it on the game thread, while no other thread
// queues thread-pool work.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Tasks.h"

#include <future>

namespace QzTest
{
// Holds back every worker that waits on it until Open.
class FWorkerGate
{
public:
    FWorkerGate() : Opened(Promise.get_future().share()) {}
    ~FWorkerGate() { Open(); }
    FWorkerGate(const FWorkerGate&) = delete;
    FWorkerGate& operator=(const FWorkerGate&) = delete;

    void Open()
    {
        if (!bOpen)
        {
            bOpen = true;
            Promise.set_value();
        }
    }
    void Wait() const { Opened.wait(); }

private:
    std::promise<void> Promise;
    std::shared_future<void> Opened;
    bool bOpen = false;
};

class FScopedThreadPool
{
public:
    explicit FScopedThreadPool(int32 NumWorkers) : Pool(NumWorkers), Previous(GThreadPool)
    {
        GThreadPool = &Pool;
    }
    ~FScopedThreadPool()
    {
        Pool.Shutdown();
        GThreadPool = Previous;
    }
    FScopedThreadPool(const FScopedThreadPool&) = delete;
    FScopedThreadPool& operator=(const FScopedThreadPool&) = delete;

    // Queues an item that keeps one worker waiting until Gate opens. The gate
    // must outlive the pool's work.
    void Block(const FWorkerGate& Gate)
    {
        Pool.AddWork([&Gate] { Gate.Wait(); });
    }

    // Runs every queued item to its end, also items they queue meanwhile, and
    // joins the workers.
    void Drain() { Pool.Shutdown(); }

private:
    FWorkerPool Pool;
    FWorkerPool* Previous;
};
} // namespace QzTest
