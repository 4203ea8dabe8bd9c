// FLobbyEventCapture: every event lands in its own array with a sequence
// number counted across all ten; Empty restarts the count and keeps capturing.
#include "Online/LobbyEventCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace QZ::Online;

// Raises all ten events into one capture, the first slot twice, and checks where each landed and
// which number it got. The capture subscribes when constructed, so it has to exist before the
// first broadcast. Raising in reverse slot order keeps the number of an event apart from its
// position in the table. The second half empties the same capture and raises once more, to show
// that the numbering restarts while the handlers stay attached.
TEST(LobbyEventCaptureTest, CapturesEachEventInItsArrayInRaisingOrder)
{
    FLobbyEvents Events;
    FLobbyEventCapture Capture(Events);
    const TSharedRef<const FLobby> Lobby = MakeShared<FLobby>();
    const TSharedRef<const FClientLobbyMemberSnapshot> Member = MakeShared<FClientLobbyMemberSnapshot>();
    const FName Key(TEXT("Key"));

    // Raised last member first, so that sequence numbers and slots differ.
    Events.OnLobbyInvitationRemoved->Broadcast(FLobbyInvitationRemoved{{}, 9, Lobby});
    // The second broadcast, so it gets sequence number 1 although it stands in slot 8. Its id 8
    // and the 9 of the removal above keep apart two payloads of the same shape.
    Events.OnLobbyInvitationAdded->Broadcast(FLobbyInvitationAdded{{}, 8, Lobby});
    Events.OnLobbyMemberAttributesChanged->Broadcast(FLobbyMemberAttributesChanged{Lobby, Member, {Key}});
    Events.OnLobbyAttributesChanged->Broadcast(FLobbyAttributesChanged{Lobby, {Key}});
    Events.OnLobbySchemaChanged->Broadcast(FLobbySchemaChanged{Lobby});
    Events.OnLobbyLeaderChanged->Broadcast(FLobbyLeaderChanged{Lobby, Member});
    Events.OnLobbyMemberLeft->Broadcast(FLobbyMemberLeft{Lobby, Member, ELobbyMemberLeaveReason::Kicked});
    Events.OnLobbyMemberJoined->Broadcast(FLobbyMemberJoined{Lobby, Member});
    Events.OnLobbyLeft->Broadcast(FLobbyLeft{Lobby});
    Events.OnLobbyJoined->Broadcast(FLobbyJoined{Lobby});
    // A second event of the same kind, so that one array holds two entries whose numbers, 9 and
    // 10, follow each other.
    Events.OnLobbyJoined->Broadcast(FLobbyJoined{Lobby});

    // Each row reads entry 0 while the table is being built, so every event has to have been
    // raised before this point.
    const struct
    {
        const char* Event;
        int32 Count;
        int32 FirstIndex;
    } Expected[] = {
        {"LobbyJoined", Capture.LobbyJoined.Num(), Capture.LobbyJoined[0].EventIndex},
        {"LobbyLeft", Capture.LobbyLeft.Num(), Capture.LobbyLeft[0].EventIndex},
        {"LobbyMemberJoined", Capture.LobbyMemberJoined.Num(), Capture.LobbyMemberJoined[0].EventIndex},
        {"LobbyMemberLeft", Capture.LobbyMemberLeft.Num(), Capture.LobbyMemberLeft[0].EventIndex},
        {"LobbyLeaderChanged", Capture.LobbyLeaderChanged.Num(), Capture.LobbyLeaderChanged[0].EventIndex},
        {"LobbySchemaChanged", Capture.LobbySchemaChanged.Num(), Capture.LobbySchemaChanged[0].EventIndex},
        {"LobbyAttributesChanged", Capture.LobbyAttributesChanged.Num(),
         Capture.LobbyAttributesChanged[0].EventIndex},
        {"LobbyMemberAttributesChanged", Capture.LobbyMemberAttributesChanged.Num(),
         Capture.LobbyMemberAttributesChanged[0].EventIndex},
        {"LobbyInvitationAdded", Capture.LobbyInvitationAdded.Num(),
         Capture.LobbyInvitationAdded[0].EventIndex},
        {"LobbyInvitationRemoved", Capture.LobbyInvitationRemoved.Num(),
         Capture.LobbyInvitationRemoved[0].EventIndex},
    };
    for (int32 Slot = 0; Slot < 10; ++Slot)
    {
        SCOPED_TRACE(Expected[Slot].Event);
        EXPECT_EQ(Expected[Slot].Count, Slot == 0 ? 2 : 1);
        // Slot 9 was raised first and has number 0, slot 0 was raised tenth and has number 9, so
        // the two always add up to 9.
        EXPECT_EQ(Expected[Slot].FirstIndex, 9 - Slot);
    }
    EXPECT_EQ(Capture.LobbyJoined[1].EventIndex, 10);
    // Eleven broadcasts use the numbers 0 to 10, so the count and the next free number are both
    // 11.
    EXPECT_EQ(Capture.NumEventsCaptured, 11);
    EXPECT_EQ(Capture.NextEventIndex, 11);

    // The payloads are full copies: shared records shared, key sets copied.
    EXPECT_EQ(Capture.LobbyMemberLeft[0].Event.Member.Get(), Member.Get());
    EXPECT_EQ(Capture.LobbyMemberLeft[0].Event.Reason, ELobbyMemberLeaveReason::Kicked);
    // The temporary set given to the broadcast is gone by now, so the captured event must hold
    // keys of its own.
    EXPECT_TRUE(Capture.LobbyMemberAttributesChanged[0].Event.ChangedAttributes == TSet<FName>({Key}));
    EXPECT_EQ(Capture.LobbyInvitationAdded[0].Event.OpaqueId, 8u);
    EXPECT_EQ(Capture.LobbyInvitationRemoved[0].Event.OpaqueId, 9u);

    // Empty forgets the entries and their references, and keeps capturing.
    const TWeakPtr<const FLobby> WeakLobby = Capture.LobbyJoined[0].Event.Lobby;
    Capture.Empty();
    // Only the local Lobby still owns the record. The temporary payloads ended with their
    // broadcast statements, so any higher count would come from the capture.
    EXPECT_EQ(Lobby.GetSharedReferenceCount(), 1);
    EXPECT_EQ(Capture.NumEventsCaptured, 0);
    Events.OnLobbySchemaChanged->Broadcast(FLobbySchemaChanged{Lobby});
    EXPECT_EQ(Capture.LobbyJoined.Num(), 0);
    ASSERT_EQ(Capture.LobbySchemaChanged.Num(), 1);
    // Would be 11 if Empty cleared only the arrays and let the numbering run on.
    EXPECT_EQ(Capture.LobbySchemaChanged[0].EventIndex, 0);
    EXPECT_EQ(Capture.NumEventsCaptured, 1);
    // The record outlives the emptied entries because the local Lobby still owns it.
    EXPECT_TRUE(WeakLobby.IsValid());
}
} // namespace
