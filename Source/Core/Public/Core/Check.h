// Fatal checks and ensures.
//
// QZ_CHECK(Expr) and QZ_CHECK_MSG(Expr, Format, ...) guard invariants: when the
// expression is false they write "Fatal check failed: <expression>" with the file
// and line (and the formatted message, if any) to the standard error stream and
// abort the process. Use them for broken invariants only, never for bad input.
//
// QZ_CHECK_WALK(Expr) is the check of every walk over a core container (TArray,
// TMap, TSet): Expr says whether the container is as it was when the walk
// began. When it is false the process stops as with QZ_CHECK_MSG, with the one
// message "container changed during a walk over it; make the change after the
// walk".
//
// QZ_ENSURE(Expr) reports a consistency slip that can be survived: the first time
// it fails at a call site it writes "Ensure failed: <expression>" with the file
// and line to the log (category LogCore, verbosity Error) and to standard error;
// later failures at the same site are silent. It evaluates to the expression's
// value so callers can skip the item: `if (!QZ_ENSURE(Ptr)) continue;`.
#pragma once

#include "Core/CoreTypes.h"

#include <atomic>

namespace QzCheckDetail
{
[[noreturn]] void FailFatal(const char* Expression, const char* File, int Line, const TCHAR* Message);
void FailEnsure(const char* Expression, const char* File, int Line);
} // namespace QzCheckDetail

#define QZ_CHECK(Expr)                                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Expr)) [[unlikely]]                                                                            \
        {                                                                                                    \
            ::QzCheckDetail::FailFatal(#Expr, __FILE__, __LINE__, nullptr);                                  \
        }                                                                                                    \
    } while (false)

// The message is formatted with FString::Printf (include Core/String.h to use it).
#define QZ_CHECK_MSG(Expr, Format, ...)                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Expr)) [[unlikely]]                                                                            \
        {                                                                                                    \
            ::QzCheckDetail::FailFatal(#Expr, __FILE__, __LINE__,                                            \
                                       *::FString::Printf(Format __VA_OPT__(, ) __VA_ARGS__));               \
        }                                                                                                    \
    } while (false)

#define QZ_CHECK_WALK(Expr)                                                                                  \
    do                                                                                                       \
    {                                                                                                        \
        if (!(Expr)) [[unlikely]]                                                                            \
        {                                                                                                    \
            ::QzCheckDetail::FailFatal(                                                                      \
                #Expr, __FILE__, __LINE__,                                                                   \
                TEXT("container changed during a walk over it; make the change after the walk"));            \
        }                                                                                                    \
    } while (false)

#define QZ_ENSURE(Expr)                                                                                      \
    (                                                                                                        \
        [&]() -> bool                                                                                        \
        {                                                                                                    \
            if (!!(Expr)) [[likely]]                                                                         \
            {                                                                                                \
                return true;                                                                                 \
            }                                                                                                \
            static std::atomic<bool> bReported{false};                                                       \
            if (!bReported.exchange(true))                                                                   \
            {                                                                                                \
                ::QzCheckDetail::FailEnsure(#Expr, __FILE__, __LINE__);                                      \
            }                                                                                                \
            return false;                                                                                    \
        }())
