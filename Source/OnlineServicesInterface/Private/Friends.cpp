/*
 * Names a friend request's state through a switch; a value outside the two cases leaves it and
 * becomes "Invalid".
 */
#include "Online/Friends.h"

namespace QZ::Online
{
FString LexToString(EFriendInviteState State)
{
    switch (State)
    {
        case EFriendInviteState::PendingInbound:
            return FString(TEXT("PendingInbound"));
        case EFriendInviteState::PendingOutbound:
            return FString(TEXT("PendingOutbound"));
    }
    return FString(TEXT("Invalid"));
}
} // namespace QZ::Online
