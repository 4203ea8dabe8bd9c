/*
 * Gives the common service base its configuration name, kind and components, which Init registers
 * before it loads settings.
 */
#include "ExampleServices.h"

#include "ExampleAuth.h"
#include "ExampleLobbies.h"
#include "Online/FriendsCommon.h"

namespace QzExample
{
using namespace QZ::Online;

FExampleServices::FExampleServices() : FOnlineServicesCommon(FString(TEXT("Example")))
{
}

EOnlineServices FExampleServices::GetServicesKind() const
{
    // CreateLobby builds every new lobby's id from this kind.
    return EOnlineServices::Local;
}

void FExampleServices::Init()
{
    FOnlineServicesCommon::Init();
    // Comes after the base's Init because the components must exist to receive their settings.
    LoadConfig();
}

void FExampleServices::RegisterComponents()
{
    // Lookups answer with the first component registered for an interface.
    RegisterComponent<FExampleAuth>(*this);
    RegisterComponent<FExampleLobbies>(*this);
    RegisterComponent<FFriendsCommon>(*this);
}
} // namespace QzExample
