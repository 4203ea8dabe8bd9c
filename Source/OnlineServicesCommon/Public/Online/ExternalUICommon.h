// FExternalUICommon: the default external user interface component, addressed
// as "ExternalUI".
//
// It shows no overlay: ShowLoginUI and ShowFriendsUI return a handle whose
// operation has already failed with Errors::NotImplemented. It owns the storage
// of the overlay-status event, which a derived back end broadcasts through
// OnExternalUIStatusChangedEvent; every call of OnExternalUIStatusChanged
// refers to that one storage.
//
// Console command: "ShowFriendsUI" (ShowLoginUI has none).
//
// Construct it with the service object, which must already be owned by a shared
// reference, from the service object's RegisterComponents. Game thread only.
#pragma once

#include "Online/ExternalUI.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineEvent.h"

namespace QZ::Online
{
class FOnlineServicesCommon;

class FExternalUICommon : public TOnlineComponent<IExternalUI>
{
public:
    explicit FExternalUICommon(FOnlineServicesCommon& InServices);

    // IExternalUI
    TOnlineAsyncOpHandle<FExternalUIShowLoginUI>
    ShowLoginUI(FExternalUIShowLoginUI::Params&& Params) override;
    TOnlineAsyncOpHandle<FExternalUIShowFriendsUI>
    ShowFriendsUI(FExternalUIShowFriendsUI::Params&& Params) override;
    TOnlineEvent<void(const FExternalUIStatusChanged&)> OnExternalUIStatusChanged() override;

    // TOnlineComponent
    void RegisterCommands() override;

protected:
    TSharedRef<TOnlineEventStorage<void(const FExternalUIStatusChanged&)>> OnExternalUIStatusChangedEvent;
};
} // namespace QZ::Online
