// TOnlineAsyncOpSharedState<Op>: what an operation and all of its handles share.
//
// The parameters the operation was created with, its result and its state. The
// operation object and every handle state hold a strong reference to it, so the
// result and the state outlive the operation object: a caller keeps reading
// them through its handle after the component has let the operation go.
//
// Until the operation completes, Result holds the "unknown" error and State is
// Created, Queued or Running; completion stores the final result first, then
// the final state (Complete, or Canceled for an operation its queue cancelled).
// Params are never changed after creation.
#pragma once

#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineError.h"
#include "Online/OnlineResult.h"

#include <utility>

namespace QZ::Online
{
namespace Private
{
// Errors::Unknown(), made once: what every operation holds until it completes.
// Its copies share one details object, so creating an operation builds no error.
const FOnlineError& GetUnfinishedOperationError();
} // namespace Private

template <typename Op>
class TOnlineAsyncOpSharedState
{
public:
    explicit TOnlineAsyncOpSharedState(typename Op::Params&& InParams)
        : Params(std::move(InParams)), Result(Private::GetUnfinishedOperationError())
    {
    }

    TOnlineAsyncOpSharedState(const TOnlineAsyncOpSharedState&) = delete;
    TOnlineAsyncOpSharedState& operator=(const TOnlineAsyncOpSharedState&) = delete;

    typename Op::Params Params;
    TOnlineResult<Op> Result;
    EAsyncOpState State = EAsyncOpState::Created;
};
} // namespace QZ::Online
