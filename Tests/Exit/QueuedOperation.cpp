// An operation waiting in a serial queue behind one that never finishes, with
// both handles and the service object kept in globals. The service object goes
// during exit and cancels the waiting operation; its callback logs the result
// and queues one more operation, which is cancelled as well.
#include "Core/Frame.h"
#include "Exit/ExitSupport.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Support/LogCapture.h"
#include "Support/TestServices.h"

#include <optional>

namespace
{
using namespace QZ::Online;
using QzExit::FExitOp;

int32 GCancelled = 0;
const QzExit::FCheckAtExit GCheck([] { return GCancelled == 2; },
                                  "the waiting operations were not both cancelled");
QzTest::FLogCapture GLines;
std::optional<TOnlineAsyncOpHandle<FExitOp>> GRunning;
std::optional<TOnlineAsyncOpHandle<FExitOp>> GWaiting;
std::optional<TOnlineAsyncOpHandle<FExitOp>> GQueuedAtExit;
TSharedPtr<QzTest::FTestServices> GServices;

void ExpectCancelled(const TOnlineResult<FExitOp>& Result)
{
    QzExit::Expect(Result.IsError() && Result.GetErrorValue() == Errors::Canceled(),
                   "a waiting operation ended otherwise than cancelled");
    QZ_LOG(LogOnlineServices, Log, TEXT("Exit result: %s"), *Result.GetErrorValue().ToLogString());
    ++GCancelled;
}
} // namespace

int main()
{
    GServices = QzTest::FTestServices::Make();
    GServices->Init();
    FOnlineServicesCommon& Services = *GServices;

    // Starts at the next tick and never finishes: its step completes nothing.
    const TSharedRef<TOnlineAsyncOp<FExitOp>> Running = Services.GetOp<FExitOp>(FExitOp::Params{}, {});
    Running->Then([](TOnlineAsyncOp<FExitOp>&) {}, EOnlineAsyncExecutionPolicy::GameThread);
    GRunning = Running->GetHandle();
    Running->Enqueue(Services.GetSerialQueue());

    const TSharedRef<TOnlineAsyncOp<FExitOp>> Waiting = Services.GetOp<FExitOp>(FExitOp::Params{}, {});
    Waiting->Then([](TOnlineAsyncOp<FExitOp>& Op) { Op.SetResult(FExitOp::Result{}); },
                  EOnlineAsyncExecutionPolicy::GameThread);
    GWaiting = Waiting->GetHandle();
    GWaiting->OnComplete(
        [Owner = &Services](const TOnlineResult<FExitOp>& Result)
        {
            ExpectCancelled(Result);
            // Queued while the service object is destroyed, which is still whole
            // then: cancelled in turn.
            const TSharedRef<TOnlineAsyncOp<FExitOp>> Late = Owner->GetOp<FExitOp>(FExitOp::Params{}, {});
            GQueuedAtExit = Late->GetHandle();
            GQueuedAtExit->OnComplete(ExpectCancelled);
            Late->Enqueue(Owner->GetSerialQueue());
        });
    Waiting->Enqueue(Services.GetSerialQueue());

    RunCoreFrame(0.016f);
    RunCoreFrame(0.016f);
    QzExit::Expect(GCancelled == 0 && GLines.GetLines().empty(), "the waiting operation ended before exit");
    return 0;
}
