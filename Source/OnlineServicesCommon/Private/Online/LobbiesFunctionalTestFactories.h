// The building blocks of the lobby scenario's chain: the operation invokers and
// the four factories of steps that run a secondary call.
//
// A secondary-call step returns a future without value, which the chain waits
// for. When it runs it writes its start line, starts the call and attaches a
// completion that holds the step's promise and the scenario operation:
//   - error:   the failure line with the error's log form, then the scenario
//              fails with Errors::RequestFailure wrapping that error;
//   - success: the capture kinds write the capture line and store the value in
//              the scenario's data under their key (replacing an earlier one);
//              the consume kinds write the completion line.
// In every case the promise is then fulfilled, so nothing waits for ever; after
// a failure the chain stops, as the scenario has completed.
//
// Log lines go to LogTemp at Log, and are not even formatted when LogTemp does
// not let Log through. The name in a line is fixed per step: the operation's
// name for lobby calls, the secondary function's name for the others.
#pragma once

#include "Core/Callable.h"
#include "Core/Future.h"
#include "Core/Logging.h"
#include "Core/Optional.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/Lobbies.h"
#include "Online/LobbiesFunctionalTestRecords.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineResult.h"

#include <type_traits>
#include <utility>

namespace QZ::Online::LobbiesFunctionalTest
{
using FScenarioOp = TOnlineAsyncOp<FFunctionalTestLobbies>;

// A step that takes nothing from the step before it.
using FStepCallable = TUniqueCallable<TAsyncFuture<void>(FScenarioOp&)>;
// A step that takes the Params of Op from the step before it.
template <typename Op>
using TOperationStepCallable = TUniqueCallable<TAsyncFuture<void>(FScenarioOp&, typename Op::Params&)>;

// Runs one lobby operation for the steps.
template <typename Op>
class IOperationInvoker
{
public:
    virtual ~IOperationInvoker() = default;
    virtual TOnlineAsyncOpHandle<Op> Invoke(typename Op::Params&& Params) = 0;
};

// Calls Operation on LobbiesInterface through the interface, so that a back
// end's override answers, and hands its handle back unchanged. The component
// is not owned: it outlives the scenario operation.
template <typename Op>
class TOperationInvoker final : public IOperationInvoker<Op>
{
public:
    using FOperation = TOnlineAsyncOpHandle<Op> (ILobbies::*)(typename Op::Params&&);

    TOperationInvoker(ILobbies& InLobbiesInterface, FOperation InOperation)
        : LobbiesInterface(InLobbiesInterface), Operation(InOperation)
    {
    }

    TOnlineAsyncOpHandle<Op> Invoke(typename Op::Params&& Params) override
    {
        return (LobbiesInterface.*Operation)(std::move(Params));
    }

    ILobbies& LobbiesInterface;
    FOperation Operation;
};

template <typename Op>
TSharedRef<IOperationInvoker<Op>> MakeOperationInvoker(ILobbies& Lobbies,
                                                       typename TOperationInvoker<Op>::FOperation Operation)
{
    return MakeShared<TOperationInvoker<Op>>(Lobbies, Operation);
}

} // namespace QZ::Online::LobbiesFunctionalTest

namespace QZ::Online::Private
{
using LobbiesFunctionalTest::FScenarioOp;
using LobbiesFunctionalTest::FStepCallable;
using LobbiesFunctionalTest::IOperationInvoker;
using LobbiesFunctionalTest::TOperationStepCallable;

// The completion of every secondary call: logs, stores or fails, then fulfils
// the step's promise. Key is empty for the consume kinds.
template <typename ValueType>
void CompleteSecondaryStep(const TCHAR* Factory, const TCHAR* Name, const FString* Key, FScenarioOp& Scenario,
                           const TResult<ValueType, FOnlineError>& Result, TAsyncPromise<void>& Promise)
{
    if (const FOnlineError* Error = Result.TryGetErrorValue())
    {
        QZ_LOG(LogTemp, Log, TEXT("[LobbiesFunctionalTest::%s] Failed secondary operation %s. Error: %s"),
               Factory, Name, *Error->ToLogString(true));
        Scenario.SetError(Errors::RequestFailure(*Error));
    }
    else if (Key)
    {
        QZ_LOG(LogTemp, Log, TEXT("[LobbiesFunctionalTest::%s] Captured secondary operation %s as %s"),
               Factory, Name, **Key);
        Scenario.Data.Set(*Key, Result.GetOkValue());
    }
    else
    {
        QZ_LOG(LogTemp, Log, TEXT("[LobbiesFunctionalTest::%s] Completed secondary operation %s."), Factory,
               Name);
    }
    Promise.Fulfil();
}

inline void LogSecondaryStart(const TCHAR* Factory, const TCHAR* Name)
{
    QZ_LOG(LogTemp, Log, TEXT("[LobbiesFunctionalTest::%s] Starting secondary operation %s."), Factory, Name);
}

// The step shared by CaptureStepResult and ConsumeStepResult: runs Function
// with Request and completes on its future.
template <typename FunctionType, typename RequestType>
FStepCallable MakeSecondaryStep(const TCHAR* Factory, const TCHAR* Name, TOptional<FString> Key,
                                FunctionType Function, RequestType Request)
{
    return FStepCallable(
        [Factory, Name, Key = std::move(Key), Function,
         Request = std::move(Request)](FScenarioOp& Scenario) mutable -> TAsyncFuture<void>
        {
            TAsyncPromise<void> Promise;
            TAsyncFuture<void> Done = Promise.TakeFuture();
            LogSecondaryStart(Factory, Name);
            using FResult = typename std::invoke_result_t<FunctionType&, RequestType&&>::ValueType;
            Function(std::move(Request))
                .Then(
                    [Factory, Name, Key = std::move(Key), ScenarioRef = Scenario.AsShared(),
                     Promise = std::move(Promise)](FResult&& Result) mutable
                    {
                        CompleteSecondaryStep(Factory, Name, Key.IsSet() ? &Key.GetValue() : nullptr,
                                              *ScenarioRef, Result, Promise);
                    });
            return Done;
        });
}

// The step shared by the two operation factories: runs the operation with the
// previous step's Params and completes on its handle.
template <typename Op>
TOperationStepCallable<Op> MakeOperationStep(const TCHAR* Factory, TOptional<FString> Key,
                                             TSharedRef<IOperationInvoker<Op>> Impl)
{
    return TOperationStepCallable<Op>(
        [Factory, Key = std::move(Key),
         Impl = std::move(Impl)](FScenarioOp& Scenario, typename Op::Params& Params) -> TAsyncFuture<void>
        {
            TAsyncPromise<void> Promise;
            TAsyncFuture<void> Done = Promise.TakeFuture();
            LogSecondaryStart(Factory, Op::Name);
            Impl->Invoke(std::move(Params))
                .OnComplete(
                    [Factory, Key, ScenarioRef = Scenario.AsShared(),
                     Promise = std::move(Promise)](const TOnlineResult<Op>& Result) mutable
                    {
                        CompleteSecondaryStep(Factory, Op::Name, Key.IsSet() ? &Key.GetValue() : nullptr,
                                              *ScenarioRef, Result, Promise);
                    });
            return Done;
        });
}
} // namespace QZ::Online::Private

namespace QZ::Online::LobbiesFunctionalTest
{
// Runs Function(Request), a secondary call named Name returning a future of a
// TResult, and stores its success value under Key.
template <typename FunctionType, typename RequestType>
FStepCallable CaptureStepResult(const FString& Key, const TCHAR* Name, FunctionType Function,
                                RequestType Request)
{
    return Private::MakeSecondaryStep(TEXT("CaptureStepResult"), Name, TOptional<FString>(Key), Function,
                                      std::move(Request));
}

// Runs Function(Request) and only checks its outcome.
template <typename FunctionType, typename RequestType>
FStepCallable ConsumeStepResult(const TCHAR* Name, FunctionType Function, RequestType Request)
{
    return Private::MakeSecondaryStep(TEXT("ConsumeStepResult"), Name, TOptional<FString>(), Function,
                                      std::move(Request));
}

// Runs the lobby operation Op through Impl with the previous step's Params and
// stores its Op::Result under Key.
template <typename Op>
TOperationStepCallable<Op> CaptureOperationStepResult(const FString& Key,
                                                      TSharedRef<IOperationInvoker<Op>> Impl)
{
    return Private::MakeOperationStep<Op>(TEXT("CaptureOperationStepResult"), TOptional<FString>(Key),
                                          std::move(Impl));
}

// Runs the lobby operation Op through Impl and only checks its outcome.
template <typename Op>
TOperationStepCallable<Op> ConsumeOperationStepResult(TSharedRef<IOperationInvoker<Op>> Impl)
{
    return Private::MakeOperationStep<Op>(TEXT("ConsumeOperationStepResult"), TOptional<FString>(),
                                          std::move(Impl));
}
} // namespace QZ::Online::LobbiesFunctionalTest
