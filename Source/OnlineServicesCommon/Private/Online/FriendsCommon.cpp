/*
 * Base behaviour of the friends component. Queries and additions return operations that fail as
 * not implemented, the cached lookup returns that answer directly, and the list event has working
 * storage from construction on.
 */
#include "Online/FriendsCommon.h"

#include "NotImplementedAnswers.h"
#include "Online/OnlineExecHandler.h"
#include "Online/OnlineServicesCommon.h"

#include <utility>

namespace QZ::Online
{
FFriendsCommon::FFriendsCommon(FOnlineServicesCommon& InServices)
    : TOnlineComponent(TEXT("Friends"), InServices),
      OnFriendsListUpdatedEvent(MakeOnlineEventStorage<void(const FFriendsListUpdated&)>())
{
}

TOnlineAsyncOpHandle<FQueryFriends> FFriendsCommon::QueryFriends(FQueryFriends::Params&& Params)
{
    return Private::FailNotImplemented<FQueryFriends>(*this, std::move(Params));
}

TOnlineResult<FGetFriends> FFriendsCommon::GetFriends(FGetFriends::Params&& /*Params*/)
{
    // Answers without looking at the parameters, so the caller gets an error and not an empty
    // list, which could pass for having no friends.
    return Private::NotImplementedResult<FGetFriends>();
}

TOnlineAsyncOpHandle<FAddFriend> FFriendsCommon::AddFriend(FAddFriend::Params&& Params)
{
    return Private::FailNotImplemented<FAddFriend>(*this, std::move(Params));
}

TOnlineEvent<void(const FFriendsListUpdated&)> FFriendsCommon::OnFriendsListUpdated()
{
    return TOnlineEvent<void(const FFriendsListUpdated&)>(&OnFriendsListUpdatedEvent);
}

void FFriendsCommon::RegisterCommands()
{
    RegisterExecCommand(*this, &IFriends::QueryFriends);
    RegisterExecCommand(*this, &IFriends::GetFriends);
}
} // namespace QZ::Online
