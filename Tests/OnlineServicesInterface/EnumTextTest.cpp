// Text forms of the interface enumerations: the console reads join policies
// and privileges with LexFromString, the log prints results with LexToString.
#include "Online/Auth.h"
#include "Online/Connectivity.h"
#include "Online/Friends.h"
#include "Online/Lobbies.h"
#include "Online/Privileges.h"

#include <gtest/gtest.h>

namespace
{
using namespace QZ::Online;

// Starts from a value other than the expected one, so a reader that leaves its
// output untouched fails.
template <typename EnumType>
EnumType ReadFrom(const TCHAR* Text, EnumType Start)
{
    EnumType Value = Start;
    LexFromString(Value, Text);
    return Value;
}

// The reader reports no failure: whatever it cannot read becomes Public, the enumerator with value
// 0.
TEST(EnumTextTest, JoinPolicyReaderNeverFails)
{
    struct FCase
    {
        const TCHAR* Text;
        ELobbyJoinPolicy Expected;
    };
    // Names match in any case, and numbers may have leading zeros. 258 is 256 + 2, so a reader
    // that narrowed to 8 bits before checking the range would wrongly give InviteOnly. The row of
    // nines does not fit 64 bits, and "2x" and " 2" show that the whole text has to be a number.
    const FCase Cases[] = {
        {TEXT("InviteOnly"), ELobbyJoinPolicy::InviteOnly},
        {TEXT("inviteonly"), ELobbyJoinPolicy::InviteOnly},
        {TEXT("UNLISTED"), ELobbyJoinPolicy::Unlisted},
        {TEXT("Public"), ELobbyJoinPolicy::Public},
        {TEXT("0"), ELobbyJoinPolicy::Public},
        {TEXT("1"), ELobbyJoinPolicy::Unlisted},
        {TEXT("2"), ELobbyJoinPolicy::InviteOnly},
        {TEXT("002"), ELobbyJoinPolicy::InviteOnly},
        // Unknown text, numbers of no enumerator and malformed numbers give 0.
        {TEXT("3"), ELobbyJoinPolicy::Public},
        {TEXT("258"), ELobbyJoinPolicy::Public},
        {TEXT("99999999999999999999999"), ELobbyJoinPolicy::Public},
        {TEXT("-2"), ELobbyJoinPolicy::Public},
        {TEXT("2x"), ELobbyJoinPolicy::Public},
        {TEXT(" 2"), ELobbyJoinPolicy::Public},
        {TEXT("InviteOnlyX"), ELobbyJoinPolicy::Public},
        {TEXT(""), ELobbyJoinPolicy::Public},
        {nullptr, ELobbyJoinPolicy::Public},
    };
    for (const FCase& Case : Cases)
    {
        // The null row needs its own label, since there is no text to print for it.
        SCOPED_TRACE(Case.Text ? FString(Case.Text).ToUtf8() : "(null)");
        // The next value, wrapping at 3: Public (0) starts from 1, and InviteOnly (2) starts from
        // 0. Start therefore differs from Expected in every row.
        const ELobbyJoinPolicy Start =
            static_cast<ELobbyJoinPolicy>((static_cast<uint8>(Case.Expected) + 1) % 3);
        EXPECT_EQ(ReadFrom(Case.Text, Start), Case.Expected);
    }
}

// Same rule as for join policies, with Play as the fallback.
TEST(EnumTextTest, PrivilegeReaderNeverFails)
{
    struct FCase
    {
        const TCHAR* Text;
        EUserPrivileges Expected;
    };
    // The valid numbers are 0 to 5, so "6" is the first one out of range. "Granted" is a name from
    // EPrivilegeResults and must not be taken for a privilege.
    const FCase Cases[] = {
        {TEXT("CrossPlay"), EUserPrivileges::CrossPlay},
        {TEXT("voicechat"), EUserPrivileges::VoiceChat},
        {TEXT("PlayOnline"), EUserPrivileges::PlayOnline},
        {TEXT("4"), EUserPrivileges::UserContent},
        {TEXT("6"), EUserPrivileges::Play},
        {TEXT("Granted"), EUserPrivileges::Play},
        {TEXT(""), EUserPrivileges::Play},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Text).ToUtf8());
        // Wraps at 6, the number of privileges: UserContent (4) starts from 5, and a row expecting
        // 5 would start from 0.
        const EUserPrivileges Start =
            static_cast<EUserPrivileges>((static_cast<uint8>(Case.Expected) + 1) % 6);
        EXPECT_EQ(ReadFrom(Case.Text, Start), Case.Expected);
    }
}

// Covers each value of both enumerations, so a new enumerator needs a higher bound and a larger
// modulus here.
TEST(EnumTextTest, ReadersTakeBackWhatTheWritersPrint)
{
    for (uint8 Number = 0; Number <= 2; ++Number)
    {
        SCOPED_TRACE(Number);
        const ELobbyJoinPolicy Policy = static_cast<ELobbyJoinPolicy>(Number);
        const ELobbyJoinPolicy Other = static_cast<ELobbyJoinPolicy>((Number + 1) % 3);
        // The text belongs to a temporary string that lives until the end of the full expression,
        // long enough for ReadFrom to use the pointer.
        EXPECT_EQ(ReadFrom(*LexToString(Policy), Other), Policy);
    }
    for (uint8 Number = 0; Number <= 5; ++Number)
    {
        SCOPED_TRACE(Number);
        const EUserPrivileges Privilege = static_cast<EUserPrivileges>(Number);
        const EUserPrivileges Other = static_cast<EUserPrivileges>((Number + 1) % 6);
        EXPECT_EQ(ReadFrom(*LexToString(Privilege), Other), Privilege);
    }
}

// A value without a name is printed as its number, so that a log line still tells which value it
// was. EFriendInviteState differs and prints "Invalid".
TEST(EnumTextTest, WritersPrintNamesAndUnknownValues)
{
    struct FCase
    {
        FString Actual;
        const TCHAR* Expected;
    };
    // 4000000000 is above the largest signed 32-bit value, 2147483647. A writer that went through
    // a signed int would print -294967296.
    const FCase Cases[] = {
        {LexToString(ELoginStatus::LoggedOut), TEXT("LoggedOut")},
        {LexToString(ELoginStatus::LoggedIn), TEXT("LoggedIn")},
        {LexToString(static_cast<ELoginStatus>(9)), TEXT("9")},
        {LexToString(EOnlineServicesConnectionStatus::Connected), TEXT("Connected")},
        {LexToString(EOnlineServicesConnectionStatus::NotConnected), TEXT("NotConnected")},
        {LexToString(ELobbyJoinPolicy::InviteOnly), TEXT("InviteOnly")},
        {LexToString(static_cast<ELobbyJoinPolicy>(200)), TEXT("200")},
        {LexToString(EPrivilegeResults::Granted), TEXT("Granted")},
        {LexToString(EPrivilegeResults::ServiceUnavailable), TEXT("ServiceUnavailable")},
        {LexToString(EFriendInviteState::PendingInbound), TEXT("PendingInbound")},
        {LexToString(EFriendInviteState::PendingOutbound), TEXT("PendingOutbound")},
        {LexToString(static_cast<EFriendInviteState>(7)), TEXT("Invalid")},
        {LexToString(ELobbyMemberLeaveReason::Disconnected), TEXT("Disconnected")},
        {LexToString(static_cast<ELobbyMemberLeaveReason>(4000000000u)), TEXT("4000000000")},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Expected).ToUtf8());
        // The comparison is case-sensitive because the readers ignore case, so the round trip
        // above would not notice a wrongly cased name.
        EXPECT_TRUE(Case.Actual.Equals(Case.Expected, ECase::Sensitive)) << Case.Actual.ToUtf8();
    }
}
} // namespace
