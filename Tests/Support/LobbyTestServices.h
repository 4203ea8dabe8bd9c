// A small live back end for the lobby scenario: a service object with an
// authentication component and a lobby component that keep their state in
// memory, so that the whole "FunctionalTest" scenario can run in a test.
//
//   TSharedRef<FLobbyTestServices> Services = FLobbyTestServices::Make();
//   Services->Init();
//   Services->GetTestLobbies().FunctionalTest({}).OnComplete(...);
//   RunFramesUntil([&] { return bDone; });
//
// Authentication: Login makes (or finds) the account of the credentials id and
// gives it to the request's platform user, logged in; Logout logs an account out
// and frees its platform user; GetAccountByPlatformUserId answers exactly
// Errors::Unknown() for a platform user without an account.
//
// Lobbies: every lobby is an FClientLobbyData, and every change goes through it,
// so the lobby events are the ones the lobby data raises. All accounts are local
// users of this service object. An invitation reaches the invitation-added
// event at the lobby component's next Tick, after the invite has completed.
// FindLobbies matches attribute filters with comparison Equals (other
// comparisons fail with Errors::NotImplemented()), over lobbies that still have
// members.
//
// Switches make the failures that tests need. Everything completes at once, on
// the game thread.
#pragma once

#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/AuthCommon.h"
#include "Online/LobbiesCommon.h"
#include "Online/LobbiesCommonTypes.h"
#include "Online/OnlineServicesCommon.h"

#include <functional>
#include <vector>

namespace QzTest
{
struct FLobbyTestSwitches
{
    // Every login fails with Errors::InvalidUser().
    bool bFailLogin = false;
    // The lobby operation of this name ("CreateLobby", ...) fails with
    // Errors::InvalidUser(); empty: none fails.
    FString FailingLobbyOperation;
    // An invite completes but raises no invitation.
    bool bNoInvitation = false;
    // Every join also raises an invitation-removed event for the joining user.
    bool bExtraEventOnJoin = false;
    // Every lobby created gets a twin with the same attributes and a remote
    // member, so a search finds both.
    bool bTwinLobbies = false;
    // Every creation succeeds but gives no lobby in its result.
    bool bCreateWithoutLobby = false;
};

class FLobbyTestAuth final : public QZ::Online::FAuthCommon
{
public:
    FLobbyTestAuth(QZ::Online::FOnlineServicesCommon& InServices, const FLobbyTestSwitches& InSwitches);

    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FAuthLogin>
    Login(QZ::Online::FAuthLogin::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FAuthLogout>
    Logout(QZ::Online::FAuthLogout::Params&& Params) override;
    QZ::Online::TOnlineResult<QZ::Online::FAuthGetAccountByPlatformUserId>
    GetAccountByPlatformUserId(QZ::Online::FAuthGetAccountByPlatformUserId::Params&& Params) override;

    // The credentials of every login, in call order.
    struct FLoginSeen
    {
        FString CredentialsType;
        FString CredentialsId;
        FString CredentialsToken;
    };
    std::vector<FLoginSeen> LoginsSeen;
    // How many logouts completed.
    int32 NumLogouts = 0;

private:
    const FLobbyTestSwitches& Switches;
    uint32 NextAccountNumber = 1;
    TMap<FString, TSharedRef<QZ::Online::FAccountInfo>> AccountsByCredentialsId;
    TMap<FPlatformUserId, TSharedRef<QZ::Online::FAccountInfo>> AccountsByPlatformUser;
};

class FLobbyTestLobbies final : public QZ::Online::FLobbiesCommon
{
public:
    FLobbyTestLobbies(QZ::Online::FOnlineServicesCommon& InServices, const FLobbyTestSwitches& InSwitches);

    // Open to tests; the console command calls the same function.
    using FLobbiesCommon::FunctionalTest;

    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FCreateLobby>
    CreateLobby(QZ::Online::FCreateLobby::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FFindLobbies>
    FindLobbies(QZ::Online::FFindLobbies::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FJoinLobby>
    JoinLobby(QZ::Online::FJoinLobby::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FLeaveLobby>
    LeaveLobby(QZ::Online::FLeaveLobby::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FInviteLobbyMember>
    InviteLobbyMember(QZ::Online::FInviteLobbyMember::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FModifyLobbyAttributes>
    ModifyLobbyAttributes(QZ::Online::FModifyLobbyAttributes::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FModifyLobbyMemberAttributes>
    ModifyLobbyMemberAttributes(QZ::Online::FModifyLobbyMemberAttributes::Params&& Params) override;

    // Raises the invitations of the invites made since the last Tick.
    void Tick(float DeltaSeconds) override;

    // How many lobbies exist, twins included.
    int32 NumLobbies() const { return Lobbies.Num(); }

private:
    struct FPendingInvitation
    {
        QZ::Online::FAccountIdHandle TargetUserId;
        QZ::Online::FLobbyIdHandle LobbyId;
    };

    // The lobby data of LobbyId, or null.
    QZ::Online::FClientLobbyData* FindLobby(QZ::Online::FLobbyIdHandle LobbyId);
    // Makes a lobby reported by the service with these members and attributes.
    QZ::Online::FClientLobbyData& AddLobby(const QZ::Online::FCreateLobby::Params& Params,
                                           const TArray<QZ::Online::FAccountIdHandle>& Members);
    bool ShouldFail(const TCHAR* OperationName) const;

    const FLobbyTestSwitches& Switches;
    uint32 NextLobbyNumber = 1;
    uint32 NextRemoteAccountNumber = 1000;
    TMap<QZ::Online::FLobbyIdHandle, TSharedRef<QZ::Online::FClientLobbyData>> Lobbies;
    TArray<FPendingInvitation> PendingInvitations;
};

class FLobbyTestServices final : public QZ::Online::FOnlineServicesCommon
{
public:
    // Which authentication component the object registers before its lobbies.
    enum class EAuth
    {
        Test,
        Module,
        None,
    };

    FLobbyTestServices(const FString& InConfigName, EAuth InAuth);

    static TSharedRef<FLobbyTestServices> Make(EAuth Auth = EAuth::Test,
                                               const FString& ConfigName = FString(TEXT("LobbyTest")));

    void RegisterComponents() override;
    QZ::Online::EOnlineServices GetServicesKind() const override { return QZ::Online::EOnlineServices::Null; }

    // Null unless the object was made with EAuth::Test; valid after Init.
    FLobbyTestAuth* GetTestAuth() const { return TestAuth; }
    FLobbyTestLobbies& GetTestLobbies() const { return *TestLobbies; }

    // Read by the components at every call.
    FLobbyTestSwitches Switches;

private:
    EAuth Auth;
    FLobbyTestAuth* TestAuth = nullptr;
    FLobbyTestLobbies* TestLobbies = nullptr;
};

// Runs core frames of DeltaSeconds each until IsDone answers true (checked
// before every frame), at most MaxFrames; returns how many frames ran.
int32 RunFramesUntil(const std::function<bool()>& IsDone, int32 MaxFrames = 60, float DeltaSeconds = 1.0f);
} // namespace QzTest
