/*
 * Records the lobby events that reach one FLobbyEvents object, so that the scenario's checks can
 * tell which events a call raised and in what order. The constructor subscribes one handler for
 * each event kind; each handler passes its event to Capture, which files it in the array of that
 * kind and numbers it from a counter shared by all kinds. Empty starts a new recording between
 * calls without touching the subscriptions.
 */
#include "Online/LobbyEventCapture.h"

namespace QZ::Online
{
namespace
{
// EventType is deduced from both the storage and the handler, so pairing an event with the handler
// of another kind does not compile.
template <typename EventType>
FOnlineEventSubscription Subscribe(TSharedRef<TOnlineEventStorage<void(const EventType&)>>& Storage,
                                   FLobbyEventCapture* Capture,
                                   void (FLobbyEventCapture::*Handler)(const EventType&))
{
    return TOnlineEvent<void(const EventType&)>(&Storage).Add(Capture, Handler);
}
} // namespace

// Handlers are bound to this raw pointer, so the object has to stay at one address while it is
// subscribed.
FLobbyEventCapture::FLobbyEventCapture(FLobbyEvents& LobbyEvents)
    : OnLobbyJoinedHandle(Subscribe(LobbyEvents.OnLobbyJoined, this, &FLobbyEventCapture::HandleLobbyJoined)),
      OnLobbyLeftHandle(Subscribe(LobbyEvents.OnLobbyLeft, this, &FLobbyEventCapture::HandleLobbyLeft)),
      OnLobbyMemberJoinedHandle(
          Subscribe(LobbyEvents.OnLobbyMemberJoined, this, &FLobbyEventCapture::HandleLobbyMemberJoined)),
      OnLobbyMemberLeftHandle(
          Subscribe(LobbyEvents.OnLobbyMemberLeft, this, &FLobbyEventCapture::HandleLobbyMemberLeft)),
      OnLobbyLeaderChangedHandle(
          Subscribe(LobbyEvents.OnLobbyLeaderChanged, this, &FLobbyEventCapture::HandleLobbyLeaderChanged)),
      OnLobbySchemaChangedHandle(
          Subscribe(LobbyEvents.OnLobbySchemaChanged, this, &FLobbyEventCapture::HandleLobbySchemaChanged)),
      OnLobbyAttributesChangedHandle(Subscribe(LobbyEvents.OnLobbyAttributesChanged, this,
                                               &FLobbyEventCapture::HandleLobbyAttributesChanged)),
      OnLobbyMemberAttributesChangedHandle(
          Subscribe(LobbyEvents.OnLobbyMemberAttributesChanged, this,
                    &FLobbyEventCapture::HandleLobbyMemberAttributesChanged)),
      OnLobbyInvitationAddedHandle(Subscribe(LobbyEvents.OnLobbyInvitationAdded, this,
                                             &FLobbyEventCapture::HandleLobbyInvitationAdded)),
      OnLobbyInvitationRemovedHandle(Subscribe(LobbyEvents.OnLobbyInvitationRemoved, this,
                                               &FLobbyEventCapture::HandleLobbyInvitationRemoved))
{
}

void FLobbyEventCapture::Empty()
{
    LobbyJoined.Empty();
    LobbyLeft.Empty();
    LobbyMemberJoined.Empty();
    LobbyMemberLeft.Empty();
    LobbyLeaderChanged.Empty();
    LobbySchemaChanged.Empty();
    LobbyAttributesChanged.Empty();
    LobbyMemberAttributesChanged.Empty();
    LobbyInvitationAdded.Empty();
    LobbyInvitationRemoved.Empty();
    // Both counters restart along with the arrays, because the checks compare NumEventsCaptured
    // with exact totals: a creation's 2 events left in place would turn a following single join
    // into 3 and fail IsOnlyEvent.
    NextEventIndex = 0;
    NumEventsCaptured = 0;
}

template <typename EventType>
void FLobbyEventCapture::Capture(TArray<TCapturedEvent<EventType>>& Captured, const EventType& Event)
{
    // One sequence across the kinds makes indexes from different arrays comparable: in a creation
    // LobbyJoined gets 0 and LobbyMemberJoined gets 1, which IsCreation accepts.
    const int32 EventIndex = NextEventIndex++;
    Captured.Add(TCapturedEvent<EventType>{Event, EventIndex});
    ++NumEventsCaptured;
}

void FLobbyEventCapture::HandleLobbyJoined(const FLobbyJoined& Event)
{
    Capture(LobbyJoined, Event);
}

void FLobbyEventCapture::HandleLobbyLeft(const FLobbyLeft& Event)
{
    Capture(LobbyLeft, Event);
}

void FLobbyEventCapture::HandleLobbyMemberJoined(const FLobbyMemberJoined& Event)
{
    Capture(LobbyMemberJoined, Event);
}

void FLobbyEventCapture::HandleLobbyMemberLeft(const FLobbyMemberLeft& Event)
{
    Capture(LobbyMemberLeft, Event);
}

// No check reads this array, yet the event still counts: one raised during a last leave makes the
// total 3, and IsLastLocalLeave fails.
void FLobbyEventCapture::HandleLobbyLeaderChanged(const FLobbyLeaderChanged& Event)
{
    Capture(LobbyLeaderChanged, Event);
}

void FLobbyEventCapture::HandleLobbySchemaChanged(const FLobbySchemaChanged& Event)
{
    Capture(LobbySchemaChanged, Event);
}

void FLobbyEventCapture::HandleLobbyAttributesChanged(const FLobbyAttributesChanged& Event)
{
    Capture(LobbyAttributesChanged, Event);
}

void FLobbyEventCapture::HandleLobbyMemberAttributesChanged(const FLobbyMemberAttributesChanged& Event)
{
    Capture(LobbyMemberAttributesChanged, Event);
}

void FLobbyEventCapture::HandleLobbyInvitationAdded(const FLobbyInvitationAdded& Event)
{
    Capture(LobbyInvitationAdded, Event);
}

// Counts towards the total as well, so a removal captured between PrepareJoinLobby2 and
// VerifyJoinLobby2 would make that check fail.
void FLobbyEventCapture::HandleLobbyInvitationRemoved(const FLobbyInvitationRemoved& Event)
{
    Capture(LobbyInvitationRemoved, Event);
}
} // namespace QZ::Online
