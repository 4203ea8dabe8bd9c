// One frame of the core: the game-thread tasks, then the core ticker.
//
// RunCoreFrame runs the game-thread tasks that were queued before it started (see
// Core/Tasks.h), then ticks the core ticker (Core/Ticker.h) with DeltaSeconds.
// Tasks and tickers queued or added during the frame wait for the next one. It
// is the only place where the core's time moves, so tests drive time by calling
// it with chosen deltas.
//
// Game thread only, and not re-entrant: calling it elsewhere or from inside a
// frame is a broken invariant (fatal check).
#pragma once

void RunCoreFrame(float DeltaSeconds);
