/*
 * Turns a login status into text through a table of value and name pairs; a new status needs its
 * own row.
 */
#include "Online/Auth.h"

#include "EnumText.h"

namespace QZ::Online
{
namespace
{
constexpr Private::TEnumText<ELoginStatus> LoginStatusNames[] = {
    {ELoginStatus::LoggedOut, TEXT("LoggedOut")},
    {ELoginStatus::LoggedIn, TEXT("LoggedIn")},
};
} // namespace

FString LexToString(ELoginStatus Status)
{
    return Private::EnumToString(Status, LoginStatusNames);
}
} // namespace QZ::Online
