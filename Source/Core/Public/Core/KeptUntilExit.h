// TKeptUntilExit<T>: an object with static storage that is never destroyed.
//
// A program may keep library objects in static storage of its own (a global
// shared pointer to a service object, a subscription) and return from main
// without releasing them. Exit then destroys them in the reverse order of their
// making, and a function-local static made on first use inside main is made
// after the program's globals: were it destroyed at exit, it would go first, and
// the globals' destructors would reach an object that is gone. So every core
// service that a destructor may reach (the ticker, the console chain, the log
// devices, the name table, the task queues and pools, the settings cache, the
// automation registry) lives in a TKeptUntilExit: made on first use, or at load,
// and kept until the process ends.
//
//     FTSTicker& FTSTicker::GetCoreTicker()
//     {
//         static TKeptUntilExit<FTSTicker> CoreTicker;
//         return *CoreTicker;
//     }
//
// The object is built in place, in the wrapper's own storage: no allocation,
// and leak checkers see what it holds as reachable from static storage. Its
// destructor never runs, so it releases nothing at exit: whatever it still holds
// then (queued tasks, callbacks, handlers) is neither run nor destroyed.
//
// Threads: a function-local TKeptUntilExit is made once, under the language's
// guard for statics; the object's own rules apply to its use.
#pragma once

#include <new>
#include <utility>

template <typename T>
class TKeptUntilExit
{
public:
    template <typename... ArgTypes>
    explicit TKeptUntilExit(ArgTypes&&... Args)
    {
        ::new (static_cast<void*>(Storage)) T(std::forward<ArgTypes>(Args)...);
    }
    // Trivial, so that exit registers nothing for it: the object stays.
    ~TKeptUntilExit() = default;
    TKeptUntilExit(const TKeptUntilExit&) = delete;
    TKeptUntilExit& operator=(const TKeptUntilExit&) = delete;

    T& Get() { return *std::launder(reinterpret_cast<T*>(Storage)); }
    const T& Get() const { return *std::launder(reinterpret_cast<const T*>(Storage)); }
    T& operator*() { return Get(); }
    const T& operator*() const { return Get(); }
    T* operator->() { return &Get(); }
    const T* operator->() const { return &Get(); }

private:
    alignas(T) unsigned char Storage[sizeof(T)];
};
