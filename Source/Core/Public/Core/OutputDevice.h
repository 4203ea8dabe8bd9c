// FOutputDevice: where console replies and log lines are written.
//
// A device receives whole lines through Serialize, with the line's verbosity and
// category (None for a console reply). Devices are written to on the thread that
// logs; the log system serialises calls to the devices it owns a list of.
#pragma once

#include "Core/LogLevel.h"
#include "Core/Name.h"
#include "Core/String.h"

class FOutputDevice
{
public:
    virtual ~FOutputDevice() = default;

    virtual void Serialize(const TCHAR* Text, ELogLevel Verbosity, const FName& Category) = 0;

    void Log(const TCHAR* Text) { Serialize(Text ? Text : L"", ELogLevel::Log, FName()); }
    void Log(const FString& Text) { Serialize(*Text, ELogLevel::Log, FName()); }

    template <typename... ArgTypes>
    void Logf(const TCHAR* Format, const ArgTypes&... Args)
    {
        const FString Text = FString::Printf(Format, Args...);
        Serialize(*Text, ELogLevel::Log, FName());
    }
};

// Discards everything; for callers that need a device and have none.
class FOutputDeviceNull final : public FOutputDevice
{
public:
    void Serialize(const TCHAR*, ELogLevel, const FName&) override {}
};
