/*
 * Gives each lobby event a storage object of its own, typed by the payload struct that its
 * handlers receive by const reference; an event added to the class needs an initializer here whose
 * signature matches its member, or it starts without a storage made by MakeOnlineEventStorage.
 */
#include "Online/LobbyEvents.h"

namespace QZ::Online
{
FLobbyEvents::FLobbyEvents()
    : OnLobbyJoined(MakeOnlineEventStorage<void(const FLobbyJoined&)>()),
      OnLobbyLeft(MakeOnlineEventStorage<void(const FLobbyLeft&)>()),
      OnLobbyMemberJoined(MakeOnlineEventStorage<void(const FLobbyMemberJoined&)>()),
      OnLobbyMemberLeft(MakeOnlineEventStorage<void(const FLobbyMemberLeft&)>()),
      OnLobbyLeaderChanged(MakeOnlineEventStorage<void(const FLobbyLeaderChanged&)>()),
      OnLobbySchemaChanged(MakeOnlineEventStorage<void(const FLobbySchemaChanged&)>()),
      OnLobbyAttributesChanged(MakeOnlineEventStorage<void(const FLobbyAttributesChanged&)>()),
      OnLobbyMemberAttributesChanged(MakeOnlineEventStorage<void(const FLobbyMemberAttributesChanged&)>()),
      OnLobbyInvitationAdded(MakeOnlineEventStorage<void(const FLobbyInvitationAdded&)>()),
      OnLobbyInvitationRemoved(MakeOnlineEventStorage<void(const FLobbyInvitationRemoved&)>())
{
}
} // namespace QZ::Online
