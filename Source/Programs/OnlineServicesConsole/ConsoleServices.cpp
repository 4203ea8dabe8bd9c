/*
 * Builds a service object from default components and widens what counts as a handled console
 * line. Registration records component names; Exec lets the base run the line, then checks those
 * names when the base answers false. That check only parses, so nothing runs twice.
 */
#include "ConsoleServices.h"

#include "Core/Parse.h"
#include "Online/AuthCommon.h"
#include "Online/ConnectivityCommon.h"
#include "Online/ExternalUICommon.h"
#include "Online/FriendsCommon.h"
#include "Online/LobbiesCommon.h"
#include "Online/PresenceCommon.h"
#include "Online/PrivilegesCommon.h"

FConsoleServices::FConsoleServices() : FOnlineServicesCommon(FString(TEXT("Console")))
{
}

QZ::Online::EOnlineServices FConsoleServices::GetServicesKind() const
{
    return QZ::Online::EOnlineServices::Null;
}

void FConsoleServices::RegisterComponents()
{
    // The module's default components, one per interface: every operation
    // answers as the common layer does for a back end that implements nothing.
    RegisterDefaultComponent<QZ::Online::FAuthCommon>();
    RegisterDefaultComponent<QZ::Online::FConnectivityCommon>();
    RegisterDefaultComponent<QZ::Online::FExternalUICommon>();
    RegisterDefaultComponent<QZ::Online::FFriendsCommon>();
    RegisterDefaultComponent<QZ::Online::FPresenceCommon>();
    RegisterDefaultComponent<QZ::Online::FPrivilegesCommon>();
    RegisterDefaultComponent<QZ::Online::FLobbiesCommon>();
}

template <typename ComponentType>
void FConsoleServices::RegisterDefaultComponent()
{
    // Registering and recording belong together: a component missing from ComponentNames would
    // keep the base's answer for its HELP line.
    ComponentNames.Add(RegisterComponent<ComponentType>(*this).GetConfigName());
}

bool FConsoleServices::Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar)
{
    // The base runs the line in any case; only the answer may differ.
    const bool bHandled = FOnlineServicesCommon::Exec(World, Cmd, Ar);
    return bHandled || IsComponentHelpLine(Cmd);
}

bool FConsoleServices::IsComponentHelpLine(const TCHAR* Cmd) const
{
    int32 Index = 0;
    // The sign test precedes the cast because -1 would turn into 4294967295.
    if (!FParse::Command(Cmd, TEXT("OnlineServices")) || !FParse::Value(Cmd, TEXT("Index="), Index) ||
        Index < 0 || static_cast<uint32>(Index) != GetInstanceIndex())
    {
        return false;
    }
    FString IndexToken;
    // Value leaves Cmd in place, so this read drops the index token: "Index=0 Presence HELP" then
    // yields Presence and HELP, in that order.
    FParse::Token(Cmd, IndexToken, false);
    FString Component;
    FString Word;
    return FParse::Token(Cmd, Component, false) && ComponentNames.Contains(Component) &&
           FParse::Token(Cmd, Word, false) && Word == TEXT("HELP");
}
