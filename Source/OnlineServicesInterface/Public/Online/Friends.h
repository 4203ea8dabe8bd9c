// IFriends: the friends lists of local users.
//
// QueryFriends fetches a user's list from the service (asynchronous); GetFriends
// reads what the last query fetched (synchronous); AddFriend sends a friend
// request. OnFriendsListUpdated reports every change of a list. Failures are
// FOnlineError values in the result. Friend entries are shared records: a
// caller may keep one after the list changed. The interface has no destructor
// slot: a component is destroyed through its lifecycle interface. Game thread
// only.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Optional.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineInterfaceTypeNames.h"
#include "Online/OnlineResult.h"

namespace QZ::Online
{
// Where an unanswered friend request stands, one byte.
enum class EFriendInviteState : uint8
{
    PendingInbound = 0,
    PendingOutbound = 1,
};

// "PendingInbound", "PendingOutbound"; any other value "Invalid".
FString LexToString(EFriendInviteState State);

// One friend of a local user. InviteStatus is set while a request is unanswered.
struct FFriendEntry
{
    FAccountIdHandle UserId;
    TOptional<EFriendInviteState> InviteStatus;
};

// Raised when a local user's friends list changes.
struct FFriendsListUpdated
{
    FAccountIdHandle LocalUserId;
};

struct FQueryFriends
{
    static constexpr const TCHAR* Name = TEXT("QueryFriends");

    struct Params
    {
        FAccountIdHandle LocalUserId;
    };
    struct Result
    {
    };
};

struct FGetFriends
{
    static constexpr const TCHAR* Name = TEXT("GetFriends");

    struct Params
    {
        FAccountIdHandle LocalUserId;
    };
    struct Result
    {
        TArray<TSharedRef<FFriendEntry>> Friends;
    };
};

struct FAddFriend
{
    static constexpr const TCHAR* Name = TEXT("AddFriend");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FAccountIdHandle TargetUserId;
    };
    struct Result
    {
    };
};

class IFriends
{
public:
    // The type-name text lookups compare, a row of the interfaces' table.
    static constexpr const TCHAR* TypeName = InterfaceTypeNames::Table[InterfaceTypeNames::Friends];

    virtual TOnlineAsyncOpHandle<FQueryFriends> QueryFriends(FQueryFriends::Params&& Params) = 0;
    virtual TOnlineResult<FGetFriends> GetFriends(FGetFriends::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FAddFriend> AddFriend(FAddFriend::Params&& Params) = 0;
    virtual TOnlineEvent<void(const FFriendsListUpdated&)> OnFriendsListUpdated() = 0;

protected:
    ~IFriends() = default;
};
} // namespace QZ::Online
