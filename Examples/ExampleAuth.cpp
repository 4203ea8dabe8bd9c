#include "ExampleAuth.h"

#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineMeta.h"
#include "Online/OnlineServicesLog.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace QzExample
{
using namespace QZ::Online;

// The component's settings record: a field table names the keys.
struct FExampleAuthConfig
{
    TArray<FString> AccountIds;
    TArray<FString> AccountTokens;
};
} // namespace QzExample

QZ_ONLINE_FIELDS(QzExample::FExampleAuthConfig, AccountIds, AccountTokens);

namespace QzExample
{
FExampleAuth::FExampleAuth(FOnlineServicesCommon& InServices) : FAuthCommon(InServices)
{
}

void FExampleAuth::LoadConfig()
{
    FExampleAuthConfig Config;
    Services.LoadConfig(Config, GetConfigSectionHeiarchy());

    KnownAccounts.Reset();
    int32 NumAccounts = Config.AccountIds.Num();
    if (Config.AccountTokens.Num() != NumAccounts)
    {
        QZ_LOG(LogOnlineServices, Warning,
               TEXT("[FExampleAuth::LoadConfig] %d account ids but %d account tokens; accounts without both "
                    "are ignored"),
               Config.AccountIds.Num(), Config.AccountTokens.Num());
        NumAccounts = std::min(NumAccounts, Config.AccountTokens.Num());
    }
    for (int32 Index = 0; Index < NumAccounts; ++Index)
    {
        FAccountName Name{Config.AccountIds[Index]};
        if (KnownAccounts.Contains(Name))
        {
            QZ_LOG(LogOnlineServices, Warning,
                   TEXT("[FExampleAuth::LoadConfig] Account '%s' is listed more than once; its first entry "
                        "counts"),
                   *Name.Text);
            continue;
        }
        const FAccountIdHandle AccountId = GetOrAssignAccountId(Name);
        if (!AccountId.IsValid())
        {
            QZ_LOG(LogOnlineServices, Warning,
                   TEXT("[FExampleAuth::LoadConfig] No account id is left for account '%s'; it is ignored"),
                   *Name.Text);
            continue;
        }
        KnownAccounts.Add(std::move(Name), FKnownAccount{std::move(Config.AccountTokens[Index]), AccountId});
    }
}

void FExampleAuth::SetNextAccountNumberForTests(uint32 Number)
{
    QZ_CHECK(Number >= NextAccountNumber && Number <= FAccountIdHandle::HandleMask + 1);
    NextAccountNumber = Number;
}

FAccountIdHandle FExampleAuth::GetOrAssignAccountId(const FAccountName& Name)
{
    if (const FAccountIdHandle* Known = AccountIds.Find(Name))
    {
        return *Known;
    }
    if (NextAccountNumber > FAccountIdHandle::HandleMask)
    {
        return FAccountIdHandle();
    }
    const FAccountIdHandle AccountId(Services.GetServicesKind(), NextAccountNumber++);
    AccountIds.Add(Name, AccountId);
    return AccountId;
}

const FExampleAuth::FKnownAccount* FExampleAuth::FindKnownAccount(const FAuthLogin::Params& Params) const
{
    const FString* Token = std::get_if<FString>(&Params.CredentialsToken);
    if (!Token)
    {
        return nullptr;
    }
    const FKnownAccount* Known = KnownAccounts.Find(FAccountName{Params.CredentialsId});
    return Known && Known->Token.Equals(*Token, ECase::Sensitive) ? Known : nullptr;
}

TSharedPtr<FAccountInfo> FExampleAuth::FindLoggedIn(FAccountIdHandle AccountId) const
{
    for (const auto& Pair : LoggedInAccounts)
    {
        if (Pair.Value->UserId == AccountId)
        {
            return Pair.Value;
        }
    }
    return nullptr;
}

TOnlineAsyncOpHandle<FAuthLogin> FExampleAuth::Login(FAuthLogin::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FAuthLogin>> Op = GetOp<FAuthLogin>(std::move(Params));

    // The steps run later, from the queue. They may hold `this`: queued
    // operations run only from the service object's queues, which go before
    // its components.
    Op->Then(
          // Step 1: check the request. The caller's Params live in the
          // operation's shared state. A back end of a remote service would send
          // the request here and return a TAsyncFuture of the reply.
          [this](TOnlineAsyncOp<FAuthLogin>& Operation) -> FAccountIdHandle
          {
              const FAuthLogin::Params& Request = Operation.SharedState->Params;
              const FKnownAccount* Known = FindKnownAccount(Request);
              if (!Known || !Request.PlatformUserId.IsValid() ||
                  LoggedInAccounts.Contains(Request.PlatformUserId) || FindLoggedIn(Known->AccountId))
              {
                  // Completing the operation ends the chain: step 2 never runs.
                  Operation.SetError(Errors::InvalidUser());
                  return FAccountIdHandle();
              }
              return Known->AccountId;
          },
          EOnlineAsyncExecutionPolicy::GameThread)
        .Then(
            // Step 2: sign the platform user in with the account step 1 found.
            [this](TOnlineAsyncOp<FAuthLogin>& Operation, FAccountIdHandle& AccountId)
            {
                const TSharedRef<FAccountInfo> Account = MakeShared<FAccountInfo>();
                Account->PlatformUserId = Operation.SharedState->Params.PlatformUserId;
                Account->UserId = AccountId;
                Account->LoginStatus = ELoginStatus::LoggedIn;
                LoggedInAccounts.Add(Account->PlatformUserId, Account);

                OnLoginStatusChangedEvent->Broadcast(
                    FLoginStatusChanged{AccountId, ELoginStatus::LoggedOut, ELoginStatus::LoggedIn});
                Operation.SetResult(FAuthLogin::Result{Account});
            },
            EOnlineAsyncExecutionPolicy::GameThread);

    // The component's serial queue hands one login at a time to the service
    // object's parallel queue, which starts it at its tick.
    Op->Enqueue(GetSerialQueue());
    return Op->GetHandle();
}

TOnlineAsyncOpHandle<FAuthLogout> FExampleAuth::Logout(FAuthLogout::Params&& Params)
{
    TSharedRef<TOnlineAsyncOp<FAuthLogout>> Op = GetOp<FAuthLogout>(std::move(Params));
    const TSharedPtr<FAccountInfo> Account = FindLoggedIn(Op->SharedState->Params.LocalUserId);
    if (!Account)
    {
        Op->SetError(Errors::InvalidUser());
        return Op->GetHandle();
    }

    Account->LoginStatus = ELoginStatus::LoggedOut;
    LoggedInAccounts.Remove(Account->PlatformUserId);
    OnLoginStatusChangedEvent->Broadcast(
        FLoginStatusChanged{Account->UserId, ELoginStatus::LoggedIn, ELoginStatus::LoggedOut});
    Op->SetResult(FAuthLogout::Result{});
    return Op->GetHandle();
}

TOnlineResult<FAuthGetAccountByPlatformUserId>
FExampleAuth::GetAccountByPlatformUserId(FAuthGetAccountByPlatformUserId::Params&& Params)
{
    if (const TSharedRef<FAccountInfo>* Account = LoggedInAccounts.Find(Params.PlatformUserId))
    {
        return FAuthGetAccountByPlatformUserId::Result{*Account};
    }
    // No account: exactly Errors::Unknown(), which the lobby scenario's logout
    // takes for "logged out" (any other error fails the scenario).
    return Errors::Unknown();
}

TOnlineResult<FAuthGetAccountByAccountId>
FExampleAuth::GetAccountByAccountId(FAuthGetAccountByAccountId::Params&& Params)
{
    if (const TSharedPtr<FAccountInfo> Account = FindLoggedIn(Params.LocalUserId))
    {
        return FAuthGetAccountByAccountId::Result{Account.ToSharedRef()};
    }
    return Errors::Unknown();
}
} // namespace QzExample
