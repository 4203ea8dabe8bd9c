// The printed form of results, exactly as the console's result lines show it.
#include "Online/OnlineLogString.h"

#include "Online/OnlineErrorDefinitions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace QZ::Online;

// An empty InviteStatus is kept apart from every enum value and is printed as unset.
TSharedRef<FFriendEntry> MakeFriend(FAccountIdHandle UserId, TOptional<EFriendInviteState> InviteStatus)
{
    return MakeShared<FFriendEntry>(FFriendEntry{UserId, InviteStatus});
}

// Builds a new record on each call, with fixed values that the expected strings below repeat: id 9
// appears as Null:9 and the policy as InviteOnly.
TSharedRef<const FLobby> MakeLobby()
{
    FLobby Lobby;
    Lobby.LobbyId = FLobbyIdHandle(EOnlineServices::Null, 9);
    // Owner and attributes are not printed.
    Lobby.OwnerAccountId = FAccountIdHandle(EOnlineServices::Null, 1);
    // Set so that a printer that started to include attributes would put Hidden into the text and
    // fail the exact comparison.
    Lobby.Attributes.Add(FName(TEXT("Hidden")), FLobbyVariant(int64(1)));
    Lobby.LocalName = FName(TEXT("Party"));
    Lobby.SchemaName = FName(TEXT("GameSchema"));
    Lobby.MaxMembers = 4;
    Lobby.JoinPolicy = ELobbyJoinPolicy::InviteOnly;
    return MakeShared<const FLobby>(Lobby);
}

TEST(LogStringTest, ResultsTable)
{
    const FAccountIdHandle User(EOnlineServices::Null, 1);
    // The login result holds this record through a shared pointer, yet the expected text shows its
    // fields nested in place, with no sign of the pointer.
    const auto Account = MakeShared<FAccountInfo>(
        FAccountInfo{FPlatformUserId::CreateFromInternalId(0), User, ELoginStatus::LoggedIn});

    // Actual is filled while the table is being built, so every conversion runs before the loop
    // starts. A crash inside ToLogString would therefore carry no trace naming its row.
    struct FCase
    {
        const char* What;
        FString Actual;
        const char* Expected;
    };
    // Braces and brackets each bring their own inner space, so an empty record is "{  }" and an
    // empty array "[  ]", with two spaces. A result type without a table prints as empty even when
    // it holds a lobby. A wrapped error joins the outer and inner codes with a dash but gives only
    // the outer message. The friend state 7 matches no named value and falls back to Invalid.
    // Redaction belongs to the record's field, not to the value's type: a bare FCredentialVariant
    // prints its text or its bytes.
    const FCase Cases[] = {
        {"result without a table", ToLogString(TOnlineResult<FAuthLogout>(FAuthLogout::Result{})), "{  }"},
        {"untabled result with content",
         ToLogString(TOnlineResult<FFindLobbies>(FFindLobbies::Result{{MakeLobby()}})), "{  }"},
        {"nested record", ToLogString(TOnlineResult<FAuthLogin>(FAuthLogin::Result{Account})),
         "{ AccountInfo: { PlatformUserId: 0, UserId: Null:1, LoginStatus: LoggedIn } }"},
        {"no platform user", ToLogString(FAccountInfo{}),
         "{ PlatformUserId: -1, UserId: Null:0, LoginStatus: LoggedOut }"},
        {"error result", ToLogString(TOnlineResult<FAuthLogin>(Errors::NotImplemented())),
         "Error [0x100000010000000E]: not_implemented"},
        {"wrapped error result",
         ToLogString(TOnlineResult<FGetFriends>(Errors::Canceled(Errors::NotImplemented()))),
         "Error [0x1000000100000010-0x100000010000000E]: cancelled"},
        // Credentials are never printed, whatever form they take.
        {"byte token",
         ToLogString(TOnlineResult<FAuthGenerateAuthToken>(
             FAuthGenerateAuthToken::Result{FString(TEXT("Bearer")), TArray<uint8>{1, 255}})),
         "{ Type: Bearer, Token: <redacted> }"},
        {"text token", ToLogString(FAuthGenerateAuthToken::Result{FString(TEXT("t")), FString(TEXT("a b"))}),
         "{ Type: t, Token: <redacted> }"},
        {"auth token", ToLogString(FAuthGetAuthToken::Result{FString(TEXT("tok"))}), "{ Token: <redacted> }"},
        {"auth code", ToLogString(FAuthGenerateAuthCode::Result{FString(TEXT("c0de"))}),
         "{ Code: <redacted> }"},
        {"login request",
         ToLogString(
             []
             {
                 // Built in a lambda called on the spot, because the request is filled by separate
                 // assignments while the table needs a single expression.
                 FAuthLogin::Params Params;
                 Params.PlatformUserId = FPlatformUserId::CreateFromInternalId(1);
                 Params.CredentialsType = TEXT("password");
                 Params.CredentialsId = TEXT("player");
                 // Only this field is masked in a login request; the type and id set above it
                 // appear in the output as they are.
                 Params.CredentialsToken = FString(TEXT("hunter2"));
                 // An array field prints in brackets inside the record, here as [ lobbies ].
                 Params.Scopes = {FString(TEXT("lobbies"))};
                 return Params;
             }()),
         "{ PlatformUserId: 1, CredentialsType: password, CredentialsId: player, CredentialsToken: "
         "<redacted>, "
         "Scopes: [ lobbies ] }"},
        {"bytes", ToLogString(TArray<uint8>{1, 255}), "[ 1, 255 ]"},
        {"no bytes", ToLogString(TArray<uint8>{}), "[  ]"},
        {"byte credential", ToLogString(FCredentialVariant(TArray<uint8>{1, 255})), "[ 1, 255 ]"},
        {"text credential", ToLogString(FCredentialVariant(FString(TEXT("a b")))), "a b"},
        {"no friends", ToLogString(FGetFriends::Result{}), "{ Friends: [  ] }"},
        {"friends and invite states",
         ToLogString(FGetFriends::Result{{MakeFriend(FAccountIdHandle(EOnlineServices::Local, 3), {}),
                                          MakeFriend(User, EFriendInviteState::PendingOutbound),
                                          MakeFriend(User, static_cast<EFriendInviteState>(7))}}),
         "{ Friends: [ { UserId: Local:3, InviteStatus: unset }, { UserId: Null:1, InviteStatus: "
         "PendingOutbound }, { UserId: Null:1, InviteStatus: Invalid } ] }"},
        {"connection status",
         ToLogString(TOnlineResult<FGetConnectionStatus>(
             FGetConnectionStatus::Result{EOnlineServicesConnectionStatus::Connected})),
         "{ Status: Connected }"},
        {"privilege", ToLogString(FQueryUserPrivilege::Result{EPrivilegeResults::Granted}),
         "{ PrivilegeResult: Granted }"},
        {"null lobby", ToLogString(FCreateLobby::Result{}), "{ Lobby: null }"},
        {"lobby prints five fields", ToLogString(FCreateLobby::Result{MakeLobby()}),
         "{ Lobby: { LobbyId: Null:9, LocalName: Party, SchemaName: GameSchema, MaxMembers: 4, JoinPolicy: "
         "InviteOnly } }"},
        {"no joined lobbies", ToLogString(FGetJoinedLobbies::Result{}), "{ Lobbies: [  ] }"},
        {"joined lobbies", ToLogString(FGetJoinedLobbies::Result{{MakeLobby(), MakeLobby()}}),
         "{ Lobbies: [ { LobbyId: Null:9, LocalName: Party, SchemaName: GameSchema, MaxMembers: 4, "
         "JoinPolicy: InviteOnly }, { LobbyId: Null:9, LocalName: Party, SchemaName: GameSchema, "
         "MaxMembers: 4, JoinPolicy: InviteOnly } ] }"},
    };
    // Uses EXPECT, so a row that differs doesn't hide the ones after it, and the trace names the
    // row that failed.
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The comparison is exact, spaces and field order included, so any change to the printed
        // format has to be made in this table as well.
        EXPECT_EQ(Case.Actual.ToUtf8(), Case.Expected);
    }
}
} // namespace
