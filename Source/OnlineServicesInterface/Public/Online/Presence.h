// IPresence: what users show the others (online, away, a status text and
// free-form properties).
//
// QueryPresence fetches another user's presence from the service
// (asynchronous); GetPresence reads what the last query fetched (synchronous);
// UpdatePresence changes the local user's own presence. OnPresenceUpdated
// reports every change the service sends. Failures are FOnlineError values in
// the result. Presence records are shared and never change once handed out: an
// update makes a new record. The interface has no destructor slot: a component
// is destroyed through its lifecycle interface. Game thread only.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Map.h"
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
// A user's availability, one byte.
enum class EPresenceStatus : uint8
{
    Offline = 0,
    Online = 1,
    Away = 2,
    Busy = 3,
};

// "Offline", "Online", "Away", "Busy"; any other value as its decimal number.
FString LexToString(EPresenceStatus Status);

// The presence of one user.
struct FUserPresence
{
    FAccountIdHandle UserId;
    EPresenceStatus Status = EPresenceStatus::Offline;
    FString StatusText;
    TMap<FString, FString> Properties;
};

// A change of the local user's presence: what is set replaces, what is unset or
// absent stays as it was; RemovedProperties names the properties to drop.
struct FPresenceChanges
{
    TOptional<EPresenceStatus> Status;
    TOptional<FString> StatusText;
    TMap<FString, FString> UpdatedProperties;
    TArray<FString> RemovedProperties;
};

// Raised when the service reports a new presence for a user a local user sees.
struct FPresenceUpdated
{
    FAccountIdHandle LocalUserId;
    TSharedRef<const FUserPresence> Presence;
};

struct FQueryPresence
{
    static constexpr const TCHAR* Name = TEXT("QueryPresence");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FAccountIdHandle TargetUserId;
    };
    struct Result
    {
    };
};

struct FGetPresence
{
    static constexpr const TCHAR* Name = TEXT("GetPresence");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FAccountIdHandle TargetUserId;
    };
    struct Result
    {
        TSharedRef<const FUserPresence> Presence;
    };
};

struct FUpdatePresence
{
    static constexpr const TCHAR* Name = TEXT("UpdatePresence");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FPresenceChanges Changes;
    };
    struct Result
    {
    };
};

class IPresence
{
public:
    // The type-name text lookups compare, a row of the interfaces' table.
    static constexpr const TCHAR* TypeName = InterfaceTypeNames::Table[InterfaceTypeNames::Presence];

    virtual TOnlineAsyncOpHandle<FQueryPresence> QueryPresence(FQueryPresence::Params&& Params) = 0;
    virtual TOnlineResult<FGetPresence> GetPresence(FGetPresence::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FUpdatePresence> UpdatePresence(FUpdatePresence::Params&& Params) = 0;
    virtual TOnlineEvent<void(const FPresenceUpdated&)> OnPresenceUpdated() = 0;

protected:
    ~IPresence() = default;
};
} // namespace QZ::Online
