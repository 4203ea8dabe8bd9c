/*
 * Hands out delegate handle ids from one shared atomic counter; relaxed order suffices, since only
 * distinctness matters.
 */
#include "Core/Delegate.h"

uint64 FDelegateHandle::GenerateNewID()
{
    static std::atomic<uint64> NextID{1};
    uint64 ID = NextID.fetch_add(1, std::memory_order_relaxed);
    if (ID == 0)
    {
        // Wrapped around after 2^64 bindings; 0 means "unset".
        ID = NextID.fetch_add(1, std::memory_order_relaxed);
    }
    return ID;
}
