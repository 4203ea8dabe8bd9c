// Helpers for the operation tests: a ready-made operation of one record, access
// to a handle's state, and a log of callback runs.
#pragma once

#include "Core/SharedPointer.h"
#include "Online/Auth.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineServicesCommon.h"

#include <string>
#include <vector>

namespace QzTest
{
using FLogout = QZ::Online::FAuthLogout;
using FLogoutOp = QZ::Online::TOnlineAsyncOp<FLogout>;
using FLogoutHandle = QZ::Online::TOnlineAsyncOpHandle<FLogout>;
using FLogoutResult = QZ::Online::TOnlineResult<FLogout>;
using FLogoutHandleState = QZ::Online::TOnlineAsyncOpHandleState<FLogout>;

inline TSharedRef<FLogoutOp> MakeLogoutOp(QZ::Online::FOnlineServicesCommon& Services, uint32 User = 7)
{
    FLogout::Params Params;
    Params.LocalUserId = QZ::Online::FAccountIdHandle(QZ::Online::EOnlineServices::Null, User);
    return Services.GetOp<FLogout>(std::move(Params), {});
}

inline FLogoutHandleState& StateOf(const FLogoutHandle& Handle)
{
    return static_cast<FLogoutHandleState&>(*Handle.GetHandleState());
}

// Whether the operation's Handles list holds exactly these handles' states, in order.
inline bool HandlesAre(const FLogoutOp& Op, std::initializer_list<const FLogoutHandle*> Expected)
{
    if (Op.Handles.Num() != static_cast<int32>(Expected.size()))
    {
        return false;
    }
    int32 Index = 0;
    for (const FLogoutHandle* Handle : Expected)
    {
        if (&Op.Handles[Index++] != &StateOf(*Handle))
        {
            return false;
        }
    }
    return true;
}

// "<tag>:<error id>" or "<tag>:ok" for each run, in order.
struct FCallLog
{
    std::vector<std::string> Calls;

    static std::string Describe(const FLogoutResult& Result)
    {
        return Result.IsOk() ? std::string("ok") : Result.GetErrorValue().GetErrorId().ToUtf8();
    }
    void Add(const std::string& Tag, const FLogoutResult& Result)
    {
        Calls.push_back(Tag + ":" + Describe(Result));
    }
    auto Recorder(std::string Tag)
    {
        return [this, Tag](const FLogoutResult& Result)
        {
            Add(Tag, Result);
        };
    }
};
} // namespace QzTest
