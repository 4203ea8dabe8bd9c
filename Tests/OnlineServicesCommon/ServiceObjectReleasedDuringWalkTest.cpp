// The service object released from inside one of its own walks: a component
// drops the last reference to it (or, when no shared reference owns it,
// deletes it) in one of the calls that Init, LoadConfig, Tick, a console line
// or Destroy makes.
//   - Owned by a shared reference, the object stays alive until the walk has
//     returned: every component the walk would reach is reached, the object
//     goes then, once, and a Tick whose components released it ticks no queue.
//   - Owned otherwise, the walk stops as the object goes and reaches nothing
//     further.
// A walk that touched the freed object fails here under the address sanitizer.
#include "Core/Exec.h"
#include "Core/Frame.h"
#include "Online/OnlineErrorDefinitions.h"
#include "OnlineServicesCommon/QueueTestSupport.h"
#include "OnlineServicesCommon/TestComponents.h"
#include "Support/LogCapture.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
using EStep = EComponentCall;

// Writes every call it gets to the journal as "<Tag>.<Call>", and
// "<Tag>.destroyed" as it goes. Given a Release, it calls it at ReleaseStep,
// after writing the line, and touches nothing of its own afterwards. It
// derives from no component base, so it needs no shared owner of the service
// object.
class FJournalingComponent final : public TCallReporter<FPlainGadgetComponent>
{
public:
    FJournalingComponent(FOnlineServicesCommon& InServices, std::string InTag, FJournal& InJournal,
                         EStep InReleaseStep = EStep::Initialize, std::function<void()> InRelease = {})
        : Services(InServices), Tag(std::move(InTag)), Journal(InJournal), ReleaseStep(InReleaseStep),
          Release(std::move(InRelease))
    {
    }
    ~FJournalingComponent() override { Journal.push_back(Tag + ".destroyed"); }

private:
    class FConsoleHandler final : public IOnlineExecHandler
    {
    public:
        explicit FConsoleHandler(FJournalingComponent& InComponent) : Component(InComponent) {}
        bool Exec(UWorld*, const TCHAR*, FOutputDevice&) override
        {
            Component.Reached(EStep::Console);
            return true;
        }
        bool Help(UWorld*, const TCHAR*, FOutputDevice&) override { return false; }

    private:
        FJournalingComponent& Component;
    };

    void Reached(EStep Step) override
    {
        if (Step == EStep::Initialize)
        {
            // The console line of the test reaches it under its tag.
            Services.RegisterExecHandler(FString::FromUtf8(Tag), MakeUnique<FConsoleHandler>(*this));
        }
        Journal.push_back(Tag + "." + ComponentCallName(Step));
        if (Release && Step == ReleaseStep)
        {
            const std::function<void()> ReleaseNow = std::move(Release);
            ReleaseNow();
        }
    }

    FOnlineServicesCommon& Services;
    std::string Tag;
    FJournal& Journal;
    EStep ReleaseStep;
    std::function<void()> Release;
};

// The object's calls, in order, each with the lines its walk writes when
// nothing is released.
struct FCall
{
    const char* Name;
    std::vector<EStep> Steps;
};
const FCall Life[] = {
    {"Init", {EStep::Initialize, EStep::PostInitialize}},
    {"LoadConfig", {EStep::LoadConfig}},
    {"frame", {EStep::Tick}},
    {"console line", {EStep::Console}},
    {"Destroy", {EStep::PreShutdown, EStep::Shutdown}},
};

const char* const Tags[] = {"A", "B", "C"};

// The journal expected when B releases the object at Step: up to the end of
// the call that walks Step when the walk keeps the object, up to B's own line
// otherwise; then the three components go, in registration order.
FJournal ExpectedJournal(EStep Step, bool bWalkKeepsObject)
{
    FJournal Expected;
    for (const FCall& Call : Life)
    {
        bool bReleasedInCall = false;
        for (const EStep CallStep : Call.Steps)
        {
            for (const char* Tag : Tags)
            {
                if (CallStep == EStep::Console && std::string(Tag) != "B")
                {
                    continue; // the console line names B only
                }
                Expected.push_back(std::string(Tag) + "." + ComponentCallName(CallStep));
                if (CallStep == Step && std::string(Tag) == "B" && !bWalkKeepsObject)
                {
                    for (const char* Gone : Tags)
                    {
                        Expected.push_back(std::string(Gone) + ".destroyed");
                    }
                    return Expected;
                }
            }
            bReleasedInCall = bReleasedInCall || CallStep == Step;
        }
        if (bReleasedInCall)
        {
            break;
        }
    }
    for (const char* Gone : Tags)
    {
        Expected.push_back(std::string(Gone) + ".destroyed");
    }
    return Expected;
}

// Whether the operation queued before Init has run when B releases at Step:
// only once the frame's queue part has run, which a release in Tick prevents.
bool OperationRunsBefore(EStep Step)
{
    return Step == EStep::Console || Step == EStep::PreShutdown || Step == EStep::Shutdown;
}

// Drives the object through Life while Exists() says it is there.
void RunLife(FTestServices& Services, const std::function<bool()>& Exists)
{
    Services.Init();
    if (!Exists())
    {
        return;
    }
    Services.LoadConfig();
    if (!Exists())
    {
        return;
    }
    RunCoreFrame(0.016f);
    if (!Exists())
    {
        return;
    }
    FConsoleCapture Console;
    const FString Line =
        FString::Printf(TEXT("OnlineServices Index=%u B Release"), Services.GetInstanceIndex());
    EXPECT_TRUE(FSelfRegisteringExec::StaticExec(nullptr, *Line, Console));
    if (!Exists())
    {
        return;
    }
    Services.Destroy();
}

FTestServices::FRegisterHook RegisterThree(FJournal& Journal, EStep Step, std::function<void()> Release)
{
    return [&Journal, Step, Release = std::move(Release)](FTestServices& S)
    {
        S.AddComponent<FJournalingComponent>(S, "A", Journal);
        S.AddComponent<FJournalingComponent>(S, "B", Journal, Step, Release);
        S.AddComponent<FJournalingComponent>(S, "C", Journal);
    };
}

void ExpectOperationOutcome(const FTracedOp& Operation, bool bRan)
{
    EXPECT_EQ(Operation.Callbacks, 1);
    EXPECT_EQ(Operation.StepRuns[0], bRan ? 1 : 0);
    EXPECT_EQ(Operation.CallbackError, bRan ? "ok" : "cancelled");
}

const EStep Steps[] = {EStep::Initialize, EStep::PostInitialize, EStep::LoadConfig, EStep::Tick,
                       EStep::Console,    EStep::PreShutdown,    EStep::Shutdown};

TEST(ServiceObjectReleasedDuringWalkTest, ASharedObjectStaysUntilTheWalkReturnsThenGoesOnce)
{
    for (const EStep Step : Steps)
    {
        SCOPED_TRACE(std::string("last reference dropped in B's ") + ComponentCallName(Step));
        FTraceBook Book;
        FJournal Journal;
        TSharedPtr<FTestServices> Services;
        Services = FTestServices::Make(TEXT("Test"),
                                       RegisterThree(Journal, Step, [&Services] { Services.Reset(); }));
        const TWeakPtr<FTestServices> Weak(Services);
        FTracedOp& Operation = Book.Add(*Services, "Op");
        Operation.Op->Enqueue(Services->GetParallelQueue());
        Operation.Op.Reset();

        RunLife(*Services, [&Weak] { return Weak.IsValid(); });

        EXPECT_FALSE(Weak.IsValid());
        EXPECT_EQ(Journal, ExpectedJournal(Step, true));
        ExpectOperationOutcome(Operation, OperationRunsBefore(Step));
        RunCoreFrame(0.016f);
    }
}

TEST(ServiceObjectReleasedDuringWalkTest, AnObjectWithoutSharedOwnerStopsItsWalkWhenDeleted)
{
    for (const EStep Step : Steps)
    {
        SCOPED_TRACE(std::string("deleted in B's ") + ComponentCallName(Step));
        FTraceBook Book;
        FJournal Journal;
        std::unique_ptr<FTestServices> Owner;
        Owner = std::make_unique<FTestServices>(TEXT("Test"),
                                                RegisterThree(Journal, Step, [&Owner] { Owner.reset(); }));
        FTracedOp& Operation = Book.Add(*Owner, "Op");
        Operation.Op->Enqueue(Owner->GetParallelQueue());
        Operation.Op.Reset();

        RunLife(*Owner, [&Owner] { return Owner != nullptr; });

        EXPECT_EQ(Owner, nullptr);
        EXPECT_EQ(Journal, ExpectedJournal(Step, false));
        ExpectOperationOutcome(Operation, OperationRunsBefore(Step));
        RunCoreFrame(0.016f);
    }
}

// A console command whose help text drops the last reference to the service
// object, registered before another command.
class FHelpHandler final : public IOnlineExecHandler
{
public:
    FHelpHandler(std::string InName, FJournal& InJournal, std::function<void()> InRelease = {})
        : Name(std::move(InName)), Journal(InJournal), Release(std::move(InRelease))
    {
    }
    bool Exec(UWorld*, const TCHAR*, FOutputDevice&) override { return false; }
    bool Help(UWorld*, const TCHAR*, FOutputDevice&) override
    {
        Journal.push_back(Name + ".Help");
        if (Release)
        {
            const std::function<void()> ReleaseNow = std::move(Release);
            ReleaseNow();
        }
        return true;
    }

private:
    std::string Name;
    FJournal& Journal;
    std::function<void()> Release;
};

class FCommandsComponent final : public TOnlineComponent<IGadget>
{
public:
    FCommandsComponent(FOnlineServicesCommon& InServices, FJournal& InJournal,
                       std::function<void()> InRelease)
        : TOnlineComponent(TEXT("Commands"), InServices), Journal(InJournal), Release(std::move(InRelease))
    {
    }
    ~FCommandsComponent() override { Journal.push_back("Commands.destroyed"); }

    void RegisterCommands() override
    {
        RegisterExecHandler(TEXT("First"), MakeUnique<FHelpHandler>("First", Journal, std::move(Release)));
        RegisterExecHandler(TEXT("Second"), MakeUnique<FHelpHandler>("Second", Journal));
    }

private:
    FJournal& Journal;
    std::function<void()> Release;
};

TEST(ServiceObjectReleasedDuringWalkTest, AComponentsHelpWalkKeepsTheServiceObjectUntilItReturns)
{
    FJournal Journal;
    TSharedPtr<FTestServices> Services;
    Services =
        FTestServices::Make(TEXT("Test"), [&](FTestServices& S)
                            { S.AddComponent<FCommandsComponent>(S, Journal, [&] { Services.Reset(); }); });
    Services->Init();
    const TWeakPtr<FTestServices> Weak(Services);
    FCommandsComponent* Component = Services->Get<FCommandsComponent>();
    ASSERT_NE(Component, nullptr);

    FConsoleCapture Console;
    EXPECT_FALSE(Component->Exec(nullptr, TEXT("HELP"), Console));

    EXPECT_FALSE(Weak.IsValid());
    EXPECT_EQ(Journal, (FJournal{"First.Help", "Second.Help", "Commands.destroyed"}));
}
} // namespace
