// The secondary calls and awaits of the lobby scenario: logging the test
// accounts in, logging platform users out, waiting for an invitation and
// sleeping on the core ticker.
#include "Online/LobbiesFunctionalTest.h"

#include "Online/OnlineErrorDefinitions.h"

#include <utility>
#include <variant>

namespace QZ::Online::LobbiesFunctionalTest
{
namespace
{
// The user indexes whose platform users are logged out before the logins.
constexpr int32 NumLoggedOutUserIndexes = 4;
} // namespace

// A missing auth interface yields an already completed error future, so callers handle that case
// like any other failed login. When the login itself fails, its specific error is replaced by a
// general request failure.
TAsyncFuture<FLoginResult> FunctionalTestLoginUser(Private::FFunctionalTestLoginUser::Params&& Request)
{
    if (!Request.Auth)
    {
        return MakeFulfilledFuture(FLoginResult(Errors::MissingInterface()));
    }

    FAuthLogin::Params Login;
    Login.PlatformUserId = Request.PlatformUserId;
    Login.CredentialsType = std::move(Request.CredentialsType);
    Login.CredentialsId = std::move(Request.CredentialsId);
    // The token is stored explicitly as the string alternative of the credential variant.
    Login.CredentialsToken =
        FCredentialVariant(std::in_place_type<FString>, std::move(Request.CredentialsToken));

    TAsyncPromise<FLoginResult> Promise;
    // The future must be taken before the promise is moved into the completion handler, after
    // which the local promise can no longer be used.
    TAsyncFuture<FLoginResult> LoggedIn = Promise.TakeFuture();
    Request.Auth->Login(std::move(Login))
        .OnComplete(
            [Promise = std::move(Promise)](const TOnlineResult<FAuthLogin>& Result) mutable
            {
                if (const FAuthLogin::Result* Ok = Result.TryGetOkValue())
                {
                    Promise.Fulfil(FLoginResult(Private::FFunctionalTestLoginUser::Result{Ok->AccountInfo}));
                }
                else
                {
                    Promise.Fulfil(FLoginResult(Errors::RequestFailure()));
                }
            });
    return LoggedIn;
}

// Starts the logouts for user indexes 0 to 3 without waiting between them, then joins the results.
// One failure makes the whole result a request failure, but the other logouts are still attempted.
// With a null Auth the individual logouts fail, so this fails too.
TAsyncFuture<FLogoutResult> FunctionalTestLogoutAllUsers(IAuth* Auth)
{
    TArray<TAsyncFuture<FLogoutResult>> Logouts;
    for (int32 UserIndex = 0; UserIndex < NumLoggedOutUserIndexes; ++UserIndex)
    {
        Logouts.Add(
            FunctionalTestLogoutUser(Auth, FGenericPlatformMisc::GetPlatformUserForUserIndex(UserIndex)));
    }
    return JoinFutures(std::move(Logouts))
        .Then(
            [](TArray<FLogoutResult>&& Results)
            {
                for (const FLogoutResult& Result : Results)
                {
                    if (Result.IsError())
                    {
                        return FLogoutResult(Errors::RequestFailure());
                    }
                }
                return FLogoutResult(FEmptyValue());
            });
}

// Looks up the account first, because the logout request needs an account id rather than a
// platform user. A user with no account counts as success, which lets the logout of all users pass
// over unused indexes, while an account already marked as logged out gives an invalid-user error.
TAsyncFuture<FLogoutResult> FunctionalTestLogoutUser(IAuth* Auth, FPlatformUserId PlatformUserId)
{
    if (!Auth)
    {
        return MakeFulfilledFuture(FLogoutResult(Errors::MissingInterface()));
    }

    FAuthGetAccountByPlatformUserId::Params Lookup;
    Lookup.PlatformUserId = PlatformUserId;
    // The lookup returns its result directly, so the early exits below complete without waiting.
    const TOnlineResult<FAuthGetAccountByPlatformUserId> Account =
        Auth->GetAccountByPlatformUserId(std::move(Lookup));
    if (const FOnlineError* Error = Account.TryGetErrorValue())
    {
        if (*Error == Errors::Unknown())
        {
            // No account for this user: nothing to log out.
            return MakeFulfilledFuture(FLogoutResult(FEmptyValue()));
        }
        return MakeFulfilledFuture(FLogoutResult(Errors::Unknown(*Error)));
    }

    // This reference reaches through Account, which stays in scope until the function returns; the
    // id is stored in the request before then.
    const FAccountInfo& AccountInfo = *Account.GetOkValue().AccountInfo;
    if (AccountInfo.LoginStatus == ELoginStatus::LoggedOut)
    {
        return MakeFulfilledFuture(FLogoutResult(Errors::InvalidUser()));
    }

    FAuthLogout::Params Logout;
    Logout.LocalUserId = AccountInfo.UserId;
    TAsyncPromise<FLogoutResult> Promise;
    TAsyncFuture<FLogoutResult> LoggedOut = Promise.TakeFuture();
    Auth->Logout(std::move(Logout))
        .OnComplete(
            [Promise = std::move(Promise)](const TOnlineResult<FAuthLogout>& Result) mutable {
                Promise.Fulfil(Result.IsOk() ? FLogoutResult(FEmptyValue())
                                             : FLogoutResult(Errors::RequestFailure()));
            });
    return LoggedOut;
}

namespace
{
void HandleInvitationAdded(const TSharedRef<FAwaitInvitationState>& State, FAccountIdHandle AccountId,
                           FLobbyIdHandle LobbyId, const FLobbyInvitationAdded& Event)
{
    // The account and the lobby must both match, since the event also fires for other local
    // accounts and other lobbies. The completed flag rejects a second matching event while the
    // result is waiting for the next tick.
    if (State->bCompleted || Event.LocalAccountId != AccountId || Event.Lobby->LobbyId != LobbyId)
    {
        // Not the invitation awaited: keep listening.
        return;
    }
    FTSTicker::GetCoreTicker().RemoveTicker(State->TickerHandle);
    // Set now rather than when the promise is fulfilled, so that neither the timeout nor another
    // event can complete the promise a second time in between.
    State->bCompleted = true;
    // Completes outside the broadcast, which may still be walking its handlers.
    AwaitSleepFor(0.0).Then([State, LobbyId]() { State->Promise.Fulfil(FInvitationResult(LobbyId)); });
    // State is a reference to the handler's own capture, so it is not used after the handler is
    // unbound. The deferred completion holds its own copy.
    State->Subscription.Unbind();
}
} // namespace

// Completes with the lobby id when a matching invitation arrives, or with an error after
// TimeoutSeconds, whichever comes first. Only events raised after this call are seen, so start
// waiting before the invitation is sent.
TAsyncFuture<FInvitationResult> AwaitInvitation(FLobbyEvents& Events, FAccountIdHandle AccountId,
                                                FLobbyIdHandle LobbyId, float TimeoutSeconds)
{
    const TSharedRef<FAwaitInvitationState> State = MakeShared<FAwaitInvitationState>();
    TAsyncFuture<FInvitationResult> Invited = State->Promise.TakeFuture();

    // The event handler and the ticker both capture State, which keeps the promise alive after
    // this function has returned.
    State->Subscription = TOnlineEvent<void(const FLobbyInvitationAdded&)>(&Events.OnLobbyInvitationAdded)
                              .Add([State, AccountId, LobbyId](const FLobbyInvitationAdded& Event)
                                   { HandleInvitationAdded(State, AccountId, LobbyId, Event); });

    State->TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
        TEXT("LobbiesFunctionalTest::AwaitInvitation"), TimeoutSeconds,
        [State](float /*DeltaTime*/)
        {
            // The flag settles the race with an invitation: if one has already been accepted, the
            // timeout leaves the promise alone.
            if (!State->bCompleted)
            {
                State->bCompleted = true;
                State->Subscription.Unbind();
                State->Promise.Fulfil(FInvitationResult(Errors::NotImplemented()));
                FTSTicker::GetCoreTicker().RemoveTicker(State->TickerHandle);
            }
            // Returning false stops the ticker from repeating, so the timeout fires once.
            return false;
        });
    return Invited;
}

// Completes from the core ticker and blocks no thread, so the ticker must keep running for the
// future to finish. A delay of zero still waits for a tick, which is what AwaitInvitation relies
// on to leave the broadcast first.
TAsyncFuture<void> AwaitSleepFor(double Seconds)
{
    TAsyncPromise<void> Promise;
    TAsyncFuture<void> Slept = Promise.TakeFuture();
    FTSTicker::GetCoreTicker().AddTicker(TEXT("LobbiesFunctionalTest::AwaitSleepFor"),
                                         static_cast<float>(Seconds),
                                         [Promise = std::move(Promise)](float /*DeltaTime*/) mutable
                                         {
                                             Promise.Fulfil();
                                             // One run is enough: the promise has been fulfilled
                                             // and must not be fulfilled again on a later tick.
                                             return false;
                                         });
    return Slept;
}
} // namespace QZ::Online::LobbiesFunctionalTest
