#include "ConsoleServices.h"

#include "Online/AuthCommon.h"
#include "Online/ConnectivityCommon.h"
#include "Online/ExternalUICommon.h"
#include "Online/FriendsCommon.h"
#include "Online/LobbiesCommon.h"
#include "Online/PresenceCommon.h"
#include "Online/PrivilegesCommon.h"

FConsoleServices::FConsoleServices() : FOnlineServicesCommon(FString(TEXT("Console")))
{
}

QZ::Online::EOnlineServices FConsoleServices::GetServicesKind() const
{
    return QZ::Online::EOnlineServices::Null;
}

void FConsoleServices::RegisterComponents()
{
    // The module's default components, one per interface: every operation
    // answers as the common layer does for a back end that implements nothing.
    RegisterComponent<QZ::Online::FAuthCommon>(*this);
    RegisterComponent<QZ::Online::FConnectivityCommon>(*this);
    RegisterComponent<QZ::Online::FExternalUICommon>(*this);
    RegisterComponent<QZ::Online::FFriendsCommon>(*this);
    RegisterComponent<QZ::Online::FPresenceCommon>(*this);
    RegisterComponent<QZ::Online::FPrivilegesCommon>(*this);
    RegisterComponent<QZ::Online::FLobbiesCommon>(*this);
}
