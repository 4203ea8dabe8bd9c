// TOnlineIdHandle<Tag>: the 32-bit identifier of an account or a lobby.
//
// Layout: the services kind (EOnlineServices) in bits 24 to 31, the handle
// number in bits 0 to 23. A handle is valid when its number is not zero; the
// default handle (all bits zero) is the invalid one.
//
// Text form (ToLogString): the kind's name, ":", the number in base 10, for
// example "Null:1". The console reads the same form back.
#pragma once

#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/Hash.h"
#include "Core/String.h"
#include "Online/OnlineServicesType.h"

namespace QZ::Online
{
namespace OnlineIdHandleTags
{
struct FAccount
{
};
struct FLobby
{
};
} // namespace OnlineIdHandleTags

template <typename Tag>
class TOnlineIdHandle
{
public:
    // Numbers at or above this limit are not identifiers.
    static constexpr uint32 HandleLimit = 0xFF000000u;
    static constexpr uint32 HandleMask = 0x00FFFFFFu;

    constexpr TOnlineIdHandle() = default;

    // Makes the identifier of handle number Handle for the kind Services. The
    // number must be below HandleLimit (fatal check); bits above the low 24 are
    // dropped.
    TOnlineIdHandle(EOnlineServices Services, uint32 Handle)
    {
        QZ_CHECK(Handle < HandleLimit);
        Value = (static_cast<uint32>(Services) << 24) | (Handle & HandleMask);
    }

    EOnlineServices GetOnlineServicesType() const { return static_cast<EOnlineServices>(Value >> 24); }
    uint32 GetHandle() const { return Value & HandleMask; }
    bool IsValid() const { return GetHandle() != 0; }
    uint32 GetRawValue() const { return Value; }

    friend bool operator==(TOnlineIdHandle A, TOnlineIdHandle B) { return A.Value == B.Value; }
    friend bool operator<(TOnlineIdHandle A, TOnlineIdHandle B) { return A.Value < B.Value; }
    friend uint32 GetTypeHash(TOnlineIdHandle Id) { return GetTypeHash(Id.Value); }

private:
    uint32 Value = 0;
};

using FAccountIdHandle = TOnlineIdHandle<OnlineIdHandleTags::FAccount>;
using FLobbyIdHandle = TOnlineIdHandle<OnlineIdHandleTags::FLobby>;

// "<kind>:<number>", such as "Null:1".
FString ToLogString(const TOnlineIdHandle<OnlineIdHandleTags::FAccount>& Id);
FString ToLogString(const TOnlineIdHandle<OnlineIdHandleTags::FLobby>& Id);
} // namespace QZ::Online
