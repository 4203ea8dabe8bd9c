// FLobbyEventCapture: records every lobby event raised through one
// FLobbyEvents, so that a check can ask afterwards how many events of each kind
// arrived, with which payloads and in which order.
//
// Each event kind has its own array of captured entries: a full copy of the
// payload (its shared references shared, so a captured payload keeps its lobby
// and member records alive) and the entry's sequence number, counted across all
// kinds from 0. NextEventIndex and NumEventsCaptured move together; read
// NumEventsCaptured as the total.
//
// Lifetime: the capture subscribes its own member functions to all ten events
// when it is made and stays subscribed until it is destroyed, so it can be
// neither copied nor moved, and it must be destroyed before its FLobbyEvents.
// Empty starts a new count and keeps the subscriptions. Game thread only: the
// handlers run inside the raiser's broadcast.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Online/Lobbies.h"
#include "Online/LobbyEvents.h"
#include "Online/OnlineEvent.h"

namespace QZ::Online
{
class FLobbyEventCapture
{
public:
    template <typename EventType>
    struct TCapturedEvent
    {
        EventType Event;
        int32 EventIndex;
    };

    explicit FLobbyEventCapture(FLobbyEvents& LobbyEvents);
    FLobbyEventCapture(const FLobbyEventCapture&) = delete;
    FLobbyEventCapture& operator=(const FLobbyEventCapture&) = delete;
    // Ends the subscriptions, last first, then releases the captured entries.
    ~FLobbyEventCapture() = default;

    // Forgets every captured entry; the next event gets sequence number 0.
    void Empty();

    void HandleLobbyJoined(const FLobbyJoined& Event);
    void HandleLobbyLeft(const FLobbyLeft& Event);
    void HandleLobbyMemberJoined(const FLobbyMemberJoined& Event);
    void HandleLobbyMemberLeft(const FLobbyMemberLeft& Event);
    void HandleLobbyLeaderChanged(const FLobbyLeaderChanged& Event);
    void HandleLobbySchemaChanged(const FLobbySchemaChanged& Event);
    void HandleLobbyAttributesChanged(const FLobbyAttributesChanged& Event);
    void HandleLobbyMemberAttributesChanged(const FLobbyMemberAttributesChanged& Event);
    void HandleLobbyInvitationAdded(const FLobbyInvitationAdded& Event);
    void HandleLobbyInvitationRemoved(const FLobbyInvitationRemoved& Event);

    TArray<TCapturedEvent<FLobbyJoined>> LobbyJoined;
    TArray<TCapturedEvent<FLobbyLeft>> LobbyLeft;
    TArray<TCapturedEvent<FLobbyMemberJoined>> LobbyMemberJoined;
    TArray<TCapturedEvent<FLobbyMemberLeft>> LobbyMemberLeft;
    TArray<TCapturedEvent<FLobbyLeaderChanged>> LobbyLeaderChanged;
    TArray<TCapturedEvent<FLobbySchemaChanged>> LobbySchemaChanged;
    TArray<TCapturedEvent<FLobbyAttributesChanged>> LobbyAttributesChanged;
    TArray<TCapturedEvent<FLobbyMemberAttributesChanged>> LobbyMemberAttributesChanged;
    TArray<TCapturedEvent<FLobbyInvitationAdded>> LobbyInvitationAdded;
    TArray<TCapturedEvent<FLobbyInvitationRemoved>> LobbyInvitationRemoved;

private:
    template <typename EventType>
    void Capture(TArray<TCapturedEvent<EventType>>& Captured, const EventType& Event);

    // Declared after the arrays, so that destruction ends them (last first)
    // before any array goes.
    FOnlineEventSubscription OnLobbyJoinedHandle;
    FOnlineEventSubscription OnLobbyLeftHandle;
    FOnlineEventSubscription OnLobbyMemberJoinedHandle;
    FOnlineEventSubscription OnLobbyMemberLeftHandle;
    FOnlineEventSubscription OnLobbyLeaderChangedHandle;
    FOnlineEventSubscription OnLobbySchemaChangedHandle;
    FOnlineEventSubscription OnLobbyAttributesChangedHandle;
    FOnlineEventSubscription OnLobbyMemberAttributesChangedHandle;
    FOnlineEventSubscription OnLobbyInvitationAddedHandle;
    FOnlineEventSubscription OnLobbyInvitationRemovedHandle;

public:
    int32 NextEventIndex = 0;
    int32 NumEventsCaptured = 0;
};
} // namespace QZ::Online
