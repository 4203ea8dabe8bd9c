// IOnlineServices: one online service as a game sees it.
//
// A service object hands out its components by interface (Get...Interface; an
// empty pointer when it has none) and is driven through Init and Destroy. A
// component pointer shares the service object's reference count, so the
// service object lives at least as long as any component pointer a caller
// keeps. GetServicesKind tells which kind of service this is; the identifiers
// it makes carry the same kind.
//
// The interface has no destructor slot: the service object is destroyed
// through its own class, which the back end's factory knows. Game thread only.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineResult.h"
#include "Online/OnlineServicesType.h"

namespace QZ::Online
{
class IAuth;
class IConnectivity;
class IExternalUI;
class IFriends;
class ILobbies;
class IPresence;
class IPrivileges;

// The address through which a game connects to a lobby's session.
struct FGetResolvedConnectString
{
    static constexpr const TCHAR* Name = TEXT("GetResolvedConnectString");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FLobbyIdHandle LobbyId;
    };
    struct Result
    {
        FString ResolvedConnectString;
    };
};

class IOnlineServices
{
public:
    virtual void Init() = 0;
    virtual void Destroy() = 0;
    virtual TSharedPtr<IAuth> GetAuthInterface() = 0;
    virtual TSharedPtr<IFriends> GetFriendsInterface() = 0;
    virtual TSharedPtr<IPresence> GetPresenceInterface() = 0;
    virtual TSharedPtr<IExternalUI> GetExternalUIInterface() = 0;
    virtual TSharedPtr<ILobbies> GetLobbiesInterface() = 0;
    virtual TSharedPtr<IConnectivity> GetConnectivityInterface() = 0;
    virtual TSharedPtr<IPrivileges> GetPrivilegesInterface() = 0;
    virtual TOnlineResult<FGetResolvedConnectString>
    GetResolvedConnectString(FGetResolvedConnectString::Params&& Params) = 0;
    virtual EOnlineServices GetServicesKind() const = 0;

protected:
    ~IOnlineServices() = default;
};
} // namespace QZ::Online
