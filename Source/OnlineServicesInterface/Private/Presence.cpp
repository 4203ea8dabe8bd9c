/*
 * Prints a presence status by looking it up in a constant table; a status without a row comes out
 * as its decimal number.
 */
#include "Online/Presence.h"

#include "EnumText.h"

namespace QZ::Online
{
namespace
{
constexpr Private::TEnumText<EPresenceStatus> PresenceStatusNames[] = {
    {EPresenceStatus::Offline, TEXT("Offline")},
    {EPresenceStatus::Online, TEXT("Online")},
    {EPresenceStatus::Away, TEXT("Away")},
    {EPresenceStatus::Busy, TEXT("Busy")},
};
} // namespace

FString LexToString(EPresenceStatus Status)
{
    return Private::EnumToString(Status, PresenceStatusNames);
}
} // namespace QZ::Online
