// Fuzzes FClientLobbyData with sequences of service snapshots and local
// changes over a small universe of accounts, attribute keys and values, and
// checks after every update what every update must keep:
//   - the member map and FLobby::Members hold the same accounts with the same
//     record objects;
//   - every local member is a member whose record is flagged local;
//   - every raised payload's lobby is the public record itself;
//   - a snapshot leaves the lobby's attributes equal to its own, and local
//     members that left are no longer members.
// A violation traps.
//
// Input layout: a sequence of updates, each opening with a byte whose low bit
// picks a snapshot (0) or a local change (1); the bytes after it fill the
// update's fields through bit masks over the universe. Missing bytes read as 0.
//   snapshot: owner, schema, max members, join policy, attributes, member mask,
//             record mask, flag mask (bit i: record i flagged local; bit 4+i:
//             send the record object sent before for i again), per record
//             (opaque id unless sent again) attributes, leavers, options (bit
//             0: no events object);
//   local change: field mask (bits 0 to 6: local name, join policy, owner,
//             schema, lobby attributes and cleared keys, members, leavers),
//             then each field present, members as a mask with attributes and
//             cleared keys per member;
//   attributes: key mask, then one value byte per key; keys: key mask;
//   leavers: account mask, then one reason byte per account.
#include "Core/Logging.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/LobbyEventCapture.h"

#include <cstddef>
#include <cstdint>

namespace
{
using namespace QZ::Online;
using FMemberRef = TSharedRef<FClientLobbyMemberSnapshot>;

constexpr int32 NumAccounts = 4;
constexpr int32 NumKeys = 3;
constexpr int32 MaxUpdates = 64;

void Require(bool bHolds)
{
    if (!bHolds)
    {
        __builtin_trap();
    }
}

class FByteReader
{
public:
    FByteReader(const uint8_t* InData, size_t InSize) : Data(InData), Size(InSize) {}

    bool AtEnd() const { return Offset >= Size; }
    uint8 Next() { return Offset < Size ? Data[Offset++] : 0; }
    bool Bit(uint8 Mask, int32 Index) const { return (Mask >> Index) & 1; }

private:
    const uint8_t* Data;
    size_t Size;
    size_t Offset = 0;
};

struct FUniverse
{
    // Account 0 is the invalid id; 1 to NumAccounts are real accounts.
    FAccountIdHandle Accounts[NumAccounts + 1] = {
        FAccountIdHandle(),
        FAccountIdHandle(EOnlineServices::Null, 1),
        FAccountIdHandle(EOnlineServices::Null, 2),
        FAccountIdHandle(EOnlineServices::Null, 3),
        FAccountIdHandle(EOnlineServices::Null, 4),
    };
    FName Keys[NumKeys] = {FName(TEXT("Key0")), FName(TEXT("Key1")), FName(TEXT("key0"))};
    FName Schemas[3] = {FName(), FName(TEXT("Beans")), FName(TEXT("Waffles"))};
    FLobbyVariant Values[4] = {FLobbyVariant(TEXT("a")), FLobbyVariant(TEXT("A")), FLobbyVariant(int64(1)),
                               FLobbyVariant(true)};

    FAccountIdHandle Account(uint8 Byte) const { return Accounts[Byte % (NumAccounts + 1)]; }
    // The real account of bit Index of a member mask.
    FAccountIdHandle Member(int32 Index) const { return Accounts[Index + 1]; }
};

FLobbyAttributes ReadAttributes(FByteReader& Reader, const FUniverse& U)
{
    FLobbyAttributes Attributes;
    const uint8 Mask = Reader.Next();
    for (int32 Key = 0; Key < NumKeys; ++Key)
    {
        if (Reader.Bit(Mask, Key))
        {
            Attributes.Add(U.Keys[Key], U.Values[Reader.Next() % 4]);
        }
    }
    return Attributes;
}

TSet<FName> ReadKeys(FByteReader& Reader, const FUniverse& U)
{
    TSet<FName> Keys;
    const uint8 Mask = Reader.Next();
    for (int32 Key = 0; Key < NumKeys; ++Key)
    {
        if (Reader.Bit(Mask, Key))
        {
            Keys.Add(U.Keys[Key]);
        }
    }
    return Keys;
}

TMap<FAccountIdHandle, ELobbyMemberLeaveReason> ReadLeavers(FByteReader& Reader, const FUniverse& U)
{
    TMap<FAccountIdHandle, ELobbyMemberLeaveReason> Leavers;
    const uint8 Mask = Reader.Next();
    for (int32 Index = 0; Index < NumAccounts; ++Index)
    {
        if (Reader.Bit(Mask, Index))
        {
            Leavers.Add(U.Member(Index), static_cast<ELobbyMemberLeaveReason>(Reader.Next() % 5));
        }
    }
    return Leavers;
}

struct FFuzzLobby
{
    FUniverse U;
    FLobbyEvents Events;
    FLobbyEventCapture Capture{Events};
    FClientLobbyData LobbyData{FLobbyIdHandle(EOnlineServices::Null, 1)};
    // The records this "back end" handed over, so that it can hand the same
    // object again, as a back end that keeps its records does.
    TMap<FAccountIdHandle, FMemberRef> SentRecords;

    FApplyLobbyUpdateResult ApplySnapshot(FByteReader& Reader, bool& bOutCheckAttributes,
                                          FLobbyAttributes& OutAttributes)
    {
        FClientLobbySnapshot Snapshot;
        Snapshot.OwnerAccountId = U.Account(Reader.Next());
        Snapshot.SchemaName = U.Schemas[Reader.Next() % 3];
        Snapshot.MaxMembers = Reader.Next();
        Snapshot.JoinPolicy = static_cast<ELobbyJoinPolicy>(Reader.Next() % 3);
        Snapshot.Attributes = ReadAttributes(Reader, U);
        const uint8 MemberMask = Reader.Next();
        const uint8 RecordMask = Reader.Next();
        const uint8 FlagMask = Reader.Next();
        TMap<FAccountIdHandle, FMemberRef> Records;
        for (int32 Index = 0; Index < NumAccounts; ++Index)
        {
            const FAccountIdHandle AccountId = U.Member(Index);
            if (Reader.Bit(MemberMask, Index))
            {
                Snapshot.Members.Add(AccountId);
            }
            if (!Reader.Bit(RecordMask, Index))
            {
                continue;
            }
            const FMemberRef* Sent = SentRecords.Find(AccountId);
            if (Sent && Reader.Bit(FlagMask, Index + 4))
            {
                // The same object again, with new attributes.
                (*Sent)->Attributes = ReadAttributes(Reader, U);
                Records.Add(AccountId, *Sent);
                continue;
            }
            const FMemberRef Record = MakeShared<FClientLobbyMemberSnapshot>();
            Record->AccountId = AccountId;
            Record->OpaqueId = Reader.Next();
            Record->bIsLocalMember = Reader.Bit(FlagMask, Index);
            Record->Attributes = ReadAttributes(Reader, U);
            SentRecords.Add(AccountId, Record);
            Records.Add(AccountId, Record);
        }
        TMap<FAccountIdHandle, ELobbyMemberLeaveReason> LeaveReasons = ReadLeavers(Reader, U);
        const uint8 Options = Reader.Next();
        FLobbyEvents* const EventsOrNull = Reader.Bit(Options, 0) ? nullptr : &Events;

        bOutCheckAttributes = true;
        OutAttributes = Snapshot.Attributes;
        return LobbyData.ApplyLobbyUpdateFromServiceSnapshot(std::move(Snapshot), std::move(Records),
                                                             std::move(LeaveReasons), EventsOrNull);
    }

    FApplyLobbyUpdateResult ApplyLocalChanges(FByteReader& Reader)
    {
        FClientLobbyDataChanges Changes;
        const uint8 Fields = Reader.Next();
        if (Reader.Bit(Fields, 0))
        {
            Changes.LocalName = U.Schemas[Reader.Next() % 3];
        }
        if (Reader.Bit(Fields, 1))
        {
            Changes.JoinPolicy = static_cast<ELobbyJoinPolicy>(Reader.Next() % 3);
        }
        if (Reader.Bit(Fields, 2))
        {
            Changes.OwnerAccountId = U.Account(Reader.Next());
        }
        if (Reader.Bit(Fields, 3))
        {
            Changes.SchemaName = U.Schemas[Reader.Next() % 3];
        }
        if (Reader.Bit(Fields, 4))
        {
            Changes.MutatedAttributes = ReadAttributes(Reader, U);
            Changes.ClearedAttributes = ReadKeys(Reader, U);
        }
        if (Reader.Bit(Fields, 5))
        {
            const uint8 MemberMask = Reader.Next();
            for (int32 Index = 0; Index < NumAccounts; ++Index)
            {
                if (Reader.Bit(MemberMask, Index))
                {
                    const TSharedRef<FClientLobbyMemberDataChanges> MemberChanges =
                        MakeShared<FClientLobbyMemberDataChanges>();
                    MemberChanges->MutatedAttributes = ReadAttributes(Reader, U);
                    MemberChanges->ClearedAttributes = ReadKeys(Reader, U);
                    Changes.MutatedMembers.Add(U.Member(Index), MemberChanges);
                }
            }
        }
        if (Reader.Bit(Fields, 6))
        {
            Changes.LeavingMembers = ReadLeavers(Reader, U);
        }
        return LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
    }

    template <typename EventType>
    void CheckPayloads(const TArray<FLobbyEventCapture::TCapturedEvent<EventType>>& Captured) const
    {
        for (const FLobbyEventCapture::TCapturedEvent<EventType>& Entry : Captured)
        {
            Require(Entry.Event.Lobby.Get() == &LobbyData.GetPublicData());
            Require(Entry.EventIndex >= 0 && Entry.EventIndex < Capture.NumEventsCaptured);
        }
    }

    void CheckInvariants(const FApplyLobbyUpdateResult& Result, bool bCheckAttributes,
                         const FLobbyAttributes& SnapshotAttributes) const
    {
        const FLobby& Lobby = LobbyData.GetPublicData();
        Require(LobbyData.GetPublicDataPtr().Get() == &Lobby);

        // Same accounts, same record objects: only accounts of the universe can
        // be members, so walking it covers both maps.
        int32 NumMembers = 0;
        for (const FAccountIdHandle AccountId : U.Accounts)
        {
            const FMemberRef* Public = Lobby.Members.Find(AccountId);
            const TSharedPtr<const FClientLobbyMemberSnapshot> Member = LobbyData.GetMemberData(AccountId);
            Require((Public ? static_cast<const void*>(Public->Get()) : nullptr) ==
                    static_cast<const void*>(Member.Get()));
            NumMembers += Public ? 1 : 0;
        }
        Require(NumMembers == Lobby.Members.Num());

        for (const FAccountIdHandle AccountId : LobbyData.GetLocalMembers())
        {
            const TSharedPtr<const FClientLobbyMemberSnapshot> Member = LobbyData.GetMemberData(AccountId);
            Require(Member && Member->bIsLocalMember);
        }
        for (const FAccountIdHandle AccountId : Result.LeavingLocalMembers)
        {
            Require(!LobbyData.GetMemberData(AccountId));
        }
        if (bCheckAttributes)
        {
            Require(Lobby.Attributes == SnapshotAttributes);
        }

        CheckPayloads(Capture.LobbyJoined);
        CheckPayloads(Capture.LobbyLeft);
        CheckPayloads(Capture.LobbyMemberJoined);
        CheckPayloads(Capture.LobbyMemberLeft);
        CheckPayloads(Capture.LobbyLeaderChanged);
        CheckPayloads(Capture.LobbySchemaChanged);
        CheckPayloads(Capture.LobbyAttributesChanged);
        CheckPayloads(Capture.LobbyMemberAttributesChanged);
        Require(Capture.LobbyInvitationAdded.IsEmpty() && Capture.LobbyInvitationRemoved.IsEmpty());
        // The tear-down empties the lobby and is the last thing an update raises.
        if (!Capture.LobbyLeft.IsEmpty())
        {
            Require(Capture.LobbyLeft.Num() == 1 && Lobby.Members.IsEmpty() &&
                    LobbyData.GetLocalMembers().IsEmpty());
            Require(Capture.LobbyLeft[0].EventIndex == Capture.NumEventsCaptured - 1);
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // Warnings about inconsistent input are expected here; they need not be
    // formatted thousands of times.
    LogTemp.SetVerbosity(ELogLevel::Error);

    FByteReader Reader(Data, Size);
    FFuzzLobby Fuzz;
    for (int32 Update = 0; Update < MaxUpdates && !Reader.AtEnd(); ++Update)
    {
        bool bCheckAttributes = false;
        FLobbyAttributes SnapshotAttributes;
        const FApplyLobbyUpdateResult Result =
            (Reader.Next() & 1) == 0 ? Fuzz.ApplySnapshot(Reader, bCheckAttributes, SnapshotAttributes)
                                     : Fuzz.ApplyLocalChanges(Reader);
        Fuzz.CheckInvariants(Result, bCheckAttributes, SnapshotAttributes);
        Fuzz.Capture.Empty();
    }
    return 0;
}
