// IPrivileges: whether a local user may do something (play online, chat, ...).
//
// QueryUserPrivilege asks the service and completes through its handle with
// the answer; failing to get an answer is an FOnlineError in the result, a
// refusal is an ok result whose PrivilegeResult is not Granted. The interface
// has no destructor slot: a component is destroyed through its lifecycle
// interface. Game thread only.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineInterfaceTypeNames.h"

namespace QZ::Online
{
// What a user may be allowed to do, one byte.
enum class EUserPrivileges : uint8
{
    Play = 0,
    PlayOnline = 1,
    TextChat = 2,
    VoiceChat = 3,
    UserContent = 4,
    CrossPlay = 5,
};

// The enumerator's name; any other value as its decimal number.
FString LexToString(EUserPrivileges Privilege);

// Reads an enumerator's name in any case, or the decimal number of an
// enumerator. Never fails: any other text gives Play (0).
void LexFromString(EUserPrivileges& OutPrivilege, const TCHAR* Text);

// The answer to a privilege query, one byte: Granted, or why not.
enum class EPrivilegeResults : uint8
{
    Granted = 0,
    Denied = 1,
    AgeRestricted = 2,
    UpdateRequired = 3,
    NotLoggedIn = 4,
    ServiceUnavailable = 5,
};

// The enumerator's name; any other value as its decimal number.
FString LexToString(EPrivilegeResults Result);

struct FQueryUserPrivilege
{
    static constexpr const TCHAR* Name = TEXT("QueryUserPrivilege");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        EUserPrivileges Privilege = EUserPrivileges::Play;
    };
    struct Result
    {
        // A result nobody filled in grants nothing.
        EPrivilegeResults PrivilegeResult = EPrivilegeResults::Denied;
    };
};

class IPrivileges
{
public:
    // The type-name text lookups compare, a row of the interfaces' table.
    static constexpr const TCHAR* TypeName = InterfaceTypeNames::Table[InterfaceTypeNames::Privileges];

    virtual TOnlineAsyncOpHandle<FQueryUserPrivilege>
    QueryUserPrivilege(FQueryUserPrivilege::Params&& Params) = 0;

protected:
    ~IPrivileges() = default;
};
} // namespace QZ::Online
