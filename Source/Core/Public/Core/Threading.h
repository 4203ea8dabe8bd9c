// The game thread.
//
// The game thread is the thread that initialises the core. Without an explicit
// call to SetGameThreadToCurrent it is the thread that loaded the core library
// (the main thread of a program).
#pragma once

#include "Core/CoreTypes.h"

bool IsInGameThread();

// Makes the calling thread the game thread. Call once at start-up, before any
// other thread uses the core.
void SetGameThreadToCurrent();
