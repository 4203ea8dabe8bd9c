// FLobbyEvents: ten separate storages in slot order; raising one reaches only
// the handlers of that one.
#include "Online/LobbyEvents.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace QZ::Online;

// Attaches one counting handler to each of the ten storages and then raises them one after
// another. After every raise all ten counters are checked, so an event that reaches a foreign
// handler is noticed in the round in which it happens. The same loop compares the addresses of
// neighbouring members, which ties the table's order to the declaration order in FLobbyEvents.
// Handler, table row and counter share one index, so the three lists have to stay in step.
TEST(LobbyEventsTest, EachMemberReachesOnlyItsOwnHandlers)
{
    FLobbyEvents Events;
    const TSharedRef<const FLobby> Lobby = MakeShared<FLobby>();
    const TSharedRef<const FClientLobbyMemberSnapshot> Member = MakeShared<FClientLobbyMemberSnapshot>();

    // Never reset during the test: the counters add up over the rounds, and the check in the inner
    // loop relies on that.
    int32 Calls[10] = {};
    // Declared after Events and Calls, so the subscriptions are destroyed before the storages they
    // belong to and the counters their handlers write to.
    TArray<FOnlineEventSubscription> Subscriptions;
    // Returns a handler bound to one index. Its generic parameter lets the same lambda fit every
    // payload type.
    const auto Count = [&Calls](int32 Index)
    {
        return [&Calls, Index](const auto&)
        {
            ++Calls[Index];
        };
    };
    // The TOnlineEvent is a temporary built on the address of the storage. It is gone after this
    // statement, while the subscription it returned is kept in the array and the handler stays
    // attached to the storage.
    Subscriptions.Add(TOnlineEvent<void(const FLobbyJoined&)>(&Events.OnLobbyJoined).Add(Count(0)));
    Subscriptions.Add(TOnlineEvent<void(const FLobbyLeft&)>(&Events.OnLobbyLeft).Add(Count(1)));
    Subscriptions.Add(
        TOnlineEvent<void(const FLobbyMemberJoined&)>(&Events.OnLobbyMemberJoined).Add(Count(2)));
    Subscriptions.Add(TOnlineEvent<void(const FLobbyMemberLeft&)>(&Events.OnLobbyMemberLeft).Add(Count(3)));
    Subscriptions.Add(
        TOnlineEvent<void(const FLobbyLeaderChanged&)>(&Events.OnLobbyLeaderChanged).Add(Count(4)));
    Subscriptions.Add(
        TOnlineEvent<void(const FLobbySchemaChanged&)>(&Events.OnLobbySchemaChanged).Add(Count(5)));
    Subscriptions.Add(
        TOnlineEvent<void(const FLobbyAttributesChanged&)>(&Events.OnLobbyAttributesChanged).Add(Count(6)));
    Subscriptions.Add(
        TOnlineEvent<void(const FLobbyMemberAttributesChanged&)>(&Events.OnLobbyMemberAttributesChanged)
            .Add(Count(7)));
    Subscriptions.Add(
        TOnlineEvent<void(const FLobbyInvitationAdded&)>(&Events.OnLobbyInvitationAdded).Add(Count(8)));
    Subscriptions.Add(
        TOnlineEvent<void(const FLobbyInvitationRemoved&)>(&Events.OnLobbyInvitationRemoved).Add(Count(9)));

    // In slot order: member i of FLobbyEvents is event accessor i of the lobby component.
    struct FMember
    {
        // The ten members differ in type, so their addresses are kept untyped to fit into one
        // table.
        const void* Address;
        std::function<void()> Raise;
    };
    // Each row pairs the address of a member with a closure that raises that same member, so the
    // order check and the delivery check speak of the same storage.
    const FMember Members[10] = {
        {&Events.OnLobbyJoined,
         [&]
         {
             Events.OnLobbyJoined->Broadcast(FLobbyJoined{Lobby});
         }},
        {&Events.OnLobbyLeft,
         [&]
         {
             Events.OnLobbyLeft->Broadcast(FLobbyLeft{Lobby});
         }},
        {&Events.OnLobbyMemberJoined,
         [&]
         {
             Events.OnLobbyMemberJoined->Broadcast(FLobbyMemberJoined{Lobby, Member});
         }},
        {&Events.OnLobbyMemberLeft,
         [&]
         {
             Events.OnLobbyMemberLeft->Broadcast(
                 FLobbyMemberLeft{Lobby, Member, ELobbyMemberLeaveReason::Disconnected});
         }},
        {&Events.OnLobbyLeaderChanged,
         [&]
         {
             Events.OnLobbyLeaderChanged->Broadcast(FLobbyLeaderChanged{Lobby, Member});
         }},
        {&Events.OnLobbySchemaChanged,
         [&]
         {
             Events.OnLobbySchemaChanged->Broadcast(FLobbySchemaChanged{Lobby});
         }},
        {&Events.OnLobbyAttributesChanged,
         [&]
         {
             Events.OnLobbyAttributesChanged->Broadcast(FLobbyAttributesChanged{Lobby, {}});
         }},
        {&Events.OnLobbyMemberAttributesChanged,
         [&]
         {
             Events.OnLobbyMemberAttributesChanged->Broadcast(
                 FLobbyMemberAttributesChanged{Lobby, Member, {}});
         }},
        {&Events.OnLobbyInvitationAdded,
         [&]
         {
             Events.OnLobbyInvitationAdded->Broadcast(FLobbyInvitationAdded{{}, 0, Lobby});
         }},
        {&Events.OnLobbyInvitationRemoved,
         [&]
         {
             Events.OnLobbyInvitationRemoved->Broadcast(FLobbyInvitationRemoved{{}, 0, Lobby});
         }},
    };

    for (int32 Index = 0; Index < 10; ++Index)
    {
        SCOPED_TRACE(Index);
        // The first member has no predecessor to compare with.
        if (Index > 0)
        {
            // Members declared later in a class with the same access lie at higher addresses, so a
            // rising sequence proves the declaration order. The cast to character pointers gives
            // both sides a common type to compare.
            EXPECT_LT(static_cast<const char*>(Members[Index - 1].Address),
                      static_cast<const char*>(Members[Index].Address));
        }
        Members[Index].Raise();
        for (int32 Other = 0; Other < 10; ++Other)
        {
            // Every slot up to Index has been raised exactly once and the later ones not yet.
            // After round 2, counters 0 to 2 are 1 and counters 3 to 9 are 0. A repeated delivery
            // would show as 2.
            EXPECT_EQ(Calls[Other], Other <= Index ? 1 : 0) << "handler " << Other;
        }
    }
}
} // namespace
