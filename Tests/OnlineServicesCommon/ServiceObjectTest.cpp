/*
 * Checks the service object through FTestServices: console lines routed by instance index,
 * component lookup by interface, lifecycle walks, and the reference count shared with its
 * components. Tests that need components add them in the callback given to Make, then call Init
 * before using them. Recording handlers and journaling widgets write into containers owned by the
 * test, which then compares order and text. The death tests at the end cover components whose
 * service object has no shared owner or has already been destroyed.
 */
#include "Online/OnlineServicesCommon.h"

#include "Online/AuthCommon.h"
#include "Online/Friends.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Support/LogCapture.h"
#include "Support/TestServices.h"
#include "TestComponents.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace QZ::Online;
using QzTest::FJournal;
using QzTest::FTestServices;
using QzTest::FWidgetComponent;

namespace
{
// Returns what Exec answers, which is whether this object handled the line; text it prints lands
// in Console.
bool RunLine(FTestServices& Services, const TCHAR* Line, QzTest::FConsoleCapture& Console)
{
    return Services.Exec(nullptr, Line, Console);
}

TEST(ServiceObjectTest, InstanceNumbersGrowAndListPrintsEachObject)
{
    auto First = FTestServices::Make(TEXT("A"));
    auto Second = FTestServices::Make(TEXT("B"));
    // Only the difference is checked, because other tests in the same process create service
    // objects too and move the starting number.
    EXPECT_EQ(Second->GetInstanceIndex(), First->GetInstanceIndex() + 1);

    QzTest::FConsoleCapture Console;
    // List prints but still answers false, so a caller that stops at the first true would go on to
    // the other objects. The second call is in lower case to show that the command words ignore
    // case.
    EXPECT_FALSE(RunLine(*First, TEXT("OnlineServices List"), Console));
    EXPECT_FALSE(RunLine(*Second, TEXT("onlineservices list"), Console));
    ASSERT_EQ(Console.Lines.size(), 2u);
    // With instance index 7, the expected line is "7: A".
    EXPECT_TRUE(
        Console.Lines[0].Equals(FString::Printf(TEXT("%u: A"), First->GetInstanceIndex()), ECase::Sensitive));
    EXPECT_TRUE(Console.Lines[1].Equals(FString::Printf(TEXT("%u: B"), Second->GetInstanceIndex()),
                                        ECase::Sensitive));
}

TEST(ServiceObjectTest, ConsoleRoutingTable)
{
    auto First = FTestServices::Make(TEXT("A"));
    auto Second = FTestServices::Make(TEXT("B"));
    std::vector<FString> Calls;
    // Both objects use the same handler name, so only the Index value can decide which handler
    // runs.
    First->RegisterExecHandler(TEXT("Auth"), MakeUnique<QzTest::FRecordingHandler>(TEXT("First"), &Calls));
    Second->RegisterExecHandler(TEXT("Auth"), MakeUnique<QzTest::FRecordingHandler>(TEXT("Second"), &Calls));

    struct FCase
    {
        const TCHAR* Line;
        bool bFirstHandles;
        bool bSecondHandles;
        const TCHAR* ExpectedCall; // null: no handler runs
    };
    // If First is 7 and Second is 8, the first row becomes "OnlineServices Index=8 Auth Login 0":
    // First answers false, and Second's handler receives just "Login 0". The 4000 row relies on
    // neither object having that index.
    const FCase Cases[] = {
        {TEXT("OnlineServices Index={B} Auth Login 0"), false, true, TEXT("Second Exec: Login 0")},
        {TEXT("OnlineServices Index={A} auth Logout"), true, false, TEXT("First Exec: Logout")},
        {TEXT("OnlineServices Index={A}"), false, false, nullptr},
        {TEXT("OnlineServices Index={A} Friends QueryFriends"), false, false, nullptr},
        {TEXT("OnlineServices Index=4000 Auth Login"), false, false, nullptr},
        {TEXT("Something Index={A} Auth Login"), false, false, nullptr},
        {TEXT("OnlineServices"), false, false, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        // {A} and {B} stand for the two objects' instance indices.
        FString Line(Case.Line);
        // The braces are escaped because a bare one starts a repeat count in this regex syntax.
        Line.GetStd() = std::regex_replace(Line.GetStd(), std::wregex(L"\\{A\\}"),
                                           std::to_wstring(First->GetInstanceIndex()));
        Line.GetStd() = std::regex_replace(Line.GetStd(), std::wregex(L"\\{B\\}"),
                                           std::to_wstring(Second->GetInstanceIndex()));
        SCOPED_TRACE(Line.ToUtf8());
        Calls.clear();
        QzTest::FConsoleCapture Console;
        // Both objects get the line even when the first has handled it, so a match on the wrong
        // index shows up as a second call.
        EXPECT_EQ(RunLine(*First, *Line, Console), Case.bFirstHandles);
        EXPECT_EQ(RunLine(*Second, *Line, Console), Case.bSecondHandles);
        // Lines that no handler takes are refused silently, without a console message.
        EXPECT_TRUE(Console.Lines.empty());
        if (Case.ExpectedCall)
        {
            // An assertion rather than an expectation, since the next line reads Calls[0].
            ASSERT_EQ(Calls.size(), 1u);
            EXPECT_TRUE(Calls[0].Equals(Case.ExpectedCall, ECase::Sensitive)) << Calls[0].ToUtf8();
        }
        else
        {
            EXPECT_TRUE(Calls.empty());
        }
    }
}

TEST(ServiceObjectTest, HandlerNamesIgnoreCaseAndReplace)
{
    auto Services = FTestServices::Make();
    std::vector<FString> Calls;
    Services->RegisterExecHandler(TEXT("Auth"), MakeUnique<QzTest::FRecordingHandler>(TEXT("Old"), &Calls));
    // Replaces the handler above although the case differs. Exactly one call, from "New", shows
    // that the old one was not kept beside it.
    Services->RegisterExecHandler(TEXT("AUTH"), MakeUnique<QzTest::FRecordingHandler>(TEXT("New"), &Calls));
    QzTest::FConsoleCapture Console;
    EXPECT_TRUE(RunLine(
        *Services, *FString::Printf(TEXT("OnlineServices Index=%u auth X"), Services->GetInstanceIndex()),
        Console));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_TRUE(Calls[0].Equals(TEXT("New Exec: X"), ECase::Sensitive));
}

TEST(ServiceObjectTest, LookupsFindTheFirstMatchingComponentAndShareTheCount)
{
    auto Services = FTestServices::Make(
        TEXT("Test"),
        [](FTestServices& S)
        {
            S.AddComponent<FWidgetComponent>(S, "First", nullptr, FString(TEXT("Widget")), 1);
            S.AddComponent<FWidgetComponent>(S, "Second", nullptr, FString(TEXT("Widget2")), 2);
        });
    Services->Init();

    QzTest::IWidget* Widget = Services->Get<QzTest::IWidget>();
    ASSERT_NE(Widget, nullptr);
    // Both widgets implement IWidget; the answer 1 rather than 2 shows that the one registered
    // first wins.
    EXPECT_EQ(Widget->Answer(), 1);
    EXPECT_EQ(Services->Get<QzTest::IGadget>(), nullptr);
    // A component class finds its own component, and nothing of another class.
    EXPECT_EQ(static_cast<QzTest::IWidget*>(Services->Get<FWidgetComponent>()), Widget);
    EXPECT_EQ(Services->Get<QzTest::FGadgetComponent>(), nullptr);

    // The default lookups find nothing here, but still share the count.
    const int32 CountBefore = Services.GetSharedReferenceCount();
    // Auth holds a null pointer yet shares ownership of the service object, so IsValid is false
    // while the count rises by one. It must stay in scope until the count is read.
    TSharedPtr<IAuth> Auth = Services->GetAuthInterface();
    EXPECT_FALSE(Auth.IsValid());
    EXPECT_EQ(Services.GetSharedReferenceCount(), CountBefore + 1);
}

TEST(ServiceObjectTest, HoldersCompareTypeNamesByTextCaseIncluded)
{
    auto Services = FTestServices::Make();
    // The holder takes ownership of a component that is never added to the service object, so the
    // name comparison is tested without the registry.
    const TOnlineComponentHolder<FWidgetComponent> Widget(
        MakeUnique<FWidgetComponent>(*Services, "W", nullptr));
    const TOnlineComponentHolder<FAuthCommon> Auth(MakeUnique<FAuthCommon>(*Services));
    // Copies with equal text at a different address; a comparison of pointers alone would fail on
    // them. They must outlive Cases, which keeps their c_str pointers.
    const std::wstring WidgetElsewhere(QzTest::IWidget::TypeName);
    const std::wstring AuthElsewhere(IAuth::TypeName);
    struct FCase
    {
        const char* Name;
        // A reference, so each row uses one of the two holders above without copying it.
        const IOnlineComponentHolder& Holder;
        const TCHAR* TypeName;
        bool bImplements;
    };
    // The prefix and longer rows catch a comparison that stops at the shorter text. TypeName + 1
    // points inside the right text but lacks its first character, so it must not match. Null
    // answers false, just as an empty name does.
    const FCase Cases[] = {
        {"the interface's own text", Widget, QzTest::IWidget::TypeName, true},
        {"the same text at another address", Widget, WidgetElsewhere.c_str(), true},
        {"other case", Widget, TEXT("class qztest::iwidget"), false},
        {"a prefix", Widget, TEXT("class QzTest::IWidge"), false},
        {"longer", Widget, TEXT("class QzTest::IWidgets"), false},
        {"another interface", Widget, QzTest::IGadget::TypeName, false},
        {"a module interface", Widget, IAuth::TypeName, false},
        {"empty", Widget, TEXT(""), false},
        {"null", Widget, nullptr, false},
        {"module interface, its own text", Auth, IAuth::TypeName, true},
        {"module interface, its text elsewhere", Auth, AuthElsewhere.c_str(), true},
        {"module interface, another module interface", Auth, IFriends::TypeName, false},
        {"module interface, inside its own text", Auth, IAuth::TypeName + 1, false},
        {"module interface, a test interface", Auth, QzTest::IWidget::TypeName, false},
        {"module interface, null", Auth, nullptr, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Case.Holder.ImplementsInterface(Case.TypeName), Case.bImplements);
    }
}

TEST(ServiceObjectTest, WithoutComponentsEveryLookupIsEmptyAndTickStillAnswersTrue)
{
    auto Services = FTestServices::Make();
    // With an empty registry each getter below returns an invalid pointer instead of stopping the
    // program.
    Services->Init();
    EXPECT_FALSE(Services->GetAuthInterface().IsValid());
    EXPECT_FALSE(Services->GetConnectivityInterface().IsValid());
    EXPECT_FALSE(Services->GetExternalUIInterface().IsValid());
    EXPECT_FALSE(Services->GetFriendsInterface().IsValid());
    EXPECT_FALSE(Services->GetLobbiesInterface().IsValid());
    EXPECT_FALSE(Services->GetPresenceInterface().IsValid());
    EXPECT_FALSE(Services->GetPrivilegesInterface().IsValid());
    EXPECT_TRUE(Services->Tick(0.1f));
}

TEST(ServiceObjectTest, LifecycleWalksInRegistrationOrder)
{
    // Declared before Services so that it outlives the widgets that hold its address.
    FJournal Journal;
    auto Services =
        FTestServices::Make(TEXT("Test"),
                            [&Journal](FTestServices& S)
                            {
                                S.AddComponent<FWidgetComponent>(S, "A", &Journal, FString(TEXT("A")));
                                S.AddComponent<FWidgetComponent>(S, "B", &Journal, FString(TEXT("B")));
                            });
    Services->Init();
    Services->Tick(0.5f);
    Services->LoadConfig();
    Services->Destroy();
    // Each walk reaches A and then B before the next walk begins. Init makes two walks and Destroy
    // two; Tick comes before LoadConfig only because the test calls them in that order.
    const FJournal Expected = {"A.Initialize",  "B.Initialize",  "A.PostInitialize", "B.PostInitialize",
                               "A.Tick",        "B.Tick",        "A.LoadConfig",     "B.LoadConfig",
                               "A.PreShutdown", "B.PreShutdown", "A.Shutdown",       "B.Shutdown"};
    EXPECT_EQ(Journal, Expected);
}

TEST(ServiceObjectTest, ComponentPointerKeepsTheServiceObjectAlive)
{
    TSharedPtr<QzTest::IWidget> Widget;
    TWeakPtr<FTestServices> WeakServices;
    {
        auto Services = FTestServices::Make(TEXT("Test"), [](FTestServices& S)
                                            { S.AddComponent<FWidgetComponent>(S, "A", nullptr); });
        Services->Init();
        WeakServices = Services;
        // Get returns the interface, so the cast goes back to the component class to reach
        // AsShared. When this scope ends, Widget is the only strong reference left to the service
        // object.
        Widget = TSharedPtr<QzTest::IWidget>(
            static_cast<FWidgetComponent*>(Services->Get<QzTest::IWidget>())->AsShared());
    }
    EXPECT_TRUE(WeakServices.IsValid());
    // No answer was passed on registration, so 42 is the widget's default.
    EXPECT_EQ(Widget->Answer(), 42);
    // Dropping the last pointer to the component releases the service object as well.
    Widget.Reset();
    EXPECT_FALSE(WeakServices.IsValid());
}

TEST(ServiceObjectTest, ResolvedConnectStringIsNotImplemented)
{
    auto Services = FTestServices::Make();
    const TOnlineResult<FGetResolvedConnectString> Result = Services->GetResolvedConnectString({});
    ASSERT_TRUE(Result.IsError());
    EXPECT_EQ(Result.GetErrorValue().GetErrorCode(), Errors::ErrorCode::NotImplemented);
}

TEST(ServiceObjectDeathTest, ComponentOfAnUnownedServiceObjectStops)
{
    // Services is a local variable that no shared pointer owns, so constructing a component on it
    // already stops. The block runs in a child process, which leaves the test itself running.
    EXPECT_DEATH(
        {
            FTestServices Services;
            FWidgetComponent Widget(Services, "A", nullptr);
        },
        "Fatal check failed: Self != nullptr");
}

TEST(ServiceObjectDeathTest, ComponentWhoseServiceObjectIsGoneStops)
{
    // Construction succeeds here because a shared pointer owns the service object at that time.
    // Widget's unique pointer does not keep that object alive, so the later AsShared stops. The
    // parentheses are escaped because the expected message is a regular expression.
    EXPECT_DEATH(
        {
            TUniquePtr<FWidgetComponent> Widget;
            {
                auto Services = FTestServices::Make();
                Widget = MakeUnique<FWidgetComponent>(*Services, "A", nullptr);
            }
            Widget->AsShared();
        },
        "Fatal check failed: SharedThis.Get\\(\\) == this");
}
} // namespace
