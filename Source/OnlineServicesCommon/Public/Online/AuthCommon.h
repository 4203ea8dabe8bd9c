// FAuthCommon: the default authentication component, addressed as "Auth".
//
// Back ends derive their authentication component from it and override what
// their service supports. On its own it logs nobody in: every asynchronous
// operation returns a handle whose operation has already failed with
// Errors::NotImplemented (so a callback given to it runs at once), and every
// synchronous one answers with that error at once, creating no operation.
//
// It owns the storage of the login-status event. Nothing here raises it; a
// derived back end broadcasts OnLoginStatusChangedEvent, which reaches every
// handler added through any call of OnLoginStatusChanged (all calls refer to
// the same storage).
//
// Console commands, in registration order, each running the IAuth operation
// (so a derived back end's override runs): "Login", "Logout",
// "GenerateAuthToken", "GetAuthToken", "GenerateAuthCode",
// "GetAccountByPlatformUserId", "GetAccountByAccountId".
//
// Construct it with the service object, which must already be owned by a shared
// reference, from the service object's RegisterComponents. Game thread only.
#pragma once

#include "Online/Auth.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineEvent.h"

namespace QZ::Online
{
class FOnlineServicesCommon;

class FAuthCommon : public TOnlineComponent<IAuth>
{
public:
    explicit FAuthCommon(FOnlineServicesCommon& InServices);

    // IAuth
    TOnlineAsyncOpHandle<FAuthLogin> Login(FAuthLogin::Params&& Params) override;
    TOnlineAsyncOpHandle<FAuthLogout> Logout(FAuthLogout::Params&& Params) override;
    TOnlineAsyncOpHandle<FAuthGenerateAuthToken>
    GenerateAuthToken(FAuthGenerateAuthToken::Params&& Params) override;
    TOnlineResult<FAuthGetAuthToken> GetAuthToken(FAuthGetAuthToken::Params&& Params) override;
    TOnlineAsyncOpHandle<FAuthGenerateAuthCode>
    GenerateAuthCode(FAuthGenerateAuthCode::Params&& Params) override;
    TOnlineResult<FAuthGetAccountByPlatformUserId>
    GetAccountByPlatformUserId(FAuthGetAccountByPlatformUserId::Params&& Params) override;
    TOnlineResult<FAuthGetAccountByAccountId>
    GetAccountByAccountId(FAuthGetAccountByAccountId::Params&& Params) override;
    TOnlineEvent<void(const FLoginStatusChanged&)> OnLoginStatusChanged() override;

    // TOnlineComponent
    void RegisterCommands() override;

protected:
    TSharedRef<TOnlineEventStorage<void(const FLoginStatusChanged&)>> OnLoginStatusChangedEvent;
};
} // namespace QZ::Online
