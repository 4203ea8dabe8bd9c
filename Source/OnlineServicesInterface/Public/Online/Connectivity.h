// IConnectivity: whether the online service can be reached.
//
// GetConnectionStatus answers at once; OnConnectionStatusChanged reports every
// change a back end sees. Failures are FOnlineError values in the result. The
// interface has no destructor slot: a component is destroyed through its
// lifecycle interface. Game thread only.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineInterfaceTypeNames.h"
#include "Online/OnlineResult.h"

namespace QZ::Online
{
// The state of the connection to the service, one byte.
enum class EOnlineServicesConnectionStatus : uint8
{
    NotConnected = 0,
    Connected = 1,
};

// "NotConnected", "Connected"; any other value as its decimal number.
FString LexToString(EOnlineServicesConnectionStatus Status);

// Raised when the connection status changes.
struct FConnectionStatusChanged
{
    FString ServiceName;
    EOnlineServicesConnectionStatus PreviousStatus = EOnlineServicesConnectionStatus::NotConnected;
    EOnlineServicesConnectionStatus CurrentStatus = EOnlineServicesConnectionStatus::NotConnected;
};

struct FGetConnectionStatus
{
    static constexpr const TCHAR* Name = TEXT("GetConnectionStatus");

    struct Params
    {
        FString ServiceName;
    };
    struct Result
    {
        EOnlineServicesConnectionStatus Status = EOnlineServicesConnectionStatus::NotConnected;
    };
};

class IConnectivity
{
public:
    // The type-name text lookups compare, a row of the interfaces' table.
    static constexpr const TCHAR* TypeName = InterfaceTypeNames::Table[InterfaceTypeNames::Connectivity];

    virtual TOnlineResult<FGetConnectionStatus>
    GetConnectionStatus(FGetConnectionStatus::Params&& Params) = 0;
    virtual TOnlineEvent<void(const FConnectionStatusChanged&)> OnConnectionStatusChanged() = 0;

protected:
    ~IConnectivity() = default;
};
} // namespace QZ::Online
