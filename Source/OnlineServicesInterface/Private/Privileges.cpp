/*
 * Gives user privileges and the results of privilege checks their text forms through one constant
 * table each. Privileges can also be parsed from text, while results are only printed.
 */
#include "Online/Privileges.h"

#include "EnumText.h"

namespace QZ::Online
{
namespace
{
// Play stands first and is therefore what null, empty or unknown text reads as; putting another
// row first would change that.
constexpr Private::TEnumText<EUserPrivileges> PrivilegeNames[] = {
    {EUserPrivileges::Play, TEXT("Play")},
    {EUserPrivileges::PlayOnline, TEXT("PlayOnline")},
    {EUserPrivileges::TextChat, TEXT("TextChat")},
    {EUserPrivileges::VoiceChat, TEXT("VoiceChat")},
    {EUserPrivileges::UserContent, TEXT("UserContent")},
    {EUserPrivileges::CrossPlay, TEXT("CrossPlay")},
};

constexpr Private::TEnumText<EPrivilegeResults> PrivilegeResultNames[] = {
    {EPrivilegeResults::Granted, TEXT("Granted")},
    {EPrivilegeResults::Denied, TEXT("Denied")},
    {EPrivilegeResults::AgeRestricted, TEXT("AgeRestricted")},
    {EPrivilegeResults::UpdateRequired, TEXT("UpdateRequired")},
    {EPrivilegeResults::NotLoggedIn, TEXT("NotLoggedIn")},
    {EPrivilegeResults::ServiceUnavailable, TEXT("ServiceUnavailable")},
};
} // namespace

FString LexToString(EUserPrivileges Privilege)
{
    return Private::EnumToString(Privilege, PrivilegeNames);
}

void LexFromString(EUserPrivileges& OutPrivilege, const TCHAR* Text)
{
    // Matching ignores case, so "voicechat" gives VoiceChat, and the number of a listed privilege
    // works too.
    OutPrivilege = Private::EnumFromString(Text, PrivilegeNames);
}

FString LexToString(EPrivilegeResults Result)
{
    return Private::EnumToString(Result, PrivilegeResultNames);
}
} // namespace QZ::Online
