// FFriendsCommon: the default friends component, addressed as "Friends".
//
// It knows no friends: QueryFriends and AddFriend return a handle whose
// operation has already failed with Errors::NotImplemented, and GetFriends
// answers with that error at once, creating no operation. It owns the storage
// of the friends-list event, which a derived back end broadcasts through
// OnFriendsListUpdatedEvent; every call of OnFriendsListUpdated refers to that
// one storage.
//
// Console commands, in registration order: "QueryFriends", "GetFriends"
// (AddFriend has none).
//
// Construct it with the service object, which must already be owned by a shared
// reference, from the service object's RegisterComponents. Game thread only.
#pragma once

#include "Online/Friends.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineEvent.h"

namespace QZ::Online
{
class FOnlineServicesCommon;

class FFriendsCommon : public TOnlineComponent<IFriends>
{
public:
    explicit FFriendsCommon(FOnlineServicesCommon& InServices);

    // IFriends
    TOnlineAsyncOpHandle<FQueryFriends> QueryFriends(FQueryFriends::Params&& Params) override;
    TOnlineResult<FGetFriends> GetFriends(FGetFriends::Params&& Params) override;
    TOnlineAsyncOpHandle<FAddFriend> AddFriend(FAddFriend::Params&& Params) override;
    TOnlineEvent<void(const FFriendsListUpdated&)> OnFriendsListUpdated() override;

    // TOnlineComponent
    void RegisterCommands() override;

protected:
    TSharedRef<TOnlineEventStorage<void(const FFriendsListUpdated&)>> OnFriendsListUpdatedEvent;
};
} // namespace QZ::Online
