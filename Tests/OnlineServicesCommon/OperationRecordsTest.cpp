// Every operation record against its operation name and whether its Params
// carry a LocalUserId: operation creation stores that id in the operation's
// data exactly for the records that have one, and the name is the operation's
// console command and settings section.
#include "Online/Auth.h"
#include "Online/Connectivity.h"
#include "Online/ExternalUI.h"
#include "Online/Friends.h"
#include "Online/Lobbies.h"
#include "Online/LobbiesFunctionalTestRecords.h"
#include "Online/OnlineServices.h"
#include "Online/Presence.h"
#include "Online/Privileges.h"

#include <type_traits>

namespace
{
using namespace QZ::Online;

// True if Op::Params has an accessible member called LocalUserId. Inside the requires expression a
// missing member makes the result false instead of failing the build, and naming the member needs
// no Params object.
template <typename Op>
constexpr bool HasLocalUserId = requires
{
    &Op::Params::LocalUserId;
};

// Compares two null-terminated strings in a form that can run at compile time, as the
// static_asserts need. Neither pointer may be null.
constexpr bool SameText(const TCHAR* A, const TCHAR* B)
{
    // Checking A for its end is enough: if B ends first, its zero differs from A's character and
    // the loop stops too.
    while (*A != 0 && *A == *B)
    {
        ++A;
        ++B;
    }
    // The texts are equal only if both stopped at their ends. "Login" and "Logout" stop at 'i'
    // against 'o', and a text that is a prefix of the other stops at zero against a character.
    return *A == *B;
}

// Checks one record in three ways: its name, whether the id is present as stated, and, where it is
// present, that its type is exactly FAccountIdHandle.
template <typename Op>
constexpr bool IsRecord(const TCHAR* Name, bool bLocalUserId)
{
    // This has to be if constexpr, because the decltype below would not compile for a record
    // without the member.
    if constexpr (HasLocalUserId<Op>)
    {
        if (!std::is_same_v<decltype(Op::Params::LocalUserId), FAccountIdHandle>)
        {
            return false;
        }
    }
    return SameText(Op::Name, Name) && HasLocalUserId<Op> == bLocalUserId;
}

// The asynchronous operations.
static_assert(IsRecord<FAuthGenerateAuthCode>(TEXT("GenerateAuthCode"), true));
// A mismatch stops the build instead of failing at run time. The flag works in both directions:
// removing the id from a record marked true, or adding one to a record marked false, breaks its
// line.
static_assert(IsRecord<FAuthGenerateAuthToken>(TEXT("GenerateAuthToken"), true));
static_assert(IsRecord<FAuthLogin>(TEXT("Login"), false));
static_assert(IsRecord<FAuthLogout>(TEXT("Logout"), true));
static_assert(IsRecord<FExternalUIShowFriendsUI>(TEXT("ShowFriendsUI"), true));
static_assert(IsRecord<FExternalUIShowLoginUI>(TEXT("ShowLoginUI"), false));
static_assert(IsRecord<FAddFriend>(TEXT("AddFriend"), true));
static_assert(IsRecord<FQueryFriends>(TEXT("QueryFriends"), true));
static_assert(IsRecord<FQueryPresence>(TEXT("QueryPresence"), true));
static_assert(IsRecord<FUpdatePresence>(TEXT("UpdatePresence"), true));
static_assert(IsRecord<FQueryUserPrivilege>(TEXT("QueryUserPrivilege"), true));
static_assert(IsRecord<FCreateLobby>(TEXT("CreateLobby"), true));
static_assert(IsRecord<FDeclineLobbyInvitation>(TEXT("DeclineLobbyInvitation"), true));
static_assert(IsRecord<FFindLobbies>(TEXT("FindLobbies"), true));
// The expected name is the record's Name constant, which need not follow the type's name: here it
// is just "FunctionalTest".
static_assert(IsRecord<FFunctionalTestLobbies>(TEXT("FunctionalTest"), false));
static_assert(IsRecord<FInviteLobbyMember>(TEXT("InviteLobbyMember"), true));
static_assert(IsRecord<FJoinLobby>(TEXT("JoinLobby"), true));
static_assert(IsRecord<FKickLobbyMember>(TEXT("KickLobbyMember"), true));
static_assert(IsRecord<FLeaveLobby>(TEXT("LeaveLobby"), true));
static_assert(IsRecord<FModifyLobbyAttributes>(TEXT("ModifyLobbyAttributes"), true));
static_assert(IsRecord<FModifyLobbyJoinPolicy>(TEXT("ModifyLobbyJoinPolicy"), true));
static_assert(IsRecord<FModifyLobbyMemberAttributes>(TEXT("ModifyLobbyMemberAttributes"), true));
static_assert(IsRecord<FModifyLobbySchema>(TEXT("ModifyLobbySchema"), false));
static_assert(IsRecord<FPromoteLobbyMember>(TEXT("PromoteLobbyMember"), true));
static_assert(IsRecord<FRestoreLobbies>(TEXT("RestoreLobbies"), false));

// The synchronous operations, by their console command names.
static_assert(IsRecord<FAuthGetAuthToken>(TEXT("GetAuthToken"), true));
// This lookup carries no LocalUserId, unlike the one by account id below.
static_assert(IsRecord<FAuthGetAccountByPlatformUserId>(TEXT("GetAccountByPlatformUserId"), false));
static_assert(IsRecord<FAuthGetAccountByAccountId>(TEXT("GetAccountByAccountId"), true));
static_assert(IsRecord<FGetConnectionStatus>(TEXT("GetConnectionStatus"), false));
static_assert(IsRecord<FGetFriends>(TEXT("GetFriends"), true));
static_assert(IsRecord<FGetJoinedLobbies>(TEXT("GetJoinedLobbies"), true));
static_assert(IsRecord<FGetReceivedInvitations>(TEXT("GetReceivedInvitations"), true));
} // namespace
