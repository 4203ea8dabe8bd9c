// Subscriptions kept in globals, bound to events of a service object that is
// kept in a global too: those declared after it unbind during exit while their
// events still exist, those declared before it unbind after the events went
// with the service object, which does nothing.
#include "Core/Frame.h"
#include "Exit/ExitSupport.h"
#include "Online/AuthCommon.h"
#include "Online/LobbiesCommon.h"
#include "Support/TestServices.h"

namespace
{
using namespace QZ::Online;

FOnlineEventSubscription GLoginBefore;
FOnlineEventSubscription GLobbyBefore;
TSharedPtr<QzTest::FTestServices> GServices;
FOnlineEventSubscription GLoginAfter;
FOnlineEventSubscription GLobbyAfter;
} // namespace

int main()
{
    GServices = QzTest::FTestServices::Make(FString(TEXT("Exit")),
                                            [](QzTest::FTestServices& Services)
                                            {
                                                Services.AddComponent<FAuthCommon>(Services);
                                                Services.AddComponent<FLobbiesCommon>(Services);
                                            });
    GServices->Init();
    const TSharedPtr<IAuth> Auth = GServices->GetAuthInterface();
    const TSharedPtr<ILobbies> Lobbies = GServices->GetLobbiesInterface();
    QzExit::Expect(Auth && Lobbies, "a component is missing");

    GLoginBefore = Auth->OnLoginStatusChanged().Add([](const FLoginStatusChanged&) {});
    GLoginAfter = Auth->OnLoginStatusChanged().Add([](const FLoginStatusChanged&) {});
    GLobbyBefore = Lobbies->OnLobbyJoined().Add([](const FLobbyJoined&) {});
    GLobbyAfter = Lobbies->OnLobbyJoined().Add([](const FLobbyJoined&) {});

    RunCoreFrame(0.016f);
    return 0;
}
