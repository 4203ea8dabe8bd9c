// What the step and queue tests share: an operation record of their own, a
// value that counts its copies and moves, and a journal of what ran.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineServicesCommon.h"

#include <string>
#include <thread>
#include <vector>

namespace QzTest
{
struct FChainOp
{
    static constexpr const TCHAR* Name = TEXT("Chain");
    struct Params
    {
        int32 Value = 0;
    };
    struct Result
    {
        int32 Value = 0;
    };
};

using FChainAsyncOp = QZ::Online::TOnlineAsyncOp<FChainOp>;
using QZ::Online::EOnlineAsyncExecutionPolicy;

inline TSharedRef<FChainAsyncOp> MakeChainOp(QZ::Online::FOnlineServicesCommon& Services, int32 Value = 0)
{
    return Services.GetOp<FChainOp>(FChainOp::Params{Value}, {});
}

inline FChainOp::Result ChainResult(int32 Value)
{
    return FChainOp::Result{Value};
}

// Counts how often it was copied and moved, through every copy and move.
struct FCountedValue
{
    explicit FCountedValue(int32 InValue) : Value(InValue) {}
    FCountedValue(const FCountedValue& Other)
        : Value(Other.Value), Copies(Other.Copies + 1), Moves(Other.Moves)
    {
    }
    FCountedValue(FCountedValue&& Other) noexcept
        : Value(Other.Value), Copies(Other.Copies), Moves(Other.Moves + 1)
    {
    }
    FCountedValue& operator=(const FCountedValue&) = delete;
    FCountedValue& operator=(FCountedValue&&) = delete;

    int32 Value;
    int32 Copies = 0;
    int32 Moves = 0;
};

// What ran, in order.
using FRunJournal = std::vector<std::string>;
} // namespace QzTest
