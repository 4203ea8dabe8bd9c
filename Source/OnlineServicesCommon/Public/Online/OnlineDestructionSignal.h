// FDestructionSignal: tells code that calls out from an object whether the
// call destroyed the object.
//
// The object holds an FDestructionSignal member. Code of the object that calls
// out into code it does not control (a walk over components, an update that
// raises events) puts an FDestructionSignal::FWatch on its stack first, and
// asks it after each call, before it touches the object again:
//
//     const FDestructionSignal::FWatch Watch(Signal);
//     for (...)
//     {
//         CallOut();
//         if (Watch.IsDestroyed())
//         {
//             return; // the object is gone: touch nothing of it
//         }
//     }
//
// Destroying the signal, with its object, marks every watch on it. Watches nest
// (a walk started inside a walk) and end in the reverse order of their making,
// as stack objects do (fatal check otherwise); a watch may outlive its signal.
//
// A copy or a move of the object is another object: its signal starts without
// watches, and assigning to an object keeps the watches on the object assigned
// to.
//
// No allocation and no atomics: one thread, the object's.
#pragma once

namespace QZ::Online
{
class FDestructionSignal
{
public:
    class FWatch
    {
    public:
        // Out of line: the compiler cannot tell that the watch is unlinked
        // again before its scope ends, and would warn of a dangling address.
        explicit FWatch(FDestructionSignal& InSignal);
        FWatch(const FWatch&) = delete;
        FWatch& operator=(const FWatch&) = delete;
        ~FWatch();

        // Whether the watched object has been destroyed since this watch began.
        bool IsDestroyed() const { return Signal == nullptr; }

    private:
        friend class FDestructionSignal;
        FDestructionSignal* Signal;
        FWatch* Next;
    };

    FDestructionSignal() = default;
    FDestructionSignal(const FDestructionSignal& /*Other*/) noexcept {}
    FDestructionSignal& operator=(const FDestructionSignal& /*Other*/) noexcept { return *this; }
    ~FDestructionSignal();

private:
    // The innermost watch first.
    FWatch* Watches = nullptr;
};
} // namespace QZ::Online
