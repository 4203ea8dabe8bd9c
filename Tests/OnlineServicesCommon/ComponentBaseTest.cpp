/*
 * Exercises the base class of online components through a small service object: console command
 * routing, shared ownership and the names of config sections. A test makes the services with a
 * callback that adds the components, and calls Init before it uses them. Console tests send a full
 * command line through Exec, then compare what the recording handlers wrote to a call list and
 * what reached the console capture. Section tests ask a component directly, or create an operation
 * with GetOp and watch which sections it requests. The call lists are reached through plain
 * pointers, so they must stay alive while commands run.
 */
#include "Online/OnlineComponent.h"

#include "Online/Auth.h"
#include "Support/LogCapture.h"
#include "Support/TestServices.h"
#include "TestComponents.h"

#include <gtest/gtest.h>

using namespace QZ::Online;
using QzTest::FRecordingHandler;
using QzTest::FTestServices;
using QzTest::FWidgetComponent;

namespace
{
// A widget that registers the commands the test gives it.
class FCommandWidget : public FWidgetComponent
{
public:
    // InCalls is not owned. The config name, "Widget" by default, is also the word that addresses
    // the component on the console line; the "W" passed to the base is not.
    FCommandWidget(FOnlineServicesCommon& InServices, std::vector<const TCHAR*> InCommands,
                   std::vector<FString>* InCalls, const FString& InConfigName = FString(TEXT("Widget")))
        : FWidgetComponent(InServices, "W", nullptr, InConfigName), Commands(std::move(InCommands)),
          Calls(InCalls)
    {
    }
    // Reads Commands, which is filled only after the base constructor has finished. Registration
    // therefore has to come after construction; a virtual call from the base constructor would not
    // reach this override.
    void RegisterCommands() override
    {
        for (const TCHAR* Command : Commands)
        {
            // The component takes ownership of the handler. Each handler carries its command's
            // name as a label, so entries in the common list show which one ran.
            RegisterExecHandler(Command, MakeUnique<FRecordingHandler>(FString(Command), Calls));
        }
    }

private:
    std::vector<const TCHAR*> Commands;
    std::vector<FString>* Calls;
};

struct FWidgetFixture
{
    explicit FWidgetFixture(std::vector<const TCHAR*> Commands)
    {
        // The callback stores the widget's address in this fixture through the captured this, so
        // the fixture must stay where it was built. Widget is a plain pointer, usable only as long
        // as Services lives.
        Services = FTestServices::Make(TEXT("Test"), [this, Commands](FTestServices& S)
                                       { Widget = &S.AddComponent<FCommandWidget>(S, Commands, &Calls); });
        Services->Init();
    }
    // Runs "OnlineServices Index=<this object's index> <Rest>".
    bool Run(const TCHAR* Rest)
    {
        const FString Line =
            FString::Printf(TEXT("OnlineServices Index=%u %s"), Services->GetInstanceIndex(), Rest);
        // Text printed by a command goes to Console and executed commands go to Calls, which lets
        // a test tell HELP output from a real call.
        return Services->Exec(nullptr, *Line, Console);
    }

    TSharedPtr<FTestServices> Services;
    FCommandWidget* Widget = nullptr;
    std::vector<FString> Calls;
    QzTest::FConsoleCapture Console;
};

TEST(ComponentBaseTest, CommandRoutingTable)
{
    struct FCase
    {
        const TCHAR* Name;
        std::vector<const TCHAR*> Commands;
        const TCHAR* Line;
        // True only when a handler was executed. HELP prints its lines and still counts as not
        // handled.
        bool bHandled;
        // Entries are the handler's label, "Exec:" and the rest of the line. "Widget lOGIN 1"
        // reaches the handler registered as Login with "1" left over and gives "Login Exec: 1";
        // without arguments the entry ends at the colon.
        std::vector<const TCHAR*> ExpectedCalls;
        std::vector<const TCHAR*> ExpectedConsole;
    };
    const FCase Cases[] = {
        {TEXT("command in another case"),
         {TEXT("Login")},
         TEXT("Widget lOGIN 1"),
         true,
         {TEXT("Login Exec: 1")},
         {}},
        {TEXT("HELP in mixed case"),
         {TEXT("Login"), TEXT("Logout")},
         TEXT("Widget hElP"),
         false,
         {},
         {TEXT("Login help"), TEXT("Logout help")}},
        {TEXT("a command named HELP wins"),
         {TEXT("HELP")},
         TEXT("Widget help me"),
         true,
         {TEXT("HELP Exec: me")},
         {}},
        {TEXT("no commands: HELP prints nothing"), {}, TEXT("Widget HELP"), false, {}, {}},
        {TEXT("unknown command"), {TEXT("Login")}, TEXT("Widget Nope"), false, {}, {}},
        {TEXT("empty rest of line"), {TEXT("Login")}, TEXT("Widget"), false, {}, {}},
        {TEXT("component name in another case"),
         {TEXT("Login")},
         TEXT("WIDGET Login"),
         true,
         {TEXT("Login Exec:")},
         {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Name).ToUtf8());
        FWidgetFixture Fixture(Case.Commands);
        EXPECT_EQ(Fixture.Run(Case.Line), Case.bHandled);
        // The sizes are asserted first, since the loop indexes both lists by the expected count.
        ASSERT_EQ(Fixture.Calls.size(), Case.ExpectedCalls.size());
        for (size_t Index = 0; Index < Case.ExpectedCalls.size(); ++Index)
        {
            // Compared with case, so the entry must show the spelling used at registration even
            // when the line was typed in another one.
            EXPECT_TRUE(Fixture.Calls[Index].Equals(Case.ExpectedCalls[Index], ECase::Sensitive))
                << Fixture.Calls[Index].ToUtf8();
        }
        ASSERT_EQ(Fixture.Console.Lines.size(), Case.ExpectedConsole.size());
        for (size_t Index = 0; Index < Case.ExpectedConsole.size(); ++Index)
        {
            EXPECT_TRUE(Fixture.Console.Lines[Index].Equals(Case.ExpectedConsole[Index], ECase::Sensitive));
        }
    }
}

TEST(ComponentBaseTest, ReRegisteringACommandKeepsOnlyTheSecondAtTheFirstsPlace)
{
    FWidgetFixture Fixture({TEXT("A"), TEXT("B")});
    // A second list, apart from the fixture's, shows whether the old or the new handler ran.
    std::vector<FString> Calls;
    // "a" and "A" are the same command, so this replaces the first handler instead of adding a
    // third. It keeps the old position: HELP prints "A2 help" before "B help".
    Fixture.Widget->RegisterExecHandler(TEXT("a"), MakeUnique<FRecordingHandler>(TEXT("A2"), &Calls));
    EXPECT_FALSE(Fixture.Run(TEXT("Widget HELP")));
    ASSERT_EQ(Fixture.Console.Lines.size(), 2u);
    EXPECT_TRUE(Fixture.Console.Lines[0].Equals(TEXT("A2 help"), ECase::Sensitive));
    EXPECT_TRUE(Fixture.Console.Lines[1].Equals(TEXT("B help"), ECase::Sensitive));
    EXPECT_TRUE(Fixture.Run(TEXT("Widget A")));
    EXPECT_EQ(Calls.size(), 1u);
    // The replaced handler would have written to this list, so it must be empty after "Widget A".
    EXPECT_TRUE(Fixture.Calls.empty());
}

TEST(ComponentBaseTest, SecondComponentWithTheSameNameTakesTheConsoleName)
{
    std::vector<FString> Calls;
    auto Services = FTestServices::Make(
        TEXT("Test"),
        [&Calls](FTestServices& S)
        {
            // Both components use the default config name and so compete for the console word
            // "Widget". Their commands differ, which shows which of the two is reached.
            S.AddComponent<FCommandWidget>(S, std::vector<const TCHAR*>{TEXT("First")}, &Calls);
            S.AddComponent<FCommandWidget>(S, std::vector<const TCHAR*>{TEXT("Second")}, &Calls);
        });
    Services->Init();
    QzTest::FConsoleCapture Console;
    const uint32 Index = Services->GetInstanceIndex();
    // The first component is no longer asked, not even for a command that the second one does not
    // know.
    EXPECT_FALSE(Services->Exec(
        nullptr, *FString::Printf(TEXT("OnlineServices Index=%u Widget First"), Index), Console));
    EXPECT_TRUE(Services->Exec(
        nullptr, *FString::Printf(TEXT("OnlineServices Index=%u Widget Second"), Index), Console));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_TRUE(Calls[0].Equals(TEXT("Second Exec:"), ECase::Sensitive));
}

TEST(ComponentBaseTest, AsSharedSharesTheServiceObjectsCount)
{
    FWidgetFixture Fixture({});
    // Taken before AsShared, so the test needs only the difference and not the absolute number of
    // owners.
    const int32 Before = Fixture.Services.GetSharedReferenceCount();
    {
        // The pointer leads to the widget but counts on the service object, so holding it keeps
        // the whole service object alive. The block ends that hold before the last check.
        TSharedRef<QzTest::IWidget> Shared = Fixture.Widget->AsShared();
        EXPECT_EQ(Shared.Get(), static_cast<QzTest::IWidget*>(Fixture.Widget));
        EXPECT_EQ(Fixture.Services.GetSharedReferenceCount(), Before + 1);
    }
    EXPECT_EQ(Fixture.Services.GetSharedReferenceCount(), Before);
}

TEST(ComponentBaseTest, SectionHierarchiesTable)
{
    struct FCase
    {
        const TCHAR* ServiceName;
        const TCHAR* ComponentName;
        const TCHAR* OperationName;
        // Sections run from general to specific, each extending the one before by a dot and a
        // name. An empty operation name adds no fourth section, while an empty service name still
        // adds its dot, giving "OnlineServices." and "OnlineServices..Auth".
        std::vector<const TCHAR*> Expected;
    };
    const FCase Cases[] = {
        {TEXT("S"),
         TEXT("Lobbies"),
         TEXT("CreateLobby"),
         {TEXT("OnlineServices"), TEXT("OnlineServices.S"), TEXT("OnlineServices.S.Lobbies"),
          TEXT("OnlineServices.S.Lobbies.CreateLobby")}},
        {TEXT("S"),
         TEXT("Lobbies"),
         TEXT(""),
         {TEXT("OnlineServices"), TEXT("OnlineServices.S"), TEXT("OnlineServices.S.Lobbies")}},
        {TEXT(""),
         TEXT("Auth"),
         TEXT(""),
         {TEXT("OnlineServices"), TEXT("OnlineServices."), TEXT("OnlineServices..Auth")}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.OperationName).ToUtf8());
        FWidgetComponent* Widget = nullptr;
        auto Services = FTestServices::Make(
            Case.ServiceName, [&](FTestServices& S)
            { Widget = &S.AddComponent<FWidgetComponent>(S, "W", nullptr, FString(Case.ComponentName)); });
        Services->Init();
        const TArray<FString> Sections = Widget->GetConfigSectionHeiarchy(Case.OperationName);
        ASSERT_EQ(Sections.Num(), static_cast<int32>(Case.Expected.size()));
        for (int32 Index = 0; Index < Sections.Num(); ++Index)
        {
            EXPECT_TRUE(Sections[Index].Equals(Case.Expected[static_cast<size_t>(Index)], ECase::Sensitive))
                << Sections[Index].ToUtf8();
        }
    }
}
// A widget that names its own sections and records every request for them.
class FOwnSectionsWidget : public FWidgetComponent
{
public:
    FOwnSectionsWidget(FOnlineServicesCommon& InServices, std::vector<FString>* InAsked)
        : FWidgetComponent(InServices, "W", nullptr), Asked(InAsked)
    {
    }
    // Extends the base list instead of replacing it: for "Op" the base gives four sections and
    // "Own" follows as the fifth. The qualified call is needed, as an unqualified one would call
    // this function again.
    TArray<FString> GetConfigSectionHeiarchy(const FString& OperationName) const override
    {
        Asked->push_back(OperationName);
        TArray<FString> Sections = FWidgetComponent::GetConfigSectionHeiarchy(OperationName);
        Sections.Add(TEXT("Own"));
        return Sections;
    }

private:
    std::vector<FString>* Asked;
};

// Overrides through its base class only.
class FOwnSectionsWidgetChild : public FOwnSectionsWidget
{
public:
    using FOwnSectionsWidget::FOwnSectionsWidget;
};

TEST(ComponentBaseTest, CreationAsksAnOverrideForTheOperationsSections)
{
    enum class EMade
    {
        Registered,
        RegisteredAsChild,
        Unregistered,
    };
    struct FCase
    {
        const char* Name;
        EMade Made;
    };
    const FCase Cases[] = {
        {"registered class overrides", EMade::Registered},
        {"registered class inherits an override", EMade::RegisteredAsChild},
        {"made outside the registry", EMade::Unregistered},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::vector<FString> Asked;
        FOwnSectionsWidget* Widget = nullptr;
        TUniquePtr<FOwnSectionsWidget> Unregistered;
        auto Services = FTestServices::Make(TEXT("S"),
                                            [&](FTestServices& S)
                                            {
                                                if (Case.Made == EMade::Registered)
                                                {
                                                    Widget = &S.AddComponent<FOwnSectionsWidget>(S, &Asked);
                                                }
                                                else if (Case.Made == EMade::RegisteredAsChild)
                                                {
                                                    Widget =
                                                        &S.AddComponent<FOwnSectionsWidgetChild>(S, &Asked);
                                                }
                                            });
        Services->Init();
        if (Case.Made == EMade::Unregistered)
        {
            // Built directly on the services after Init, without AddComponent, so it was never
            // registered as a component. Its override must be asked all the same.
            Unregistered = MakeUnique<FOwnSectionsWidget>(*Services, &Asked);
            Widget = Unregistered.get();
        }

        FAuthLogout::Params Params;
        Params.LocalUserId = FAccountIdHandle(EOnlineServices::Null, 5);
        const TSharedRef<TOnlineAsyncOp<FAuthLogout>> Op = Widget->GetOp<FAuthLogout>(std::move(Params));
        // Creating the operation asks exactly once, with the operation's name. This is checked
        // before the direct call below, which adds another entry to Asked.
        ASSERT_EQ(Asked.size(), 1u);
        EXPECT_TRUE(Asked[0].Equals(TEXT("Logout"), ECase::Sensitive));
        // The parameters were moved into the operation, so the user id is read back from its data
        // under the field's name.
        EXPECT_EQ(*Op->Data.Get<FAccountIdHandle>(TEXT("LocalUserId")),
                  FAccountIdHandle(EOnlineServices::Null, 5));

        // Through the base class too, the override answers.
        const TOnlineComponent<QzTest::IWidget>& Base = *Widget;
        const TArray<FString> Sections = Base.GetConfigSectionHeiarchy(TEXT("Op"));
        ASSERT_EQ(Sections.Num(), 5);
        EXPECT_TRUE(Sections[3].Equals(TEXT("OnlineServices.S.Widget.Op"), ECase::Sensitive));
        EXPECT_TRUE(Sections[4].Equals(TEXT("Own"), ECase::Sensitive));
    }
}
} // namespace
