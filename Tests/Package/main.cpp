// A back end in a tree of its own, built against the installed module: a
// service object with one component of its own (an authentication component
// that logs every platform user in) beside a default one, driven through its
// interfaces as a game would. Exits 0 when everything answers as expected.
#include "Core/Frame.h"
#include "Core/String.h"
#include "Online/AuthCommon.h"
#include "Online/FriendsCommon.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineServicesCommon.h"

#include <cstdio>

using namespace QZ::Online;

namespace
{
// Inherits the base constructors and overrides Login alone, so the other authentication calls keep
// the base class's behaviour.
class FConsumerAuth : public FAuthCommon
{
public:
    using FAuthCommon::FAuthCommon;

    TOnlineAsyncOpHandle<FAuthLogin> Login(FAuthLogin::Params&& Params) override
    {
        // Params is moved into the operation here, so the platform user has to be read back from
        // the operation's shared state.
        TSharedRef<TOnlineAsyncOp<FAuthLogin>> Op = GetOp<FAuthLogin>(std::move(Params));
        const FPlatformUserId PlatformUserId = Op->SharedState->Params.PlatformUserId;
        TSharedRef<FAccountInfo> Account = MakeShared<FAccountInfo>();
        Account->PlatformUserId = PlatformUserId;
        // The offset of one gives internal id 0 the account handle 1, which main later expects to
        // print as "Custom:1".
        Account->UserId = FAccountIdHandle(EOnlineServices::Custom, 1 + PlatformUserId.GetInternalId());
        Account->LoginStatus = ELoginStatus::LoggedIn;
        Op->SetResult(FAuthLogin::Result{Account});
        // Broadcast inside the call, before the handle is returned: a listener hears of this login
        // only if it subscribed before calling Login.
        OnLoginStatusChangedEvent->Broadcast(
            FLoginStatusChanged{Account->UserId, ELoginStatus::LoggedOut, ELoginStatus::LoggedIn});
        return Op->GetHandle();
    }
};

class FConsumerServices : public FOnlineServicesCommon
{
public:
    FConsumerServices() : FOnlineServicesCommon(FString(TEXT("Consumer"))) {}

    EOnlineServices GetServicesKind() const override { return EOnlineServices::Custom; }

    // Friends is registered as the default component, so its queries are expected to end in the
    // "not implemented" error.
    void RegisterComponents() override
    {
        RegisterComponent<FConsumerAuth>(*this);
        RegisterComponent<FFriendsCommon>(*this);
    }
};

int Fail(const char* What)
{
    std::fprintf(stderr, "package consumer: %s\n", What);
    return 1;
}
} // namespace

int main()
{
    TSharedRef<FConsumerServices> Services = MakeShared<FConsumerServices>();
    Services->Init();

    TSharedPtr<IAuth> Auth = Services->GetAuthInterface();
    if (!Auth)
    {
        return Fail("no authentication component");
    }
    int32 StatusChanges = 0;
    // The callback counts through a reference to a local, and it is added before Login so that the
    // broadcast made during the call is counted.
    FOnlineEventSubscription Subscription =
        Auth->OnLoginStatusChanged().Add([&StatusChanges](const FLoginStatusChanged&) { ++StatusChanges; });

    FString LoggedIn;
    FAuthLogin::Params Params;
    Params.PlatformUserId = FGenericPlatformMisc::GetPlatformUserForUserIndex(0);
    Auth->Login(std::move(Params))
        .OnComplete(
            [&LoggedIn](const TOnlineResult<FAuthLogin>& Result)
            {
                // On an error LoggedIn stays empty, so the later comparison catches both a failed
                // login and a callback that did not run.
                if (const FAuthLogin::Result* Ok = Result.TryGetOkValue())
                {
                    LoggedIn = ToLogString(Ok->AccountInfo->UserId);
                }
            });

    // Turns true only if the callback runs with exactly the "not implemented" error; a success or
    // another error leaves it false.
    bool bFriendsAnswered = false;
    FQueryFriends::Params FriendsParams;
    Services->GetFriendsInterface()
        ->QueryFriends(std::move(FriendsParams))
        .OnComplete(
            [&bFriendsAnswered](const TOnlineResult<FQueryFriends>& Result)
            { bFriendsAnswered = Result.IsError() && Result.GetErrorValue() == Errors::NotImplemented(); });

    // One frame of a sixtieth of a second is run before the results are read, so both callbacks
    // must have fired by its end.
    RunCoreFrame(1.0f / 60.0f);
    // The subscription and the interface pointer are let go before the services are destroyed. The
    // checks below need only locals.
    Subscription.Unbind();
    Auth.Reset();
    Services->Destroy();

    if (!LoggedIn.Equals(TEXT("Custom:1"), ECase::Sensitive))
    {
        return Fail("login gave no account");
    }
    if (StatusChanges != 1)
    {
        return Fail("the login status event did not arrive once");
    }
    if (!bFriendsAnswered)
    {
        return Fail("the default friends component did not answer \"not implemented\"");
    }
    std::printf("package consumer: %s logged in\n", LoggedIn.ToUtf8().c_str());
    return 0;
}
