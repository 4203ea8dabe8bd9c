// FSelfRegisteringExec: the console hook.
//
// An object of a class derived from FSelfRegisteringExec receives console lines
// for as long as it exists: its construction adds it to the end of the
// process-wide console chain, its destruction takes it out. StaticExec offers a
// line to the objects of the chain, in the order they joined, until one answers
// true; an object that answers false passes the line on.
//
// Changes during a walk: an object may join or leave the chain (itself or
// another, by construction or destruction) while a line is being handled. An
// object that left is not offered the line any more; one that joined is first
// offered the next line. StaticExec may be called again from inside Exec; the
// inner walk follows the same rules.
//
// Threads: game thread only. The chain is not guarded; objects join, leave and
// handle lines on the game thread.
//
// Lifetime: the chain is kept until the process ends (Core/KeptUntilExit.h), so
// objects in static storage may leave it during exit, in any order.
#pragma once

#include "Core/CoreTypes.h"

class FOutputDevice;

class FSelfRegisteringExec
{
public:
    FSelfRegisteringExec();
    virtual ~FSelfRegisteringExec();

    // The chain knows an object by its address; it cannot be copied or moved.
    FSelfRegisteringExec(const FSelfRegisteringExec&) = delete;
    FSelfRegisteringExec& operator=(const FSelfRegisteringExec&) = delete;

    // Handles one console line. True when the line was handled, which ends the
    // walk. World is passed along untouched; replies go to Ar.
    virtual bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) = 0;

    // Offers Cmd to every object of the chain in order until one handles it.
    // True when one did; false for a null line or when none did.
    static bool StaticExec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar);
};
