// FLobbyEvents: the storages of the ten lobby events.
//
// The lobby component owns one and offers each member through its On...
// accessors; the client lobby data raises members 0 to 7 through the one it is
// given; back ends raise the two invitation events. Each member is a shared
// reference to an event storage, made empty by the constructor and never
// replaced. Subscriptions hold the storages only weakly, so destroying the
// FLobbyEvents ends every subscription's effect; the members are released last
// first. A copy shares the storages of its original. Game thread only: handlers
// run inside Broadcast, in the rules of TOnlineEvent.
//
// A handler may destroy the FLobbyEvents that an update of FClientLobbyData
// raises through (LobbiesCommonTypes.h): the update notices, raises nothing
// more and returns.
#pragma once

#include "Core/SharedPointer.h"
#include "Online/Lobbies.h"
#include "Online/OnlineDestructionSignal.h"
#include "Online/OnlineEvent.h"

namespace QZ::Online
{
struct FLobbyEvents
{
    FLobbyEvents();

    TSharedRef<TOnlineEventStorage<void(const FLobbyJoined&)>> OnLobbyJoined;
    TSharedRef<TOnlineEventStorage<void(const FLobbyLeft&)>> OnLobbyLeft;
    TSharedRef<TOnlineEventStorage<void(const FLobbyMemberJoined&)>> OnLobbyMemberJoined;
    TSharedRef<TOnlineEventStorage<void(const FLobbyMemberLeft&)>> OnLobbyMemberLeft;
    TSharedRef<TOnlineEventStorage<void(const FLobbyLeaderChanged&)>> OnLobbyLeaderChanged;
    TSharedRef<TOnlineEventStorage<void(const FLobbySchemaChanged&)>> OnLobbySchemaChanged;
    TSharedRef<TOnlineEventStorage<void(const FLobbyAttributesChanged&)>> OnLobbyAttributesChanged;
    TSharedRef<TOnlineEventStorage<void(const FLobbyMemberAttributesChanged&)>>
        OnLobbyMemberAttributesChanged;
    TSharedRef<TOnlineEventStorage<void(const FLobbyInvitationAdded&)>> OnLobbyInvitationAdded;
    TSharedRef<TOnlineEventStorage<void(const FLobbyInvitationRemoved&)>> OnLobbyInvitationRemoved;

private:
    friend struct FClientLobbyData;
    // Tells an update that raises through this object that a handler destroyed
    // it. A copy starts with a signal of its own.
    FDestructionSignal DestructionSignal;
};
} // namespace QZ::Online
