// What the exit programs share. Each program keeps library objects in static
// storage, returns from main without releasing them, and must exit 0: the
// library objects are destroyed during exit, after main, in the order the
// language gives, and must touch nothing that exit has already freed.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineServicesCommon.h"

#include <cstdio>
#include <cstdlib>

namespace QzExit
{
// An operation whose Params carry the acting account, so that creating one
// stores it in the operation's data.
struct FExitOp
{
    static constexpr const TCHAR* Name = TEXT("Exit");
    struct Params
    {
        QZ::Online::FAccountIdHandle LocalUserId;
    };
    struct Result
    {
    };
};

// Ends the program with 1, naming what went wrong, unless bHolds. It may be
// called during exit (from a destructor, a callback or a worker), so it ends at
// once, running no exit handler.
inline void Expect(bool bHolds, const char* What)
{
    if (!bHolds)
    {
        std::fprintf(stderr, "exit program: %s\n", What);
        std::_Exit(1);
    }
}

// Checks, as the program's last global goes, what exit was to have done:
// declared first, it is destroyed after every other global of the program.
// Exits with 1 when the check fails.
class FCheckAtExit
{
public:
    using FCheck = bool (*)();
    FCheckAtExit(FCheck InCheck, const char* InWhat) : Check(InCheck), What(InWhat) {}
    ~FCheckAtExit() { Expect(Check(), What); }
    FCheckAtExit(const FCheckAtExit&) = delete;
    FCheckAtExit& operator=(const FCheckAtExit&) = delete;

private:
    FCheck Check;
    const char* What;
};
} // namespace QzExit
