/*
 * Reports failed checks on standard error with their expression, file and line. One kind then
 * aborts the process; the other also logs an error and returns, so the caller goes on.
 */
#include "Core/Check.h"

#include "Core/Logging.h"

#include <cstdio>
#include <cstdlib>

namespace QzCheckDetail
{
void FailFatal(const char* Expression, const char* File, int Line, const TCHAR* Message)
{
    if (Message && *Message)
    {
        const std::string Utf8 = FString(Message).ToUtf8();
        std::fprintf(stderr, "Fatal check failed: %s [%s:%d] %s\n", Expression, File, Line, Utf8.c_str());
    }
    else
    {
        std::fprintf(stderr, "Fatal check failed: %s [%s:%d]\n", Expression, File, Line);
    }
    // Abort need not flush streams, so the message could otherwise be lost.
    std::fflush(stderr);
    std::abort();
}

void FailEnsure(const char* Expression, const char* File, int Line)
{
    std::fprintf(stderr, "Ensure failed: %s [%s:%d]\n", Expression, File, Line);
    std::fflush(stderr);
    QZ_LOG(LogCore, Error, TEXT("Ensure failed: %s [%s:%d]"), *FString::FromUtf8(Expression),
           *FString::FromUtf8(File), Line);
}
} // namespace QzCheckDetail
