// The answers of operations a default component does not provide.
#pragma once

#include "Core/SharedPointer.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineResult.h"

#include <utility>

namespace QZ::Online::Private
{
// Makes the component's operation for Op, fails it with "not implemented" and
// returns a handle to it: the operation has completed before the caller gets
// the handle, so a callback given to the handle runs at once.
template <typename Op, typename ComponentType>
TOnlineAsyncOpHandle<Op> FailNotImplemented(ComponentType& Component, typename Op::Params&& Params)
{
    const TSharedRef<TOnlineAsyncOp<Op>> Operation = Component.template GetOp<Op>(std::move(Params));
    Operation->SetError(Errors::NotImplemented());
    return Operation->GetHandle();
}

// The "not implemented" result of a synchronous operation.
template <typename Op>
TOnlineResult<Op> NotImplementedResult()
{
    return TOnlineResult<Op>(Errors::NotImplemented());
}
} // namespace QZ::Online::Private
