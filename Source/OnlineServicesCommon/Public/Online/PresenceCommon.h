// FPresenceCommon: the default presence component, addressed as "Presence".
//
// It shows no presence: QueryPresence and UpdatePresence return a handle whose
// operation has already failed with Errors::NotImplemented, and GetPresence
// answers with that error at once, creating no operation. It owns the storage
// of the presence event, which a derived back end broadcasts through
// OnPresenceUpdatedEvent; every call of OnPresenceUpdated refers to that one
// storage.
//
// It registers no console command: "Presence" answers no operation name, and
// its "HELP" prints nothing.
//
// Construct it with the service object, which must already be owned by a shared
// reference, from the service object's RegisterComponents. Game thread only.
#pragma once

#include "Online/OnlineComponent.h"
#include "Online/OnlineEvent.h"
#include "Online/Presence.h"

namespace QZ::Online
{
class FOnlineServicesCommon;

class FPresenceCommon : public TOnlineComponent<IPresence>
{
public:
    explicit FPresenceCommon(FOnlineServicesCommon& InServices);

    // IPresence
    TOnlineAsyncOpHandle<FQueryPresence> QueryPresence(FQueryPresence::Params&& Params) override;
    TOnlineResult<FGetPresence> GetPresence(FGetPresence::Params&& Params) override;
    TOnlineAsyncOpHandle<FUpdatePresence> UpdatePresence(FUpdatePresence::Params&& Params) override;
    TOnlineEvent<void(const FPresenceUpdated&)> OnPresenceUpdated() override;

protected:
    // The owning service object, the same one the component base refers to.
    FOnlineServicesCommon& Services;
    TSharedRef<TOnlineEventStorage<void(const FPresenceUpdated&)>> OnPresenceUpdatedEvent;
};
} // namespace QZ::Online
