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
// list (both compared with case; the credentials type is not checked) and gives
// the account to the request's platform user. An account is logged in by one
// platform user at a time, and a platform user holds one account. The tokens
// are secrets: nothing here logs or prints them.
//
// Account ids. Each account name gets its id the first time the settings list
// it, and keeps it for the component's life: its place in the list does not
// count, so a reload (LoadConfig again) that reorders, adds or drops accounts
// gives every account it still lists the id it had, and a name new to the
// settings the next unused number. Numbers are never handed out twice; when
// the 24 bits of an id run out, a new name is left out with a warning (it
// cannot log in). A name listed twice keeps its first entry, with a warning.
// Sessions survive a reload: a logged-in account stays logged in, also when
// the new settings no longer list it (it only cannot log in again).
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
// Every login and logout raises OnLoginStatusChanged before it completes; the
// example's lobby component ends a user's memberships from it (ExampleLobbies.h).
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

#include <functional>
#include <string_view>

namespace QzExample
{
class FExampleAuth : public QZ::Online::FAuthCommon
{
public:
    explicit FExampleAuth(QZ::Online::FOnlineServicesCommon& InServices);

    // IOnlineComponent: reads the known accounts (FExampleServices::Init calls
    // it once; calling it again reloads them, as the top of this file says).
    void LoadConfig() override;

    // For tests only: the number the next account name new to the settings
    // gets, so that a test reaches the end of the id range without millions of
    // names. Number may only move forward (fatal check): from the next unused
    // number up to FAccountIdHandle::HandleMask + 1, which leaves no id to hand
    // out.
    void SetNextAccountNumberForTests(uint32 Number);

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
    // An account name as the settings spell it: names compare with case, as
    // logins do.
    struct FAccountName
    {
        FString Text;

        friend bool operator==(const FAccountName& A, const FAccountName& B)
        {
            return A.Text.Equals(B.Text, ECase::Sensitive);
        }
        friend uint32 GetTypeHash(const FAccountName& Name)
        {
            const size_t Hash =
                std::hash<std::wstring_view>{}(std::wstring_view(*Name.Text, Name.Text.Len()));
            return static_cast<uint32>(Hash ^ (static_cast<uint64>(Hash) >> 32));
        }
    };

    struct FKnownAccount
    {
        FString Token;
        QZ::Online::FAccountIdHandle AccountId;
    };

    // The id of the account called Name: the one it was given before, else the
    // next unused number; invalid when no number is left.
    QZ::Online::FAccountIdHandle GetOrAssignAccountId(const FAccountName& Name);
    // The known account these credentials name, or null.
    const FKnownAccount* FindKnownAccount(const QZ::Online::FAuthLogin::Params& Params) const;
    // The logged-in account with this id, or null.
    TSharedPtr<QZ::Online::FAccountInfo> FindLoggedIn(QZ::Online::FAccountIdHandle AccountId) const;

    // The accounts of the latest settings, by name.
    TMap<FAccountName, FKnownAccount> KnownAccounts;
    // Every id handed out, by account name; kept across reloads.
    TMap<FAccountName, QZ::Online::FAccountIdHandle> AccountIds;
    // Account numbers start at 1: a zero handle is the invalid id.
    uint32 NextAccountNumber = 1;
    // The logged-in accounts, by the platform user holding them.
    TMap<FPlatformUserId, TSharedRef<QZ::Online::FAccountInfo>> LoggedInAccounts;
};
} // namespace QzExample
