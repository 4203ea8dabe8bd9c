/*
 * Reads time from the standard steady clock, which never runs backwards, and maps every negative
 * user index to the id -1.
 */
#include "Core/Platform.h"

#include <chrono>

FPlatformUserId FGenericPlatformMisc::GetPlatformUserForUserIndex(int32 LocalUserIndex)
{
    return FPlatformUserId::CreateFromInternalId(LocalUserIndex < 0 ? -1 : LocalUserIndex);
}

uint64 FGenericPlatformTime::Cycles64()
{
    return static_cast<uint64>(std::chrono::steady_clock::now().time_since_epoch().count());
}

double FGenericPlatformTime::GetSecondsPerCycle()
{
    using Period = std::chrono::steady_clock::period;
    return static_cast<double>(Period::num) / static_cast<double>(Period::den);
}

double FGenericPlatformTime::Seconds()
{
    // The constant shifts the origin, so only differences between two results are meaningful.
    return static_cast<double>(Cycles64()) * GetSecondsPerCycle() + 16777216.0;
}
