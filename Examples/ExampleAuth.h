// FExampleAuth: the authentication component of the example back end.
//
// The example's service runs in this process and knows a fixed list of
// accounts, read from the component's settings sections (the last of
// "OnlineServices", "OnlineServices.Example", "OnlineServices.Example.Auth"
// that holds the keys), one entry per account, in the same order:
//
//   [OnlineServices.Example.Auth]
//   +AccountIds=first-player
//   +AccountTokens=first-password
//
// Login checks the request's CredentialsId and CredentialsToken against that
// list (the credentials type is not checked) and gives the account to the
// request's platform user. An account is logged in by one platform user at a
// time, and a platform user holds one account. The tokens are secrets: nothing
// here logs or prints them.
//
// What a caller sees:
//   Login                        Errors::InvalidUser() for unknown credentials,
//                                an account or platform user already logged
//                                in, or an invalid platform user
//   Logout                       Errors::InvalidUser() for an account that is
//                                not logged in
//   GetAccountByPlatformUserId   Errors::Unknown() for a platform user without
//                                an account (exactly this error: the lobby
//                                scenario counts such a user as logged out)
//   GetAccountByAccountId        Errors::Unknown() for an account that is not
//                                logged in
// Every login and logout raises OnLoginStatusChanged before it completes.
//
// Login is a chain of two steps on the component's serial queue, so logins run
// one at a time and complete at the service object's next tick (or within the
// running tick, when it is called from a queued operation). Everything else
// completes before it returns. Game thread only.
#pragma once

#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/Platform.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/AuthCommon.h"
#include "Online/OnlineServicesCommon.h"

namespace QzExample
{
class FExampleAuth : public QZ::Online::FAuthCommon
{
public:
    explicit FExampleAuth(QZ::Online::FOnlineServicesCommon& InServices);

    // IOnlineComponent: reads the known accounts (FExampleServices::Init calls
    // it once; calling it again reloads them).
    void LoadConfig() override;

    // IAuth
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FAuthLogin>
    Login(QZ::Online::FAuthLogin::Params&& Params) override;
    QZ::Online::TOnlineAsyncOpHandle<QZ::Online::FAuthLogout>
    Logout(QZ::Online::FAuthLogout::Params&& Params) override;
    QZ::Online::TOnlineResult<QZ::Online::FAuthGetAccountByPlatformUserId>
    GetAccountByPlatformUserId(QZ::Online::FAuthGetAccountByPlatformUserId::Params&& Params) override;
    QZ::Online::TOnlineResult<QZ::Online::FAuthGetAccountByAccountId>
    GetAccountByAccountId(QZ::Online::FAuthGetAccountByAccountId::Params&& Params) override;

private:
    struct FKnownAccount
    {
        FString Id;
        FString Token;
        QZ::Online::FAccountIdHandle AccountId;
    };

    // The known account these credentials name, or null.
    const FKnownAccount* FindKnownAccount(const QZ::Online::FAuthLogin::Params& Params) const;
    // The logged-in account with this id, or null.
    TSharedPtr<QZ::Online::FAccountInfo> FindLoggedIn(QZ::Online::FAccountIdHandle AccountId) const;

    TArray<FKnownAccount> KnownAccounts;
    // The logged-in accounts, by the platform user holding them.
    TMap<FPlatformUserId, TSharedRef<QZ::Online::FAccountInfo>> LoggedInAccounts;
};
} // namespace QzExample
