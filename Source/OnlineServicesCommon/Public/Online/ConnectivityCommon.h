// FConnectivityCommon: the default connectivity component, addressed as
// "Connectivity".
//
// GetConnectionStatus answers at once with an ok result holding the stored
// ConnectionStatus, whatever service name it is asked about. The status is
// Connected (1) from construction on; nothing here changes it, a derived back
// end may, and it reports changes through OnConnectionStatusChangedEvent, which
// reaches every handler added through any call of OnConnectionStatusChanged.
//
// Console command: "GetConnectionStatus".
//
// Construct it with the service object, which must already be owned by a shared
// reference, from the service object's RegisterComponents. Game thread only.
#pragma once

#include "Online/Connectivity.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineEvent.h"

namespace QZ::Online
{
class FOnlineServicesCommon;

class FConnectivityCommon : public TOnlineComponent<IConnectivity>
{
public:
    explicit FConnectivityCommon(FOnlineServicesCommon& InServices);

    // IConnectivity
    TOnlineResult<FGetConnectionStatus> GetConnectionStatus(FGetConnectionStatus::Params&& Params) override;
    TOnlineEvent<void(const FConnectionStatusChanged&)> OnConnectionStatusChanged() override;

    // TOnlineComponent
    void RegisterCommands() override;

protected:
    EOnlineServicesConnectionStatus ConnectionStatus;
    TSharedRef<TOnlineEventStorage<void(const FConnectionStatusChanged&)>> OnConnectionStatusChangedEvent;
};
} // namespace QZ::Online
