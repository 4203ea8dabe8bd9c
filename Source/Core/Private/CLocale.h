// The "C" locale as an object, for the few C library calls of the core whose
// results would otherwise follow the process locale (the decimal point of
// wcstod and of printf's floating-point conversions).
//
// Games and hosts often call setlocale(LC_ALL, ""); the texts the core reads and
// writes (settings, console lines, log lines) keep one form whatever they chose.
#pragma once

#include <clocale>
#include <locale.h>

namespace QzCoreDetail
{
// The "C" locale, made once and kept for the life of the process. Any thread.
locale_t GetCLocale();

// Makes the "C" locale the calling thread's locale for the scope (uselocale),
// then puts back the one the thread had.
class FScopedCLocale
{
public:
    FScopedCLocale() : Previous(uselocale(GetCLocale())) {}
    ~FScopedCLocale() { uselocale(Previous); }
    FScopedCLocale(const FScopedCLocale&) = delete;
    FScopedCLocale& operator=(const FScopedCLocale&) = delete;

private:
    locale_t Previous;
};
} // namespace QzCoreDetail
