// Platform helpers: platform users and the high-resolution clock.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Hash.h"

// A platform user: the local player the platform signed in. -1 is "no user".
struct FPlatformUserId
{
    int32 InternalId = -1;

    static FPlatformUserId CreateFromInternalId(int32 Id) { return FPlatformUserId{Id}; }
    int32 GetInternalId() const { return InternalId; }
    bool IsValid() const { return InternalId >= 0; }

    friend bool operator==(FPlatformUserId A, FPlatformUserId B) { return A.InternalId == B.InternalId; }
    friend uint32 GetTypeHash(FPlatformUserId Id) { return GetTypeHash(Id.InternalId); }
};

struct FGenericPlatformMisc
{
    // Local user index i is platform user i; a negative index has no user.
    static FPlatformUserId GetPlatformUserForUserIndex(int32 LocalUserIndex);
};

struct FGenericPlatformTime
{
    // The platform's monotonic counter and the length of one of its cycles.
    static uint64 Cycles64();
    static double GetSecondsPerCycle();
    // The clock in seconds: Cycles64() * GetSecondsPerCycle() + 16777216.0.
    static double Seconds();
};
