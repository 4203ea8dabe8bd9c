#include "Online/LobbiesCommonTypes.h"

#include "Core/Array.h"
#include "Core/Check.h"
#include "Core/Logging.h"

#include <utility>

namespace QZ::Online
{
namespace
{
using FMemberRef = TSharedRef<FClientLobbyMemberSnapshot>;

// Sets Key to Value unless it already holds an equal value; a key that appears
// or changes its value joins Changed.
void MutateAttribute(FLobbyAttributes& Attributes, const FName Key, FLobbyVariant&& Value,
                     TSet<FName>& Changed)
{
    if (FLobbyVariant* Existing = Attributes.Find(Key))
    {
        if (*Existing == Value)
        {
            return;
        }
        *Existing = std::move(Value);
    }
    else
    {
        Attributes.Add(Key, std::move(Value));
    }
    Changed.Add(Key);
}

// What a handler may destroy during an update: the lobby data, and the events
// object that the update raises through. Either way the update stops.
class FUpdateWatch
{
public:
    FUpdateWatch(FDestructionSignal& LobbyData, FDestructionSignal& Events)
        : LobbyDataWatch(LobbyData), EventsWatch(Events)
    {
    }

    bool MayGoOn() const { return !LobbyDataWatch.IsDestroyed() && !EventsWatch.IsDestroyed(); }

private:
    FDestructionSignal::FWatch LobbyDataWatch;
    FDestructionSignal::FWatch EventsWatch;
};

// Raises Payload through Storage and tells whether the update may go on. The
// storage is held for the broadcast: a handler may destroy the events object,
// and the broadcast still ends cleanly.
template <typename StorageType, typename PayloadType>
bool Raise(const TSharedRef<StorageType>& Storage, const PayloadType& Payload, const FUpdateWatch& Watch)
{
    const TSharedRef<StorageType> Held = Storage;
    Held->Broadcast(Payload);
    return Watch.MayGoOn();
}
} // namespace

// The new record has no members and no local users, so a snapshot applied to it fills it in
// without raising events.
FClientLobbyData::FClientLobbyData(FLobbyIdHandle LobbyId) : PublicData(MakeShared<FLobby>())
{
    PublicData->LobbyId = LobbyId;
}

// The source keeps its reference to the public record, so both share it.
FClientLobbyData::FClientLobbyData(FClientLobbyData&& Other) noexcept
    : PublicData(Other.PublicData), MemberData(std::move(Other.MemberData)),
      LocalMembers(std::move(Other.LocalMembers))
{
}

FClientLobbyData& FClientLobbyData::operator=(FClientLobbyData&& Other) noexcept
{
    if (this != &Other)
    {
        // Swapping leaves Other with the record this object had, so the two do not end up sharing
        // one as they do after move construction.
        std::swap(PublicData, Other.PublicData);
        MemberData = std::move(Other.MemberData);
        LocalMembers = std::move(Other.LocalMembers);
    }
    return *this;
}

// Returns null for an account that is not a member. Otherwise the caller shares the live record:
// later attribute updates are written into that same object and show through the pointer, and the
// record outlives the member's removal for as long as the caller holds it.
TSharedPtr<const FClientLobbyMemberSnapshot> FClientLobbyData::GetMemberData(FAccountIdHandle AccountId) const
{
    const FMemberRef* Member = MemberData.Find(AccountId);
    return Member ? TSharedPtr<const FClientLobbyMemberSnapshot>(*Member) : nullptr;
}

FApplyLobbyUpdateResult FClientLobbyData::ApplyLobbyUpdateFromServiceSnapshot(
    FClientLobbySnapshot&& Snapshot, TMap<FAccountIdHandle, FMemberRef>&& MemberRecords,
    TMap<FAccountIdHandle, ELobbyMemberLeaveReason>&& LeaveReasons, FLobbyEvents* Events)
{
    FApplyLobbyUpdateResult Result;
    const bool bNotify = Events != nullptr && !LocalMembers.IsEmpty();
    // A handler may destroy this object or the events object: the update then
    // stops at once. Without an events object nothing is raised.
    FDestructionSignal NoEvents;
    const FUpdateWatch Watch(DestructionSignal, Events ? Events->DestructionSignal : NoEvents);

    if (!(Snapshot.SchemaName == PublicData->SchemaName))
    {
        PublicData->SchemaName = Snapshot.SchemaName;
        if (bNotify && !Raise(Events->OnLobbySchemaChanged, FLobbySchemaChanged{PublicData}, Watch))
        {
            return Result;
        }
    }

    TSet<FName> ChangedAttributes =
        ApplyAttributeUpdateFromSnapshot(std::move(Snapshot.Attributes), PublicData->Attributes);
    if (bNotify && !ChangedAttributes.IsEmpty() &&
        !Raise(Events->OnLobbyAttributesChanged,
               FLobbyAttributesChanged{PublicData, std::move(ChangedAttributes)}, Watch))
    {
        return Result;
    }

    // Members the service no longer reports: collected first, so that the member
    // map does not change while it is walked.
    struct FLeaver
    {
        FAccountIdHandle AccountId;
        FMemberRef Member;
        ELobbyMemberLeaveReason Reason;
    };
    TArray<FLeaver> Leavers;
    for (const TKeyValue<FAccountIdHandle, FMemberRef>& Pair : MemberData)
    {
        if (Snapshot.Members.Contains(Pair.Key))
        {
            continue;
        }
        ELobbyMemberLeaveReason Reason = ELobbyMemberLeaveReason::Disconnected;
        if (const ELobbyMemberLeaveReason* GivenReason = LeaveReasons.Find(Pair.Key))
        {
            Reason = *GivenReason;
        }
        else
        {
            QZ_LOG(LogTemp, Warning,
                   TEXT("[FClientLobbyData::ApplyLobbyUpdateFromSnapshot] Member left lobby without giving "
                        "reason: Lobby: %s, Member: %s"),
                   *ToLogString(PublicData->LobbyId), *ToLogString(Pair.Key));
        }
        Leavers.Add(FLeaver{Pair.Key, Pair.Value, Reason});
    }
    for (const FLeaver& Leaver : Leavers)
    {
        RemoveMember(Leaver.AccountId);
        if (Leaver.Member->bIsLocalMember)
        {
            Result.LeavingLocalMembers.Add(Leaver.AccountId);
        }
        if (bNotify && !Raise(Events->OnLobbyMemberLeft,
                              FLobbyMemberLeft{PublicData, Leaver.Member, Leaver.Reason}, Watch))
        {
            return Result;
        }
    }

    for (TKeyValue<FAccountIdHandle, FMemberRef>& Pair : MemberRecords)
    {
        const FAccountIdHandle AccountId = Pair.Key;
        if (!Snapshot.Members.Contains(AccountId))
        {
            QZ_LOG(LogTemp, Warning,
                   TEXT("[FClientLobbyData::ApplyLobbyUpdateFromSnapshot] Member update ignored for unknown "
                        "member: Lobby: %s, Member: %s"),
                   *ToLogString(PublicData->LobbyId), *ToLogString(AccountId));
            continue;
        }
        if (const FMemberRef* Stored = MemberData.Find(AccountId))
        {
            const FMemberRef Member = *Stored;
            TSet<FName> ChangedMemberAttributes =
                ApplyAttributeUpdateFromSnapshot(std::move(Pair.Value->Attributes), Member->Attributes);
            if (bNotify && !ChangedMemberAttributes.IsEmpty() &&
                !Raise(Events->OnLobbyMemberAttributesChanged,
                       FLobbyMemberAttributesChanged{PublicData, Member, std::move(ChangedMemberAttributes)},
                       Watch))
            {
                return Result;
            }
        }
        else
        {
            AddMember(AccountId, Pair.Value);
            if (bNotify &&
                !Raise(Events->OnLobbyMemberJoined, FLobbyMemberJoined{PublicData, Pair.Value}, Watch))
            {
                return Result;
            }
        }
    }

    if (!(Snapshot.OwnerAccountId == PublicData->OwnerAccountId))
    {
        if (const FMemberRef* Owner = MemberData.Find(Snapshot.OwnerAccountId))
        {
            const FMemberRef Leader = *Owner;
            PublicData->OwnerAccountId = Snapshot.OwnerAccountId;
            if (bNotify &&
                !Raise(Events->OnLobbyLeaderChanged, FLobbyLeaderChanged{PublicData, Leader}, Watch))
            {
                return Result;
            }
        }
        else
        {
            QZ_LOG(LogTemp, Warning,
                   TEXT("[FClientLobbyData::ApplyLobbyUpdateFromSnapshot] Lobby owner chage failed - lobby "
                        "member data not found: Lobby: %s, Member: %s"),
                   *ToLogString(PublicData->LobbyId), *ToLogString(Snapshot.OwnerAccountId));
        }
    }

    PublicData->MaxMembers = Snapshot.MaxMembers;
    PublicData->JoinPolicy = Snapshot.JoinPolicy;

    if (bNotify && LocalMembers.IsEmpty())
    {
        TearDown(*Events);
    }
    return Result;
}

FApplyLobbyUpdateResult FClientLobbyData::ApplyLobbyUpdateFromLocalChanges(FClientLobbyDataChanges&& Changes,
                                                                           FLobbyEvents& Events)
{
    FApplyLobbyUpdateResult Result;
    const bool bNotify = !LocalMembers.IsEmpty();
    // A handler may destroy this object or the events object: the update then
    // stops at once.
    const FUpdateWatch Watch(DestructionSignal, Events.DestructionSignal);

    if (Changes.LocalName)
    {
        PublicData->LocalName = *Changes.LocalName;
    }
    if (Changes.JoinPolicy)
    {
        PublicData->JoinPolicy = *Changes.JoinPolicy;
    }

    // The members this change set adds are not members yet.
    if (Changes.OwnerAccountId && !(*Changes.OwnerAccountId == PublicData->OwnerAccountId))
    {
        const FAccountIdHandle NewOwner = *Changes.OwnerAccountId;
        if (const FMemberRef* Owner = MemberData.Find(NewOwner))
        {
            const FMemberRef Leader = *Owner;
            PublicData->OwnerAccountId = NewOwner;
            if (bNotify &&
                !Raise(Events.OnLobbyLeaderChanged, FLobbyLeaderChanged{PublicData, Leader}, Watch))
            {
                return Result;
            }
        }
        else
        {
            QZ_LOG(
                LogTemp, Warning,
                TEXT("[FClientLobbyData::ApplyLobbyUpdateFromLocalChanges] Lobby owner chage failed - lobby "
                     "member data not found: Lobby: %s, Member: %s"),
                *ToLogString(PublicData->LobbyId), *ToLogString(NewOwner));
        }
    }

    if (Changes.SchemaName && !(*Changes.SchemaName == PublicData->SchemaName))
    {
        PublicData->SchemaName = *Changes.SchemaName;
        if (bNotify && !Raise(Events.OnLobbySchemaChanged, FLobbySchemaChanged{PublicData}, Watch))
        {
            return Result;
        }
    }

    if (!Changes.MutatedAttributes.IsEmpty() || !Changes.ClearedAttributes.IsEmpty())
    {
        TSet<FName> ChangedAttributes =
            ApplyAttributeUpdateFromChanges(std::move(Changes.MutatedAttributes),
                                            std::move(Changes.ClearedAttributes), PublicData->Attributes);
        if (bNotify && !ChangedAttributes.IsEmpty() &&
            !Raise(Events.OnLobbyAttributesChanged,
                   FLobbyAttributesChanged{PublicData, std::move(ChangedAttributes)}, Watch))
        {
            return Result;
        }
    }

    if (!Changes.MutatedMembers.IsEmpty())
    {
        if (LocalMembers.IsEmpty())
        {
            // The first local user joins: the lobby and the members already in it
            // appear to the client now.
            if (!Raise(Events.OnLobbyJoined, FLobbyJoined{PublicData}, Watch))
            {
                return Result;
            }
            for (const TKeyValue<FAccountIdHandle, FMemberRef>& Pair : MemberData)
            {
                if (!Changes.MutatedMembers.Contains(Pair.Key) &&
                    !Raise(Events.OnLobbyMemberJoined, FLobbyMemberJoined{PublicData, Pair.Value}, Watch))
                {
                    return Result;
                }
            }
        }

        for (TKeyValue<FAccountIdHandle, TSharedRef<FClientLobbyMemberDataChanges>>& Pair :
             Changes.MutatedMembers)
        {
            const FAccountIdHandle AccountId = Pair.Key;
            FClientLobbyMemberDataChanges& MemberChanges = *Pair.Value;
            if (const FMemberRef* Stored = MemberData.Find(AccountId))
            {
                const FMemberRef Member = *Stored;
                const bool bWasLocal = LocalMembers.Contains(AccountId);
                TSet<FName> ChangedMemberAttributes = ApplyAttributeUpdateFromChanges(
                    std::move(MemberChanges.MutatedAttributes), std::move(MemberChanges.ClearedAttributes),
                    Member->Attributes);
                if (!bWasLocal)
                {
                    // Joining covers its attribute changes.
                    Member->bIsLocalMember = true;
                    LocalMembers.Add(AccountId);
                    if (!Raise(Events.OnLobbyMemberJoined, FLobbyMemberJoined{PublicData, Member}, Watch))
                    {
                        return Result;
                    }
                }
                else if (!ChangedMemberAttributes.IsEmpty() &&
                         !Raise(Events.OnLobbyMemberAttributesChanged,
                                FLobbyMemberAttributesChanged{PublicData, Member,
                                                              std::move(ChangedMemberAttributes)},
                                Watch))
                {
                    return Result;
                }
            }
            else
            {
                const FMemberRef Member = MakeShared<FClientLobbyMemberSnapshot>();
                Member->AccountId = AccountId;
                Member->bIsLocalMember = true;
                Member->Attributes = std::move(MemberChanges.MutatedAttributes);
                AddMember(AccountId, Member);
                LocalMembers.Add(AccountId);
                if (!Raise(Events.OnLobbyMemberJoined, FLobbyMemberJoined{PublicData, Member}, Watch))
                {
                    return Result;
                }
            }
        }
    }

    if (Changes.LeavingMembers.IsEmpty())
    {
        return Result;
    }
    for (const TKeyValue<FAccountIdHandle, ELobbyMemberLeaveReason>& Pair : Changes.LeavingMembers)
    {
        const FMemberRef* MemberDataPtr = MemberData.Find(Pair.Key);
        if (!QZ_ENSURE(MemberDataPtr))
        {
            continue;
        }
        const FMemberRef Member = *MemberDataPtr;
        if (Member->bIsLocalMember)
        {
            Result.LeavingLocalMembers.Add(Pair.Key);
        }
        RemoveMember(Pair.Key);
        if (!Raise(Events.OnLobbyMemberLeft, FLobbyMemberLeft{PublicData, Member, Pair.Value}, Watch))
        {
            return Result;
        }
    }
    if (LocalMembers.IsEmpty())
    {
        TearDown(Events);
    }
    return Result;
}

// Writes come before removals, so a key in both sets ends up removed. With A=1 stored, mutations
// A=2 and B=3 and A cleared, the result is B=3 and both A and B are returned as changed. Clearing
// a key that is not there reports nothing.
TSet<FName> FClientLobbyData::ApplyAttributeUpdateFromChanges(FLobbyAttributes&& MutatedAttributes,
                                                              TSet<FName>&& ClearedAttributes,
                                                              FLobbyAttributes& Attributes)
{
    TSet<FName> Changed;
    for (TKeyValue<FName, FLobbyVariant>& Pair : MutatedAttributes)
    {
        MutateAttribute(Attributes, Pair.Key, std::move(Pair.Value), Changed);
    }
    for (const FName Key : ClearedAttributes)
    {
        if (Attributes.Remove(Key) > 0)
        {
            Changed.Add(Key);
        }
    }
    return Changed;
}

// Makes Attributes match the snapshot and returns the keys that differed. With A=1, B=2 and D=5
// stored and a snapshot of B=3, C=4 and D=5, A is removed, B replaced and C added, so A, B and C
// are returned and D is not.
TSet<FName> FClientLobbyData::ApplyAttributeUpdateFromSnapshot(FLobbyAttributes&& SnapshotAttributes,
                                                               FLobbyAttributes& Attributes)
{
    TSet<FName> Changed;
    for (const TKeyValue<FName, FLobbyVariant>& Pair : Attributes)
    {
        if (!SnapshotAttributes.Contains(Pair.Key))
        {
            Changed.Add(Pair.Key);
        }
    }
    // At this point Changed holds just the keys missing from the snapshot. They are removed in a
    // second pass so that the map is not altered while it is walked.
    for (const FName Key : Changed)
    {
        Attributes.Remove(Key);
    }
    for (TKeyValue<FName, FLobbyVariant>& Pair : SnapshotAttributes)
    {
        MutateAttribute(Attributes, Pair.Key, std::move(Pair.Value), Changed);
    }
    return Changed;
}

// The private map and the public record must list the same accounts, so members are added through
// here. Local membership is not touched: a caller adding a local user must also update
// LocalMembers.
void FClientLobbyData::AddMember(FAccountIdHandle AccountId, const FMemberRef& Member)
{
    MemberData.Add(AccountId, Member);
    PublicData->Members.Add(AccountId, Member);
}

// Drops the account from both member maps and from the local set, without raising an event.
// Callers that need the record afterwards must take a reference first, and they check LocalMembers
// afterwards to see whether the last local user has gone.
void FClientLobbyData::RemoveMember(FAccountIdHandle AccountId)
{
    MemberData.Remove(AccountId);
    PublicData->Members.Remove(AccountId);
    LocalMembers.Remove(AccountId);
}

void FClientLobbyData::TearDown(FLobbyEvents& Events)
{
    const FUpdateWatch Watch(DestructionSignal, Events.DestructionSignal);
    TArray<TKeyValue<FAccountIdHandle, FMemberRef>> Remaining;
    Remaining.Reserve(MemberData.Num());
    for (const TKeyValue<FAccountIdHandle, FMemberRef>& Pair : MemberData)
    {
        Remaining.Add(Pair);
    }
    for (const TKeyValue<FAccountIdHandle, FMemberRef>& Pair : Remaining)
    {
        RemoveMember(Pair.Key);
        if (!Raise(Events.OnLobbyMemberLeft,
                   FLobbyMemberLeft{PublicData, Pair.Value, ELobbyMemberLeaveReason::Left}, Watch))
        {
            return;
        }
    }
    Raise(Events.OnLobbyLeft, FLobbyLeft{PublicData}, Watch);
}
} // namespace QZ::Online
