#include "Core/Threading.h"

#include <atomic>
#include <thread>

namespace
{
std::atomic<std::thread::id>& GameThreadId()
{
    static std::atomic<std::thread::id> Id{std::this_thread::get_id()};
    return Id;
}

// Binds the game thread to the loading thread at start-up.
const bool bGameThreadBound = (GameThreadId(), true);
} // namespace

bool IsInGameThread()
{
    return GameThreadId().load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void SetGameThreadToCurrent()
{
    GameThreadId().store(std::this_thread::get_id(), std::memory_order_relaxed);
}
