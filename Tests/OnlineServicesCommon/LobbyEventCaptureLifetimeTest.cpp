// Lifetime of FLobbyEventCapture: destroying it removes its ten handlers, so
// events raised afterwards reach nothing of it.
#include "Online/LobbyEventCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace QZ::Online;

TEST(LobbyEventCaptureLifetimeTest, DestroyedCaptureLeavesNoHandlerBehind)
{
    FLobbyEvents Events;
    const TSharedRef<const FLobby> Lobby = MakeShared<FLobby>();
    {
        FLobbyEventCapture Capture(Events);
        Events.OnLobbyJoined->Broadcast(FLobbyJoined{Lobby});
        ASSERT_EQ(Capture.NumEventsCaptured, 1);
    }
    // The captured payload went with the capture.
    EXPECT_EQ(Lobby.GetSharedReferenceCount(), 1);

    const bool Bound[] = {
        Events.OnLobbyJoined->IsBound(),
        Events.OnLobbyLeft->IsBound(),
        Events.OnLobbyMemberJoined->IsBound(),
        Events.OnLobbyMemberLeft->IsBound(),
        Events.OnLobbyLeaderChanged->IsBound(),
        Events.OnLobbySchemaChanged->IsBound(),
        Events.OnLobbyAttributesChanged->IsBound(),
        Events.OnLobbyMemberAttributesChanged->IsBound(),
        Events.OnLobbyInvitationAdded->IsBound(),
        Events.OnLobbyInvitationRemoved->IsBound(),
    };
    for (int32 Slot = 0; Slot < 10; ++Slot)
    {
        EXPECT_FALSE(Bound[Slot]) << "event " << Slot;
    }
    // Under the address sanitizer, a handler left behind would be caught here.
    Events.OnLobbyJoined->Broadcast(FLobbyJoined{Lobby});
}
} // namespace
