// Feeds arbitrary console lines to a service object with the seven default
// components registered, as the console host would.
//
// Input: the first byte picks what the line starts with. Most values pick one
// of the components' commands (and a few names that are no command), so the
// line becomes "OnlineServices Index=<n> <component> <command> <rest of the
// input>" and reaches the argument parsers; the others send the rest of the
// input as it stands. The rest is also parsed directly as the arguments of the
// records no registered command reads (the lobby records), checking that the
// line position only moves forward within its line.
#include "Core/OutputDevice.h"
#include "Core/String.h"
#include "Online/Lobbies.h"
#include "Online/LobbiesCommon.h"
#include "Online/OnlineConsoleParse.h"
#include "Support/DefaultComponents.h"
#include "Support/TestServices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
void Require(bool bCondition)
{
    if (!bCondition)
    {
        __builtin_trap();
    }
}

struct FCommand
{
    const TCHAR* Component;
    const TCHAR* Command;
};

constexpr FCommand Commands[] = {
    {TEXT("Auth"), TEXT("Login")},
    {TEXT("Auth"), TEXT("Logout")},
    {TEXT("Auth"), TEXT("GenerateAuthToken")},
    {TEXT("Auth"), TEXT("GetAuthToken")},
    {TEXT("Auth"), TEXT("GenerateAuthCode")},
    {TEXT("Auth"), TEXT("GetAccountByPlatformUserId")},
    {TEXT("Auth"), TEXT("GetAccountByAccountId")},
    {TEXT("Auth"), TEXT("HELP")},
    {TEXT("Connectivity"), TEXT("GetConnectionStatus")},
    {TEXT("ExternalUI"), TEXT("ShowFriendsUI")},
    {TEXT("ExternalUI"), TEXT("ShowLoginUI")},
    {TEXT("Friends"), TEXT("QueryFriends")},
    {TEXT("Friends"), TEXT("GetFriends")},
    {TEXT("Friends"), TEXT("AddFriend")},
    {TEXT("Presence"), TEXT("QueryPresence")},
    {TEXT("Presence"), TEXT("HELP")},
    {TEXT("Permission"), TEXT("QueryUserPrivilege")},
    {TEXT("Permission"), TEXT("help")},
    {TEXT("Lobbies"), TEXT("CreateLobby")},
    {TEXT("Lobbies"), TEXT("FindLobbies")},
    {TEXT("Lobbies"), TEXT("JoinLobby")},
    {TEXT("Lobbies"), TEXT("LeaveLobby")},
    {TEXT("Lobbies"), TEXT("ModifyLobbyAttributes")},
    {TEXT("Lobbies"), TEXT("GetJoinedLobbies")},
    {TEXT("Lobbies"), TEXT("GetReceivedInvitations")},
    {TEXT("Lobbies"), TEXT("HELP")},
};
constexpr size_t NumCommands = sizeof(Commands) / sizeof(Commands[0]);

// Made once and kept for the whole run; never destroyed, so that it does not
// outlive the core's statics at exit.
QzTest::FTestServices& GetServices()
{
    static TSharedRef<QzTest::FTestServices>* Services = []
    {
        auto* Made = new TSharedRef<QzTest::FTestServices>(
            QzTest::FTestServices::Make(TEXT("Fuzz"),
                                        [](QzTest::FTestServices& S)
                                        {
                                            QzTest::AddDefaultComponents(S);
                                            S.AddComponent<QZ::Online::FLobbiesCommon>(S);
                                        }));
        (*Made)->Init();
        return Made;
    }();
    return **Services;
}

template <typename ParamsType>
void ParseDirectly(const FString& Text)
{
    const TCHAR* const Start = *Text;
    const TCHAR* const End = Start + Text.Len();
    const TCHAR* Line = Start;
    ParamsType Params{};
    ParseConsoleParams(Line, Params);
    Require(Line >= Start && Line <= End);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const uint8_t Selector = Size > 0 ? Data[0] : 0xFF;
    const std::string_view RestBytes =
        Size > 0 ? std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1) : std::string_view();
    // The console gives one line at a time: cut at the first line break or NUL.
    FString Rest = FString::FromUtf8(RestBytes);
    const int32 End = [&Rest]
    {
        for (int32 Index = 0; Index < Rest.Len(); ++Index)
        {
            if (Rest[Index] == L'\n' || Rest[Index] == L'\0')
            {
                return Index;
            }
        }
        return Rest.Len();
    }();
    Rest = Rest.Left(End);

    QzTest::FTestServices& Services = GetServices();
    FString Line;
    if (Selector < 0xF0)
    {
        const FCommand& Command = Commands[Selector % NumCommands];
        Line = FString::Printf(TEXT("OnlineServices Index=%u %s %s "), Services.GetInstanceIndex(),
                               Command.Component, Command.Command) +
               Rest;
    }
    else
    {
        Line = Rest;
    }
    FOutputDeviceNull Console;
    Services.Exec(nullptr, *Line, Console);

    ParseDirectly<QZ::Online::FCreateLobby::Params>(Rest);
    ParseDirectly<QZ::Online::FLeaveLobby::Params>(Rest);
    return 0;
}
