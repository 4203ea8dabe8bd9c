/*
 * Gives three lobby enumerations their text forms by passing a constant table for each to the
 * shared helpers. Join policies are also read back from text; leave reasons and comparisons are
 * only printed here.
 */
#include "Online/LobbyTypes.h"

#include "EnumText.h"

namespace QZ::Online
{
namespace
{
// The order matters: the first row is the reader's fallback, so unknown text such as "Friends"
// gives Public.
constexpr Private::TEnumText<ELobbyJoinPolicy> JoinPolicyNames[] = {
    {ELobbyJoinPolicy::Public, TEXT("Public")},
    {ELobbyJoinPolicy::Unlisted, TEXT("Unlisted")},
    {ELobbyJoinPolicy::InviteOnly, TEXT("InviteOnly")},
};

// An enumerator without a row here would print as its number.
constexpr Private::TEnumText<ELobbyMemberLeaveReason> LeaveReasonNames[] = {
    {ELobbyMemberLeaveReason::Left, TEXT("Left")},
    {ELobbyMemberLeaveReason::Kicked, TEXT("Kicked")},
    {ELobbyMemberLeaveReason::Disconnected, TEXT("Disconnected")},
    {ELobbyMemberLeaveReason::LobbyClosed, TEXT("LobbyClosed")},
};

constexpr Private::TEnumText<ELobbyComparison> ComparisonNames[] = {
    {ELobbyComparison::Equals, TEXT("Equals")},   {ELobbyComparison::NotEquals, TEXT("NotEquals")},
    {ELobbyComparison::Greater, TEXT("Greater")}, {ELobbyComparison::GreaterOrEqual, TEXT("GreaterOrEqual")},
    {ELobbyComparison::Less, TEXT("Less")},       {ELobbyComparison::LessOrEqual, TEXT("LessOrEqual")},
};
} // namespace

FString LexToString(ELobbyJoinPolicy Policy)
{
    return Private::EnumToString(Policy, JoinPolicyNames);
}

// OutPolicy is overwritten even when Text is null or unknown, so a caller's earlier value does not
// survive as a default.
void LexFromString(ELobbyJoinPolicy& OutPolicy, const TCHAR* Text)
{
    OutPolicy = Private::EnumFromString(Text, JoinPolicyNames);
}

FString LexToString(ELobbyMemberLeaveReason Reason)
{
    return Private::EnumToString(Reason, LeaveReasonNames);
}

FString LexToString(ELobbyComparison Comparison)
{
    return Private::EnumToString(Comparison, ComparisonNames);
}
} // namespace QZ::Online
