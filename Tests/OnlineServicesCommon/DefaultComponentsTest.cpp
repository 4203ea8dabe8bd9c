// What the six default components answer when called directly, their names
// and lookup, and the event storages they keep for derived back ends.
#include "Online/AuthCommon.h"
#include "Online/ConnectivityCommon.h"
#include "Online/ExternalUICommon.h"
#include "Online/FriendsCommon.h"
#include "Online/PresenceCommon.h"
#include "Online/PrivilegesCommon.h"

#include "Online/OnlineErrorDefinitions.h"
#include "Support/DefaultComponents.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace QZ::Online;

// Raises the login-status event and changes the connection status as a back end would.
class FRaisingAuth : public FAuthCommon
{
public:
    using FAuthCommon::FAuthCommon;
    // The handlers added through OnLoginStatusChanged() sit in the storage the base class keeps.
    // Broadcasting on it from a derived class therefore reaches them without further wiring.
    void Raise(const FLoginStatusChanged& Change) { OnLoginStatusChangedEvent->Broadcast(Change); }
};

class FSwitchingConnectivity : public FConnectivityCommon
{
public:
    using FConnectivityCommon::FConnectivityCommon;
    // Writes the inherited field that the base's GetConnectionStatus answers from, so the next
    // query reports the new status. Nothing is broadcast here.
    void Disconnect() { ConnectionStatus = EOnlineServicesConnectionStatus::NotConnected; }
};

class DefaultComponentsTest : public ::testing::Test
{
protected:
    // Each test gets its own service object. The six defaults are added in the callback given to
    // Make, and the tests fetch interfaces only after Init has returned.
    void SetUp() override
    {
        Services = QzTest::FTestServices::Make(TEXT("Test"), [](QzTest::FTestServices& S)
                                               { QzTest::AddDefaultComponents(S); });
        Services->Init();
    }
    void TearDown() override { Services->Destroy(); }

    TSharedPtr<QzTest::FTestServices> Services;
};

// The state right after the call and the result its callback got.
struct FAnswer
{
    // Starts at a value other than the Complete the tests expect, so an answer that was not filled
    // in cannot pass.
    EAsyncOpState State = EAsyncOpState::Created;
    // Counts calls instead of noting that one came, so a callback run twice would show as 2.
    int Calls = 0;
    std::string Result;
};

// Flattens a result to one comparable string. An error becomes its log text and success becomes
// "ok" without the value, so an operation that unexpectedly succeeded fails a comparison with
// NotImplemented and shows "ok" in the failure message.
template <typename Op>
std::string Describe(const TOnlineResult<Op>& Result)
{
    return Result.IsError() ? Result.GetErrorValue().ToLogString(true).ToUtf8() : "ok";
}

// Records what a caller sees at the moment an operation returns. The state is read first, then the
// callback is attached, and the answer is returned as a copy. A callback arriving later would
// still update the shared record but not that copy, so Calls == 1 in the returned answer means the
// callback ran inside OnComplete.
template <typename Op>
FAnswer Observe(TOnlineAsyncOpHandle<Op> Handle)
{
    // Shared with the lambda because a pending operation may run the callback after this function
    // has returned. A local captured by reference would be gone by then.
    auto Answer = std::make_shared<FAnswer>();
    // Must come before OnComplete, so that the state is the one the operation returned with and
    // not one reached while the callback was being attached.
    Answer->State = Handle.GetState();
    Handle.OnComplete(
        [Answer](const TOnlineResult<Op>& Result)
        {
            ++Answer->Calls;
            Answer->Result = Describe(Result);
        });
    return *Answer;
}

// The complete log text, code and message together, so a change to either one fails the
// comparisons below.
const std::string NotImplemented = "Error [0x100000010000000E]: not_implemented";

// Every operation gets value-initialised Params. The defaults are expected to fail without needing
// a valid account or any other input.
TEST_F(DefaultComponentsTest, AsynchronousOperationsHaveFailedBeforeTheyReturn)
{
    IAuth& Auth = *Services->GetAuthInterface();
    IExternalUI& ExternalUI = *Services->GetExternalUIInterface();
    IFriends& Friends = *Services->GetFriendsInterface();
    IPresence& Presence = *Services->GetPresenceInterface();
    IPrivileges& Privileges = *Services->GetPrivilegesInterface();

    struct FCase
    {
        const char* Operation;
        // Each lambda calls Observe with a different operation type but returns the same FAnswer.
        // That is what lets unrelated operations share one table.
        std::function<FAnswer()> Call;
    };
    const FCase Cases[] = {
        {"Login",
         [&]
         {
             return Observe(Auth.Login({}));
         }},
        {"Logout",
         [&]
         {
             return Observe(Auth.Logout({}));
         }},
        {"GenerateAuthToken",
         [&]
         {
             return Observe(Auth.GenerateAuthToken({}));
         }},
        {"GenerateAuthCode",
         [&]
         {
             return Observe(Auth.GenerateAuthCode({}));
         }},
        {"ShowLoginUI (no command)",
         [&]
         {
             return Observe(ExternalUI.ShowLoginUI({}));
         }},
        {"ShowFriendsUI",
         [&]
         {
             return Observe(ExternalUI.ShowFriendsUI({}));
         }},
        {"QueryFriends",
         [&]
         {
             return Observe(Friends.QueryFriends({}));
         }},
        {"AddFriend (no command)",
         [&]
         {
             return Observe(Friends.AddFriend({}));
         }},
        {"QueryPresence",
         [&]
         {
             return Observe(Presence.QueryPresence({}));
         }},
        {"UpdatePresence",
         [&]
         {
             return Observe(Presence.UpdatePresence({}));
         }},
        {"QueryUserPrivilege",
         [&]
         {
             return Observe(Privileges.QueryUserPrivilege({}));
         }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Operation);
        // The operation starts here and not while the table is built, so a failure inside it is
        // reported under this case's trace name.
        const FAnswer Answer = Case.Call();
        // Together the three checks say that the handle was already complete on return, that a
        // callback attached afterwards still ran, once, and that it received the error.
        EXPECT_EQ(Answer.State, EAsyncOpState::Complete);
        EXPECT_EQ(Answer.Calls, 1);
        EXPECT_EQ(Answer.Result, NotImplemented);
    }
}

TEST_F(DefaultComponentsTest, SynchronousOperationsAnswerAtOnce)
{
    IAuth& Auth = *Services->GetAuthInterface();
    // These calls return the result itself instead of a handle, so Describe is applied directly
    // and there is no state or callback to observe.
    EXPECT_EQ(Describe(Auth.GetAuthToken({})), NotImplemented);
    EXPECT_EQ(Describe(Auth.GetAccountByPlatformUserId({FPlatformUserId::CreateFromInternalId(0)})),
              NotImplemented);
    EXPECT_EQ(Describe(Auth.GetAccountByAccountId({})), NotImplemented);
    EXPECT_EQ(Describe(Services->GetFriendsInterface()->GetFriends({})), NotImplemented);
    EXPECT_EQ(Describe(Services->GetPresenceInterface()->GetPresence({})), NotImplemented);

    // Connectivity is the one default here that succeeds. It reports Connected for both names, so
    // the answer does not depend on which of them is asked for.
    for (const TCHAR* ServiceName : {TEXT(""), TEXT("Other")})
    {
        const TOnlineResult<FGetConnectionStatus> Status =
            Services->GetConnectivityInterface()->GetConnectionStatus({FString(ServiceName)});
        // An ASSERT, because the next line reads the success value and must not run on an error
        // result.
        ASSERT_TRUE(Status.IsOk());
        EXPECT_EQ(Status.GetOkValue().Status, EOnlineServicesConnectionStatus::Connected);
    }
}

// Identical Params must not make the second call share the first one's operation. Both handles are
// held at once, so differing state addresses prove two separate states.
TEST_F(DefaultComponentsTest, TwoLoginsAreTwoOperations)
{
    IAuth& Auth = *Services->GetAuthInterface();
    const TOnlineAsyncOpHandle<FAuthLogin> First = Auth.Login({});
    const TOnlineAsyncOpHandle<FAuthLogin> Second = Auth.Login({});
    EXPECT_NE(First.GetHandleState().Get(), Second.GetHandleState().Get());
    // The handle is passed by value, so observing it works on a copy. Both operations finished
    // before either callback was attached, and each still delivers its own result.
    EXPECT_EQ(Observe(First).Result, NotImplemented);
    EXPECT_EQ(Observe(Second).Result, NotImplemented);
}

TEST_F(DefaultComponentsTest, ComponentsAnswerToTheirInterfacesUnderTheirNames)
{
    struct FCase
    {
        const char* Name;
        // Points at the string inside the component, which stays valid because the services live
        // until TearDown.
        const FString* ConfigName;
    };
    // The casts are checks too: a reference dynamic_cast throws std::bad_cast if the interface is
    // served by something other than the expected common class. Note that the privileges component
    // is named "Permission", unlike its class and interface.
    const FCase Cases[] = {
        {"Auth", &dynamic_cast<FAuthCommon&>(*Services->GetAuthInterface()).GetConfigName()},
        {"Connectivity",
         &dynamic_cast<FConnectivityCommon&>(*Services->GetConnectivityInterface()).GetConfigName()},
        {"ExternalUI",
         &dynamic_cast<FExternalUICommon&>(*Services->GetExternalUIInterface()).GetConfigName()},
        {"Friends", &dynamic_cast<FFriendsCommon&>(*Services->GetFriendsInterface()).GetConfigName()},
        {"Presence", &dynamic_cast<FPresenceCommon&>(*Services->GetPresenceInterface()).GetConfigName()},
        {"Permission",
         &dynamic_cast<FPrivilegesCommon&>(*Services->GetPrivilegesInterface()).GetConfigName()},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Case.ConfigName->ToUtf8(), Case.Name);
    }
    // The last section is the most specific one. It joins the service name "Test", the component
    // name "Permission" and the operation name, so renaming the component would move its
    // configuration.
    const TArray<FString> Sections = dynamic_cast<FPrivilegesCommon&>(*Services->GetPrivilegesInterface())
                                         .GetConfigSectionHeiarchy(TEXT("QueryUserPrivilege"));
    EXPECT_EQ(Sections.Last().ToUtf8(), "OnlineServices.Test.Permission.QueryUserPrivilege");
}

TEST(DefaultComponentEventsTest, DerivedBackEndsRaiseEventsAndChangeTheStatus)
{
    // Filled in by the callback below, so they can be used only after it has run. The test stops
    // using them before Destroy.
    FRaisingAuth* Auth = nullptr;
    FSwitchingConnectivity* Connectivity = nullptr;
    auto Services = QzTest::FTestServices::Make(TEXT("Test"),
                                                [&](QzTest::FTestServices& S)
                                                {
                                                    Auth = &S.AddComponent<FRaisingAuth>(S);
                                                    Connectivity = &S.AddComponent<FSwitchingConnectivity>(S);
                                                });
    Services->Init();

    // Declared before the subscriptions because their handlers write to it by reference. Locals
    // are destroyed in reverse order, so it outlives both.
    std::vector<std::string> Seen;
    FOnlineEventSubscription First = Auth->OnLoginStatusChanged().Add(
        [&Seen](const FLoginStatusChanged& Change)
        { Seen.push_back("first " + ToLogString(Change.LocalUserId).ToUtf8()); });
    FOnlineEventSubscription Second = Auth->OnLoginStatusChanged().Add(
        [&Seen](const FLoginStatusChanged& Change)
        { Seen.push_back("second " + ToLogString(Change.LocalUserId).ToUtf8()); });

    // The defaults raise nothing themselves.
    Observe(Auth->Login({}));
    Observe(Auth->Logout({}));
    EXPECT_TRUE(Seen.empty());

    Auth->Raise(FLoginStatusChanged{FAccountIdHandle(EOnlineServices::Null, 3), ELoginStatus::LoggedOut,
                                    ELoginStatus::LoggedIn});
    // The order is part of the check: the handler added last runs first. Null:3 is the text form
    // of the account handle passed to Raise.
    EXPECT_EQ(Seen, (std::vector<std::string>{"second Null:3", "first Null:3"}));

    Connectivity->Disconnect();
    const TOnlineResult<FGetConnectionStatus> Status = Connectivity->GetConnectionStatus({});
    ASSERT_TRUE(Status.IsOk());
    EXPECT_EQ(Status.GetOkValue().Status, EOnlineServicesConnectionStatus::NotConnected);
    Services->Destroy();
}
} // namespace
