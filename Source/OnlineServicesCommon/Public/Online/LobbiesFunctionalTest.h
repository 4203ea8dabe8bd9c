// The lobby functional scenario: a live check of a back end's authentication
// and lobby components, started by the lobby component's "FunctionalTest"
// command (FLobbiesCommon::FunctionalTest).
//
// RunLobbyFunctionalTest builds one FFunctionalTestLobbies operation whose chain
// of steps logs every platform user 0 to 3 out, logs two test accounts in, then
// drives three lobbies through the lobby interface of the same service object
// (create, change attributes, invite, join, search, leave) and, after each lobby
// call, checks the lobby events that call raised. It queues the operation on the
// service object's parallel queue and returns a handle at once; the scenario
// runs from the service object's later ticks, and the handle's OnComplete gets
// the empty result when every check passed, or the first error:
//
//   a login, a logout or a lobby call fails      Errors::RequestFailure, inner =
//                                                the secondary error (logins and
//                                                logouts report RequestFailure)
//   the invitation does not come in time         Errors::Canceled, inner
//                                                Errors::NotImplemented
//   a check of the events or records fails       Errors::Canceled
//
// Progress and failure lines go to LogTemp at Log: for every secondary call a
// start line, then a capture, completion or failure line.
//
// The test accounts come from the settings "TestAccount1Type", "TestAccount1Id",
// "TestAccount1Token" and the same three for account 2, read along the lobby
// component's sections of the operation "FunctionalTest" (with overrides).
// They are secrets: they travel only into the login requests and are never
// written to the log, and a printed config shows "<redacted>" in their place.
//
// Ownership: the operation owns its steps and its data store; the store holds
// the event capture (subscribed to the lobby events for as long as the
// operation lives) and the steps' intermediate results. The parallel queue
// keeps the operation until the service object is destroyed.
//
// Threads: everything runs on the game thread. The back end must complete its
// operations and raise its lobby events there (the awaits unbind their
// subscriptions where the events arrive).
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Future.h"
#include "Core/Platform.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Core/Ticker.h"
#include "Online/Auth.h"
#include "Online/LobbiesFunctionalTestRecords.h"
#include "Online/LobbyEvents.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineError.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineLogString.h"
#include "Online/OnlineMeta.h"
#include "Online/OnlineResult.h"

#include <tuple>
#include <utility>

namespace QZ::Online
{
class FLobbiesCommon;

// The scenario's settings. Only the six strings are read from settings; a
// missing key leaves its string empty, and the login is still attempted.
struct FLobbiesFunctionalTestConfig
{
    FString TestAccount1Type;
    FString TestAccount1Id;
    FString TestAccount1Token;
    FString TestAccount2Type;
    FString TestAccount2Id;
    FString TestAccount2Token;
    // How long the second user waits for the invitation to the second lobby.
    float InvitationTimeoutSeconds = 10.0f;
    // How long the scenario waits after creating the third lobby before it
    // searches for it, so that a service can index it.
    float FindLobbiesDelaySeconds = 5.0f;
};

// Every credential of the config prints as "<redacted>".
template <>
struct TOnlineCredentialFields<FLobbiesFunctionalTestConfig>
{
    static constexpr std::tuple Members{
        &FLobbiesFunctionalTestConfig::TestAccount1Type,  &FLobbiesFunctionalTestConfig::TestAccount1Id,
        &FLobbiesFunctionalTestConfig::TestAccount1Token, &FLobbiesFunctionalTestConfig::TestAccount2Type,
        &FLobbiesFunctionalTestConfig::TestAccount2Id,    &FLobbiesFunctionalTestConfig::TestAccount2Token};
};

// Builds and queues the scenario against Auth and Lobbies, whose events are
// Events (the component's own). Returns the handle of the queued operation,
// which has not started yet.
TOnlineAsyncOpHandle<FFunctionalTestLobbies> RunLobbyFunctionalTest(IAuth& Auth, FLobbiesCommon& Lobbies,
                                                                    FLobbyEvents& Events);

namespace Private
{
// The login of one test account: the request and what a successful login gives.
struct FFunctionalTestLoginUser
{
    static constexpr const TCHAR* Name = TEXT("FunctionalTestLoginUser");

    struct Params
    {
        // Not owned; may be null (the login then fails with MissingInterface).
        IAuth* Auth = nullptr;
        FPlatformUserId PlatformUserId;
        FString CredentialsType;
        FString CredentialsId;
        FString CredentialsToken;
    };
    struct Result
    {
        // The logged-in account; later steps act as its UserId.
        TSharedRef<FAccountInfo> AccountInfo;
    };
};
} // namespace Private

namespace LobbiesFunctionalTest
{
// The success value of a secondary call that returns nothing.
struct FEmptyValue
{
};

using FLoginResult = TResult<Private::FFunctionalTestLoginUser::Result, FOnlineError>;
using FLogoutResult = TResult<FEmptyValue, FOnlineError>;
using FInvitationResult = TResult<FLobbyIdHandle, FOnlineError>;

// What the preparation of the third lobby hands to the search: the creation
// second written as the lobby's "LobbyCreateTime" attribute.
struct FSearchParams
{
    int64 LobbyCreateTime = 0;
};

// Logs the request's account in through Request.Auth as its platform user.
// Fulfilled at once with Errors::MissingInterface() when Auth is null;
// otherwise when the login completes, with the account or, whatever the login
// error was, Errors::RequestFailure() (the service's error is not passed on).
TAsyncFuture<FLoginResult> FunctionalTestLoginUser(Private::FFunctionalTestLoginUser::Params&& Request);

// Logs platform users 0, 1, 2 and 3 out; Errors::RequestFailure() when any of
// the four logouts failed.
TAsyncFuture<FLogoutResult> FunctionalTestLogoutAllUsers(IAuth* Auth);

// Logs PlatformUserId out when it is logged in. A user without an account
// (lookup error equal to Errors::Unknown()) counts as logged out. Errors:
// Errors::MissingInterface() without Auth; Errors::Unknown wrapping any other
// lookup error; Errors::InvalidUser() for an account that is not logged in;
// Errors::RequestFailure() when the logout fails.
TAsyncFuture<FLogoutResult> FunctionalTestLogoutUser(IAuth* Auth, FPlatformUserId PlatformUserId);

// A future of the values of Futures, in the order they complete. Ready at once
// for an empty array. The continuations share the collected array without a
// lock: the futures must not complete on several threads at once.
template <typename T>
TAsyncFuture<TArray<T>> JoinFutures(TArray<TAsyncFuture<T>>&& Futures);

// The state of one invitation await, shared by its event handler and its
// timeout ticker. Destroying it unbinds a subscription still bound.
struct FAwaitInvitationState
{
    TAsyncPromise<FInvitationResult> Promise;
    FOnlineEventSubscription Subscription;
    FTickerHandle TickerHandle;
    bool bCompleted = false;
};

// Waits for the invitation-added event raised through Events for AccountId to
// LobbyId. Events for another account or another lobby are ignored and the
// await keeps listening. The matching event completes the future with LobbyId
// at the core ticker's next tick (never inside the event's broadcast); when
// TimeoutSeconds pass first, it completes with Errors::NotImplemented() and
// later events change nothing. Either way the subscription is unbound by then.
// Events must outlive the await, or the await ends by its timeout.
TAsyncFuture<FInvitationResult> AwaitInvitation(FLobbyEvents& Events, FAccountIdHandle AccountId,
                                                FLobbyIdHandle LobbyId, float TimeoutSeconds);

// A future fulfilled once Seconds have passed on the core ticker; 0 completes
// at its next tick, never at once. A sleep cannot be cancelled.
TAsyncFuture<void> AwaitSleepFor(double Seconds);

template <typename T>
TAsyncFuture<TArray<T>> JoinFutures(TArray<TAsyncFuture<T>>&& Futures)
{
    if (Futures.IsEmpty())
    {
        return MakeFulfilledFuture(TArray<T>());
    }

    struct FJoinState
    {
        TArray<TAsyncFuture<T>> Futures;
        TArray<T> Values;
        TAsyncPromise<TArray<T>> Promise;
    };
    const TSharedRef<FJoinState> State = MakeShared<FJoinState>();
    State->Futures = std::move(Futures);
    TAsyncFuture<TArray<T>> Joined = State->Promise.TakeFuture();
    const int32 NumFutures = State->Futures.Num();
    for (TAsyncFuture<T>& Future : State->Futures)
    {
        // A future that is already fulfilled runs its continuation here.
        Future.Then(
            [State, NumFutures](T&& Value)
            {
                State->Values.Add(std::move(Value));
                if (State->Values.Num() == NumFutures)
                {
                    State->Promise.Fulfil(std::move(State->Values));
                }
            });
    }
    return Joined;
}
} // namespace LobbiesFunctionalTest
} // namespace QZ::Online

QZ_ONLINE_FIELDS(QZ::Online::FLobbiesFunctionalTestConfig, TestAccount1Type, TestAccount1Id,
                 TestAccount1Token, TestAccount2Type, TestAccount2Id, TestAccount2Token);
