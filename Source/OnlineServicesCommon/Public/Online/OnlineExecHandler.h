// Console commands that run a component's operations.
//
// TOnlineExecHandler is the console handler of one operation. Its Exec makes a
// fresh Params record, reads it from the rest of the line (ParseConsoleParams,
// Online/OnlineConsoleParse.h) and, when every field parsed, calls the
// operation on its component and logs "<operation> result: <text>" in
// LogOnlineServices at verbosity Log (the text from ToLogString,
// Online/OnlineLogString.h). When the category does not let Log through, the
// operation still runs but the text is not even built. Result lines go to the
// log only, never to the console device.
//
//   - A line that does not parse: "Failed to parse params" on the console
//     device, Exec answers false and the operation is not called.
//   - An operation that fails is no console failure: Exec answers true and the
//     result line carries the error.
//   - Asynchronous operations: the handler gives the returned handle a
//     completion callback and releases the handle at once; the callback stays
//     with the operation and logs when it completes (inside the call when it
//     has already completed). The callback holds nothing of the handler or the
//     component, so either may be gone by then.
//   - Help writes one line on the console device: the operation's name, then a
//     blank and the name of each field of its Params table; it answers true.
//
// The handler calls the operation through the member pointer it was given.
// Given an interface's operation (&IAuth::Login), the call goes through the
// interface's virtual table, so a back end's override is what runs. The handler
// does not own its component: the component owns the handler (in its command
// map) and outlives it.
//
// Registering a command is one line in a component's RegisterCommands:
//
//     void FAuthCommon::RegisterCommands()
//     {
//         RegisterExecCommand(*this, &IAuth::Login);
//     }
//
// It stores the handler under the operation's name (Op::Name), replacing one
// registered under that name before. Game thread only, like the console.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/OutputDevice.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineComponentInterfaces.h"
#include "Online/OnlineConsoleParse.h"
#include "Online/OnlineFieldTables.h"
#include "Online/OnlineLogString.h"
#include "Online/OnlineMeta.h"
#include "Online/OnlineResult.h"
#include "Online/OnlineServicesLog.h"

#include <type_traits>
#include <utility>

namespace QZ::Online
{
// What an operation returns tells which operation it is and how it completes.
template <typename ReturnType>
struct TOnlineOperationReturn;

template <typename Op>
struct TOnlineOperationReturn<TOnlineAsyncOpHandle<Op>>
{
    using FOp = Op;
    static constexpr bool bAsync = true;
};

template <typename Op>
struct TOnlineOperationReturn<TOnlineResult<Op>>
{
    using FOp = Op;
    static constexpr bool bAsync = false;
};

// Logs the result line of a console command, when LogOnlineServices lets Log through.
template <typename Op>
void LogExecResult(const TOnlineResult<Op>& Result)
{
    QZ_LOG(LogOnlineServices, Log, TEXT("%s result: %s"), Op::Name, *ToLogString(Result));
}

// The console handler of the operation Op, called as Function on Component.
// ReturnType is TOnlineAsyncOpHandle<Op> or TOnlineResult<Op>.
template <typename Op, typename ComponentType, typename ReturnType>
class TOnlineExecHandler final : public IOnlineExecHandler
{
    using FReturn = TOnlineOperationReturn<ReturnType>;
    static_assert(std::is_same_v<typename FReturn::FOp, Op>,
                  "the operation must return Op's handle or result");

public:
    using FParams = typename Op::Params;
    using FFunction = ReturnType (ComponentType::*)(FParams&&);

    TOnlineExecHandler(ComponentType* InComponent, FFunction InFunction)
        : Component(InComponent), Function(InFunction)
    {
    }

    bool Exec(UWorld* /*World*/, const TCHAR* Cmd, FOutputDevice& Ar) override
    {
        FParams Params{};
        const TCHAR* Line = Cmd;
        if (!ParseConsoleParams(Line, Params))
        {
            Ar.Log(TEXT("Failed to parse params"));
            return false;
        }
        if constexpr (FReturn::bAsync)
        {
            (Component->*Function)(std::move(Params))
                .OnComplete([](const TOnlineResult<Op>& Result) { LogExecResult(Result); });
        }
        else
        {
            LogExecResult((Component->*Function)(std::move(Params)));
        }
        return true;
    }

    bool Help(UWorld* /*World*/, const TCHAR* /*Cmd*/, FOutputDevice& Ar) override
    {
        FString Line(Op::Name);
        VisitFieldInfos<FParams>(
            [&Line](const FOnlineFieldInfo& Info)
            {
                Line += TEXT(" ");
                Line += Info.Name;
            });
        Ar.Log(Line);
        return true;
    }

private:
    ComponentType* Component;
    FFunction Function;
};

// Makes the handler that calls Function on Component.
template <typename ComponentType, typename ReturnType, typename ParamsType>
TUniquePtr<IOnlineExecHandler> MakeOnlineExecHandler(std::type_identity_t<ComponentType>* Component,
                                                     ReturnType (ComponentType::*Function)(ParamsType&&))
{
    using Op = typename TOnlineOperationReturn<ReturnType>::FOp;
    static_assert(std::is_same_v<ParamsType, typename Op::Params>, "the operation must take Op's Params");
    return MakeUnique<TOnlineExecHandler<Op, ComponentType, ReturnType>>(Component, Function);
}

// Registers, on Owner (a component), the console command that runs Function on
// Owner, under the operation's name.
template <typename OwnerType, typename ComponentType, typename ReturnType, typename ParamsType>
void RegisterExecCommand(OwnerType& Owner, ReturnType (ComponentType::*Function)(ParamsType&&))
{
    using Op = typename TOnlineOperationReturn<ReturnType>::FOp;
    Owner.RegisterExecHandler(Op::Name, MakeOnlineExecHandler<ComponentType>(&Owner, Function));
}
} // namespace QZ::Online
