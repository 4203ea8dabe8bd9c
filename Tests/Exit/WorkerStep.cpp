// A thread-pool step still running as main returns. It waits until the service
// object, kept in a global, has been destroyed during exit, then reads its
// operation's data, makes a name and logs, and hands a value to a game-thread
// step that never runs: no frame follows. Its operation is released on the game
// thread only, which never comes again, so nothing is destroyed on the worker.
#include "Core/Frame.h"
#include "Core/Name.h"
#include "Exit/ExitSupport.h"
#include "Support/TestServices.h"

#include <atomic>

namespace
{
using namespace QZ::Online;
using QzExit::FExitOp;

std::atomic<bool> GStepStarted{false};
std::atomic<bool> GGateOpen{false};
std::atomic<bool> GStepFinished{false};

// Declared before the service object, so destroyed after it: lets the step go
// on, and waits until it has done its work.
struct FGateOpener
{
    FGateOpener() = default;
    FGateOpener(const FGateOpener&) = delete;
    FGateOpener& operator=(const FGateOpener&) = delete;
    ~FGateOpener()
    {
        GGateOpen.store(true);
        GGateOpen.notify_all();
        GStepFinished.wait(false);
    }
};

FGateOpener GGateOpener;
TSharedPtr<QzTest::FTestServices> GServices;
} // namespace

int main()
{
    GServices = QzTest::FTestServices::Make();
    GServices->Init();

    const TSharedRef<TOnlineAsyncOp<FExitOp>> Op =
        GServices->GetOp<FExitOp>(FExitOp::Params{FAccountIdHandle(EOnlineServices::Null, 7)}, {});
    Op->Then(
          [](TOnlineAsyncOp<FExitOp>& Operation)
          {
              GStepStarted.store(true);
              GStepStarted.notify_all();
              GGateOpen.wait(false);
              const FAccountIdHandle* Account =
                  Operation.Data.Get<FAccountIdHandle>(FString(TEXT("LocalUserId")));
              QzExit::Expect(Account && Account->GetHandle() == 7, "the step lost its operation's data");
              const FName Step(TEXT("ExitWorkerStep"));
              QZ_LOG(LogOnlineServices, Log, TEXT("%s ran for %s"), *Step.ToString(), *ToLogString(*Account));
              GStepFinished.store(true);
              GStepFinished.notify_all();
              return int32(1);
          },
          EOnlineAsyncExecutionPolicy::ThreadPool)
        .Then([](TOnlineAsyncOp<FExitOp>& Operation, int32) { Operation.SetResult(FExitOp::Result{}); },
              EOnlineAsyncExecutionPolicy::GameThread);
    Op->Enqueue(GServices->GetParallelQueue());

    RunCoreFrame(0.016f); // starts the operation: its step goes to a worker
    GStepStarted.wait(false);
    return 0;
}
