// A component of the tests' own whose operations record their calls: IJobs
// with an asynchronous operation kept pending until the test completes it, a
// synchronous one, and one whose records have no field table. Printing a
// FCountedText counts in GPrintCount, to see whether a result text was built.
#pragma once

#include "Core/Array.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineExecHandler.h"

#include <utility>
#include <vector>

namespace QzJobsTest
{
using namespace QZ::Online;

struct FCountedText
{
    FString Text;
};
inline int GPrintCount = 0;
inline FString ToLogString(const FCountedText& Value)
{
    ++GPrintCount;
    return Value.Text;
}

struct FStartJob
{
    static constexpr const TCHAR* Name = TEXT("StartJob");
    struct Params
    {
        FAccountIdHandle LocalUserId;
        uint32 Count = 0;
    };
    struct Result
    {
        FCountedText Outcome;
    };
};

struct FReadJob
{
    static constexpr const TCHAR* Name = TEXT("ReadJob");
    struct Params
    {
        FString Key;
    };
    struct Result
    {
        FCountedText Value;
    };
};

// No field table: reads nothing, prints "{  }".
struct FPing
{
    static constexpr const TCHAR* Name = TEXT("Ping");
    struct Params
    {
    };
    struct Result
    {
    };
};
} // namespace QzJobsTest

QZ_ONLINE_FIELDS(QzJobsTest::FStartJob::Params, LocalUserId, Count);
QZ_ONLINE_FIELDS(QzJobsTest::FStartJob::Result, Outcome);
QZ_ONLINE_FIELDS(QzJobsTest::FReadJob::Params, Key);
QZ_ONLINE_FIELDS(QzJobsTest::FReadJob::Result, Value);

namespace QzJobsTest
{
class IJobs
{
public:
    static constexpr const TCHAR* TypeName = TEXT("class QzJobsTest::IJobs");
    virtual TOnlineAsyncOpHandle<FStartJob> StartJob(FStartJob::Params&& Params) = 0;
    virtual TOnlineResult<FReadJob> ReadJob(FReadJob::Params&& Params) = 0;
    virtual TOnlineResult<FPing> Ping(FPing::Params&& Params) = 0;

protected:
    ~IJobs() = default;
};

// Keeps each started operation pending until the test completes it.
class FJobsComponent : public TOnlineComponent<IJobs>
{
public:
    explicit FJobsComponent(FOnlineServicesCommon& InServices) : TOnlineComponent(TEXT("Jobs"), InServices) {}

    TOnlineAsyncOpHandle<FStartJob> StartJob(FStartJob::Params&& Params) override
    {
        Calls.push_back(
            FString::Printf(TEXT("StartJob %s %u"), *ToLogString(Params.LocalUserId), Params.Count));
        TSharedRef<TOnlineAsyncOp<FStartJob>> Operation = GetOp<FStartJob>(std::move(Params));
        Pending.Add(Operation);
        return Operation->GetHandle();
    }
    TOnlineResult<FReadJob> ReadJob(FReadJob::Params&& Params) override
    {
        Calls.push_back(TEXT("ReadJob ") + Params.Key);
        return TOnlineResult<FReadJob>(FReadJob::Result{{TEXT("value of ") + Params.Key}});
    }
    TOnlineResult<FPing> Ping(FPing::Params&&) override
    {
        Calls.push_back(TEXT("Ping"));
        return TOnlineResult<FPing>(FPing::Result{});
    }

    void RegisterCommands() override
    {
        RegisterExecCommand(*this, &IJobs::StartJob);
        RegisterExecCommand(*this, &IJobs::ReadJob);
        RegisterExecCommand(*this, &IJobs::Ping);
    }

    std::vector<FString> Calls;
    TArray<TSharedRef<TOnlineAsyncOp<FStartJob>>> Pending;
};
} // namespace QzJobsTest
