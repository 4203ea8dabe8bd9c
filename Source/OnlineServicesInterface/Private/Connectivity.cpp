/*
 * Gives a connection status as the text ToLogString prints for it, by handing the status and its
 * name table to the shared EnumToString.
 */
#include "Online/Connectivity.h"

#include "EnumText.h"

namespace QZ::Online
{
namespace
{
constexpr Private::TEnumText<EOnlineServicesConnectionStatus> ConnectionStatusNames[] = {
    {EOnlineServicesConnectionStatus::NotConnected, TEXT("NotConnected")},
    {EOnlineServicesConnectionStatus::Connected, TEXT("Connected")},
};
} // namespace

FString LexToString(EOnlineServicesConnectionStatus Status)
{
    return Private::EnumToString(Status, ConnectionStatusNames);
}
} // namespace QZ::Online
