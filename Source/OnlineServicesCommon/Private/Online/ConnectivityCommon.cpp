/*
 * Holds a connection status and answers queries for it at once, always with success. In this file
 * only the constructor sets the status, to Connected.
 */
#include "Online/ConnectivityCommon.h"

#include "Online/OnlineExecHandler.h"
#include "Online/OnlineServicesCommon.h"

namespace QZ::Online
{
FConnectivityCommon::FConnectivityCommon(FOnlineServicesCommon& InServices)
    : TOnlineComponent(TEXT("Connectivity"), InServices),
      ConnectionStatus(EOnlineServicesConnectionStatus::Connected),
      OnConnectionStatusChangedEvent(MakeOnlineEventStorage<void(const FConnectionStatusChanged&)>())
{
}

TOnlineResult<FGetConnectionStatus>
FConnectivityCommon::GetConnectionStatus(FGetConnectionStatus::Params&& /*Params*/)
{
    return TOnlineResult<FGetConnectionStatus>(FGetConnectionStatus::Result{ConnectionStatus});
}

TOnlineEvent<void(const FConnectionStatusChanged&)> FConnectivityCommon::OnConnectionStatusChanged()
{
    // Built over the address of the member storage, so separate calls lead to the same event, not
    // to separate copies.
    return TOnlineEvent<void(const FConnectionStatusChanged&)>(&OnConnectionStatusChangedEvent);
}

void FConnectivityCommon::RegisterCommands()
{
    RegisterExecCommand(*this, &IConnectivity::GetConnectionStatus);
}
} // namespace QZ::Online
