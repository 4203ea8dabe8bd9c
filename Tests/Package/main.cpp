// A back end's first use of the installed module: a core header and one call
// into the core library. Exits 0 when the call gives the expected text.
#include "Core/String.h"

#include <cstdio>

int main()
{
    const FString Line = FString::Printf(TEXT("%u: %s"), 0u, TEXT("Consumer"));
    if (!Line.Equals(TEXT("0: Consumer"), ECase::Sensitive))
    {
        std::fprintf(stderr, "unexpected text: %s\n", Line.ToUtf8().c_str());
        return 1;
    }
    std::printf("%s\n", Line.ToUtf8().c_str());
    return 0;
}
