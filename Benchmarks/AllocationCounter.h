// Counts the allocations of a benchmark program, for the figures that report
// allocations per call.
//
// Include it in exactly one source file of a program: it replaces the global
// operator new and delete of the whole program (sized and array forms
// included). Counting is plain, not atomic: the benchmarks that read it
// allocate on one thread only.
//
// While size recording is on, the sizes of the allocations made are kept, up
// to MaxRecordedSizes of them, so that a baseline can repeat them exactly.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace QzBench
{
inline constexpr size_t MaxRecordedSizes = 256;

struct FAllocationCounter
{
    size_t Allocations = 0;
    size_t Frees = 0;
    bool bRecordingSizes = false;
    size_t NumRecordedSizes = 0;
    size_t RecordedSizes[MaxRecordedSizes] = {};
};

inline FAllocationCounter GAllocationCounter;

inline size_t GetAllocationCount()
{
    return GAllocationCounter.Allocations;
}

// The number of allocations Function makes.
template <typename F>
size_t CountAllocations(F&& Function)
{
    const size_t Before = GAllocationCounter.Allocations;
    Function();
    return GAllocationCounter.Allocations - Before;
}

inline void* CountedAllocate(size_t Size)
{
    FAllocationCounter& Counter = GAllocationCounter;
    ++Counter.Allocations;
    if (Counter.bRecordingSizes && Counter.NumRecordedSizes < MaxRecordedSizes)
    {
        Counter.RecordedSizes[Counter.NumRecordedSizes++] = Size;
    }
    if (void* Memory = std::malloc(Size == 0 ? 1 : Size))
    {
        return Memory;
    }
    throw std::bad_alloc();
}

inline void CountedFree(void* Memory)
{
    if (Memory)
    {
        ++GAllocationCounter.Frees;
        std::free(Memory);
    }
}
} // namespace QzBench

void* operator new(size_t Size)
{
    return QzBench::CountedAllocate(Size);
}
void* operator new[](size_t Size)
{
    return QzBench::CountedAllocate(Size);
}
void operator delete(void* Memory) noexcept
{
    QzBench::CountedFree(Memory);
}
void operator delete[](void* Memory) noexcept
{
    QzBench::CountedFree(Memory);
}
void operator delete(void* Memory, size_t) noexcept
{
    QzBench::CountedFree(Memory);
}
void operator delete[](void* Memory, size_t) noexcept
{
    QzBench::CountedFree(Memory);
}
