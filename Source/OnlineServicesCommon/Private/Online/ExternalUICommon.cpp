/*
 * Base behaviour of the external UI component: requests to show a UI end in an operation that
 * fails as not implemented, while the status event has real storage that listeners can use.
 */
#include "Online/ExternalUICommon.h"

#include "NotImplementedAnswers.h"
#include "Online/OnlineExecHandler.h"
#include "Online/OnlineServicesCommon.h"

#include <utility>

namespace QZ::Online
{
FExternalUICommon::FExternalUICommon(FOnlineServicesCommon& InServices)
    : TOnlineComponent(TEXT("ExternalUI"), InServices),
      OnExternalUIStatusChangedEvent(MakeOnlineEventStorage<void(const FExternalUIStatusChanged&)>())
{
}

TOnlineAsyncOpHandle<FExternalUIShowLoginUI>
FExternalUICommon::ShowLoginUI(FExternalUIShowLoginUI::Params&& Params)
{
    return Private::FailNotImplemented<FExternalUIShowLoginUI>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FExternalUIShowFriendsUI>
FExternalUICommon::ShowFriendsUI(FExternalUIShowFriendsUI::Params&& Params)
{
    return Private::FailNotImplemented<FExternalUIShowFriendsUI>(*this, std::move(Params));
}

TOnlineEvent<void(const FExternalUIStatusChanged&)> FExternalUICommon::OnExternalUIStatusChanged()
{
    // The event object is built over the member's address, so listeners from separate calls meet
    // in the one storage made by the constructor.
    return TOnlineEvent<void(const FExternalUIStatusChanged&)>(&OnExternalUIStatusChangedEvent);
}

void FExternalUICommon::RegisterCommands()
{
    RegisterExecCommand(*this, &IExternalUI::ShowFriendsUI);
}
} // namespace QZ::Online
