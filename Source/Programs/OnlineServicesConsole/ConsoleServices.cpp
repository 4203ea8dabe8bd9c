#include "ConsoleServices.h"

FConsoleServices::FConsoleServices() : FOnlineServicesCommon(FString(TEXT("Console")))
{
}

QZ::Online::EOnlineServices FConsoleServices::GetServicesKind() const
{
    return QZ::Online::EOnlineServices::Null;
}

void FConsoleServices::RegisterComponents()
{
    // The module's default components, one per interface, are registered here,
    // in this order, as each becomes available:
    //   RegisterComponent<QZ::Online::FAuthCommon>(*this);
    //   ... connectivity, external UI, friends, lobbies, presence, privileges.
}
