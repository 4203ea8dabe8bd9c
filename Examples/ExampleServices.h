// FExampleServices: the service object of the example back end.
//
// A back end's service object derives from FOnlineServicesCommon, names its
// configuration ("Example": the console name, and the second level of every
// settings section), says which kind of service it is, and registers its
// components. Here: the example's authentication and lobby components, and the
// module's default friends component, which answers "not implemented".
//
//   GEngineIni = FString(TEXT("MyGame.ini"));   // first: read from construction on
//   TSharedRef<FExampleServices> Services = MakeShared<FExampleServices>();
//   Services->Init();                           // components, then their settings
//   ...                                         // RunCoreFrame ticks it every frame
//   Services->Destroy();
//
// It must be owned by a shared reference before Init, and made on the game
// thread. Its identifiers (accounts and lobbies) are of the kind
// EOnlineServices::Local.
#pragma once

#include "Online/OnlineServicesCommon.h"

namespace QzExample
{
class FExampleServices : public QZ::Online::FOnlineServicesCommon
{
public:
    FExampleServices();

    QZ::Online::EOnlineServices GetServicesKind() const override;

    // The base's Init (registration, Initialize, PostInitialize), then
    // LoadConfig, which the base's Init leaves to the back end.
    void Init() override;

    void RegisterComponents() override;
};
} // namespace QzExample
