// IExternalUI: the service's own overlays (login, friends list).
//
// Both operations are asynchronous: they return a handle at once and complete
// when the overlay has done its work; OnExternalUIStatusChanged reports the
// overlay opening and closing. Failures are FOnlineError values in the result.
// The interface has no destructor slot: a component is destroyed through its
// lifecycle interface. Game thread only.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Platform.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/Auth.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineInterfaceTypeNames.h"

namespace QZ::Online
{
// Raised when an overlay opens or closes.
struct FExternalUIStatusChanged
{
    bool bIsOpen = false;
};

struct FExternalUIShowLoginUI
{
    static constexpr const TCHAR* Name = TEXT("ShowLoginUI");

    struct Params
    {
        FPlatformUserId PlatformUserId;
        TArray<FString> Scopes;
    };
    struct Result
    {
        TSharedRef<FAccountInfo> AccountInfo;
    };
};

struct FExternalUIShowFriendsUI
{
    static constexpr const TCHAR* Name = TEXT("ShowFriendsUI");

    struct Params
    {
        FAccountIdHandle LocalUserId;
    };
    struct Result
    {
    };
};

class IExternalUI
{
public:
    // The type-name text lookups compare, a row of the interfaces' table.
    static constexpr const TCHAR* TypeName = InterfaceTypeNames::Table[InterfaceTypeNames::ExternalUI];

    virtual TOnlineAsyncOpHandle<FExternalUIShowLoginUI>
    ShowLoginUI(FExternalUIShowLoginUI::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FExternalUIShowFriendsUI>
    ShowFriendsUI(FExternalUIShowFriendsUI::Params&& Params) = 0;
    virtual TOnlineEvent<void(const FExternalUIStatusChanged&)> OnExternalUIStatusChanged() = 0;

protected:
    ~IExternalUI() = default;
};
} // namespace QZ::Online
