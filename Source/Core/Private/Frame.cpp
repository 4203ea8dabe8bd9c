/*
 * Runs one frame of core work: first the pending game thread tasks, then the core ticker, so
 * tickers see what those tasks did.
 */
#include "Core/Frame.h"

#include "Core/Check.h"
#include "Core/String.h"
#include "Core/Tasks.h"
#include "Core/Threading.h"
#include "Core/Ticker.h"

void RunCoreFrame(float DeltaSeconds)
{
    QZ_CHECK_MSG(IsInGameThread(), TEXT("RunCoreFrame runs on the game thread only"));
    static bool bInFrame = false; // touched on the game thread only
    QZ_CHECK_MSG(!bInFrame, TEXT("RunCoreFrame is not re-entrant"));
    // A task or ticker that calls back into RunCoreFrame meets this flag.
    bInFrame = true;
    FGameThreadTaskQueue::Get().RunPending();
    FTSTicker::GetCoreTicker().Tick(DeltaSeconds);
    bInFrame = false;
}
