/*
 * Gives the authentication component its base behaviour. Asynchronous calls turn their parameters
 * into an operation that fails as not implemented, while the lookups answer with a result object
 * on the spot. The login status event does work: its storage is made with the component and the
 * accessor exposes it to listeners. Command registration then hands the calls to the exec handler.
 */
#include "Online/AuthCommon.h"

#include "NotImplementedAnswers.h"
#include "Online/OnlineExecHandler.h"
#include "Online/OnlineServicesCommon.h"

#include <utility>

namespace QZ::Online
{
FAuthCommon::FAuthCommon(FOnlineServicesCommon& InServices)
    : TOnlineComponent(TEXT("Auth"), InServices),
      OnLoginStatusChangedEvent(MakeOnlineEventStorage<void(const FLoginStatusChanged&)>())
{
}

TOnlineAsyncOpHandle<FAuthLogin> FAuthCommon::Login(FAuthLogin::Params&& Params)
{
    return Private::FailNotImplemented<FAuthLogin>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FAuthLogout> FAuthCommon::Logout(FAuthLogout::Params&& Params)
{
    return Private::FailNotImplemented<FAuthLogout>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FAuthGenerateAuthToken>
FAuthCommon::GenerateAuthToken(FAuthGenerateAuthToken::Params&& Params)
{
    return Private::FailNotImplemented<FAuthGenerateAuthToken>(*this, std::move(Params));
}

// The caller has the answer on return, with no operation to wait for. The parameters stay unnamed
// because nothing reads them.
TOnlineResult<FAuthGetAuthToken> FAuthCommon::GetAuthToken(FAuthGetAuthToken::Params&& /*Params*/)
{
    return Private::NotImplementedResult<FAuthGetAuthToken>();
}

TOnlineAsyncOpHandle<FAuthGenerateAuthCode>
FAuthCommon::GenerateAuthCode(FAuthGenerateAuthCode::Params&& Params)
{
    return Private::FailNotImplemented<FAuthGenerateAuthCode>(*this, std::move(Params));
}

TOnlineResult<FAuthGetAccountByPlatformUserId>
FAuthCommon::GetAccountByPlatformUserId(FAuthGetAccountByPlatformUserId::Params&& /*Params*/)
{
    return Private::NotImplementedResult<FAuthGetAccountByPlatformUserId>();
}

TOnlineResult<FAuthGetAccountByAccountId>
FAuthCommon::GetAccountByAccountId(FAuthGetAccountByAccountId::Params&& /*Params*/)
{
    return Private::NotImplementedResult<FAuthGetAccountByAccountId>();
}

TOnlineEvent<void(const FLoginStatusChanged&)> FAuthCommon::OnLoginStatusChanged()
{
    return TOnlineEvent<void(const FLoginStatusChanged&)>(&OnLoginStatusChangedEvent);
}

void FAuthCommon::RegisterCommands()
{
    // These pointers name the interface's methods. A call through a pointer to a virtual method
    // runs the override of the object's real class, so a subclass that overrides a call need not
    // register it again.
    RegisterExecCommand(*this, &IAuth::Login);
    RegisterExecCommand(*this, &IAuth::Logout);
    RegisterExecCommand(*this, &IAuth::GenerateAuthToken);
    RegisterExecCommand(*this, &IAuth::GetAuthToken);
    RegisterExecCommand(*this, &IAuth::GenerateAuthCode);
    RegisterExecCommand(*this, &IAuth::GetAccountByPlatformUserId);
    RegisterExecCommand(*this, &IAuth::GetAccountByAccountId);
}
} // namespace QZ::Online
