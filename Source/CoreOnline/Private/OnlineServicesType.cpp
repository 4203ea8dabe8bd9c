/*
 * Converts online service kinds to text and back through one shared name table, with decimal
 * numbers covering kinds the table lacks, and builds log text for account and lobby ids from the
 * same names.
 */
#include "Online/OnlineServicesType.h"

#include "Online/OnlineIdHandle.h"

namespace QZ::Online
{
namespace
{
struct FKindName
{
    EOnlineServices Services;
    const TCHAR* Name;
};

constexpr FKindName KindNames[] = {
    {EOnlineServices::Null, TEXT("Null")},
    {EOnlineServices::Local, TEXT("Local")},
    {EOnlineServices::Platform, TEXT("Platform")},
    {EOnlineServices::Custom, TEXT("Custom")},
};

template <typename Tag>
FString IdToLogString(const TOnlineIdHandle<Tag>& Id)
{
    // Printf captures arguments by type, so the FString goes in without `*`; handle 7 of Null
    // prints as "Null:7".
    return FString::Printf(TEXT("%s:%u"), LexToString(Id.GetOnlineServicesType()), Id.GetHandle());
}
} // namespace

FString LexToString(EOnlineServices Services)
{
    for (const FKindName& Kind : KindNames)
    {
        if (Kind.Services == Services)
        {
            return FString(Kind.Name);
        }
    }
    return FString::Printf(TEXT("%u"), static_cast<uint32>(Services));
}

// Names match in any case; OutServices is written only on success.
bool LexFromString(EOnlineServices& OutServices, const TCHAR* Text)
{
    if (!Text || !*Text)
    {
        return false;
    }
    for (const FKindName& Kind : KindNames)
    {
        if (Stricmp(Text, Kind.Name) == 0)
        {
            OutServices = Kind.Services;
            return true;
        }
    }
    uint32 Number = 0;
    for (const TCHAR* Cursor = Text; *Cursor; ++Cursor)
    {
        if (*Cursor < L'0' || *Cursor > L'9')
        {
            return false;
        }
        Number = Number * 10 + static_cast<uint32>(*Cursor - L'0');
        // Checking after each digit rejects "256" and keeps Number at 2559 or less, so a long
        // digit run cannot wrap round.
        if (Number > 255)
        {
            return false;
        }
    }
    // The number need not belong to a named kind.
    OutServices = static_cast<EOnlineServices>(Number);
    return true;
}

FString ToLogString(const TOnlineIdHandle<OnlineIdHandleTags::FAccount>& Id)
{
    return IdToLogString(Id);
}

FString ToLogString(const TOnlineIdHandle<OnlineIdHandleTags::FLobby>& Id)
{
    return IdToLogString(Id);
}
} // namespace QZ::Online
