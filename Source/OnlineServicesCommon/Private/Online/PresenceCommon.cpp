/*
 * Default presence component whose query, read and update operations all answer not implemented,
 * while its update event accepts subscribers though nothing here raises it.
 */
#include "Online/PresenceCommon.h"

#include "NotImplementedAnswers.h"
#include "Online/OnlineServicesCommon.h"

#include <utility>

namespace QZ::Online
{
// The event storage is made here, so handlers can be added as soon as the component is
// constructed.
FPresenceCommon::FPresenceCommon(FOnlineServicesCommon& InServices)
    : TOnlineComponent(TEXT("Presence"), InServices), Services(InServices),
      OnPresenceUpdatedEvent(MakeOnlineEventStorage<void(const FPresenceUpdated&)>())
{
}

TOnlineAsyncOpHandle<FQueryPresence> FPresenceCommon::QueryPresence(FQueryPresence::Params&& Params)
{
    return Private::FailNotImplemented<FQueryPresence>(*this, std::move(Params));
}

TOnlineResult<FGetPresence> FPresenceCommon::GetPresence(FGetPresence::Params&& /*Params*/)
{
    return Private::NotImplementedResult<FGetPresence>();
}

TOnlineAsyncOpHandle<FUpdatePresence> FPresenceCommon::UpdatePresence(FUpdatePresence::Params&& Params)
{
    return Private::FailNotImplemented<FUpdatePresence>(*this, std::move(Params));
}

// Every call wraps the same storage member, so handlers added through separate calls are reached
// together.
TOnlineEvent<void(const FPresenceUpdated&)> FPresenceCommon::OnPresenceUpdated()
{
    return TOnlineEvent<void(const FPresenceUpdated&)>(&OnPresenceUpdatedEvent);
}
} // namespace QZ::Online
