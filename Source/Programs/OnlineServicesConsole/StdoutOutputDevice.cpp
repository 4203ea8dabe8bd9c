/*
 * Formats the whole line first, then writes and flushes it under the mutex, so the lock is held
 * for the output alone.
 */
#include "StdoutOutputDevice.h"

#include <cstdio>
#include <string>

void FStdoutOutputDevice::Serialize(const TCHAR* Text, ELogLevel Verbosity, const FName& Category)
{
    FString Line;
    if (!Category.IsNone())
    {
        Line = FString::Printf(TEXT("%s: %s: "), Category.ToString(), LexToString(Verbosity));
    }
    Line += Text;
    std::string Bytes = Line.ToUtf8();
    Bytes += '\n';

    std::lock_guard Lock(Mutex);
    std::fwrite(Bytes.data(), 1, Bytes.size(), stdout);
    std::fflush(stdout);
}
