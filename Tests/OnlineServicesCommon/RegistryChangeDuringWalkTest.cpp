// A component that registers another while the service object walks its
// registry: every walk stops at the step after the change, with the walk's
// fatal line, before it reads another holder. The registration moves the
// registry's storage, so a walk that went on would read freed memory (which
// the sanitizer build reports). And lookups while the registry is destroyed.
#include "Core/Frame.h"
#include "OnlineServicesCommon/TestComponents.h"
#include "Support/FatalCheckPattern.h"
#include "Support/TestServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
using EStep = EComponentCall;

// Registers further components when the service object reaches Step.
class FRegisteringComponent final : public TCallReporter<TOnlineComponent<IGadget>>
{
public:
    FRegisteringComponent(FTestServices& InServices, EStep InStep)
        : TCallReporter(TEXT("Registering"), InServices), TestServices(InServices), Step(InStep)
    {
    }

private:
    void Reached(EStep Now) override
    {
        if (Now != Step)
        {
            return;
        }
        // Enough to move the registry's storage whatever its spare room.
        for (int32 Index = 0; Index < 16; ++Index)
        {
            TestServices.AddComponent<FGadgetComponent>(TestServices);
        }
    }

    FTestServices& TestServices;
    EStep Step;
};

// Says on the error stream that the walk reached it at Step.
class FWitnessComponent final : public TCallReporter<TOnlineComponent<IWidget>>
{
public:
    explicit FWitnessComponent(FOnlineServicesCommon& InServices) : TCallReporter(TEXT("Witness"), InServices)
    {
    }
    int Answer() override { return 0; }

private:
    void Reached(EStep Step) override
    {
        std::fprintf(stderr, "witness walked in %s\n", ComponentCallName(Step));
        std::fflush(stderr);
    }
};

// Builds a service object whose first component registers more at Step and
// whose later components witness the walks, then drives it through Step.
void RunUpTo(EStep Step)
{
    const TSharedRef<FTestServices> Services =
        FTestServices::Make(TEXT("Test"),
                            [Step](FTestServices& S)
                            {
                                S.AddComponent<FRegisteringComponent>(S, Step);
                                S.AddComponent<FWitnessComponent>(S);
                                S.AddComponent<FGadgetComponent>(S);
                            });
    Services->Init();
    Services->LoadConfig();
    RunCoreFrame(0.5f);
    Services->Destroy();
}

TEST(RegistryChangeDuringWalkDeathTest, ARegistrationInsideAWalkStopsAtTheNextStep)
{
    struct FCase
    {
        const char* Name;
        EStep Step;
        // The witness's lines before the walk that changes the registry.
        const char* WitnessedBefore;
        // The witness's line in that walk, which must never appear.
        const char* NotWitnessed;
    };
    const FCase Cases[] = {
        {"Initialize", EStep::Initialize, "", "witness walked in Initialize"},
        {"PostInitialize", EStep::PostInitialize, "witness walked in Initialize\n",
         "witness walked in PostInitialize"},
        {"LoadConfig", EStep::LoadConfig, "witness walked in PostInitialize\n",
         "witness walked in LoadConfig"},
        {"Tick", EStep::Tick, "witness walked in LoadConfig\n", "witness walked in Tick"},
        {"PreShutdown", EStep::PreShutdown, "witness walked in Tick\n", "witness walked in PreShutdown"},
        {"Shutdown", EStep::Shutdown, "witness walked in PreShutdown\n", "witness walked in Shutdown"},
    };
    const std::string Fatal =
        FatalCheckPattern("Array->Revision == RevisionAtStart",
                          "container changed during a walk over it; make the change after the walk");
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_DEATH(RunUpTo(Case.Step),
                     testing::AllOf(testing::ContainsRegex(std::string(Case.WitnessedBefore) + Fatal),
                                    testing::Not(testing::HasSubstr(Case.NotWitnessed))));
    }
}

// Looks up both test interfaces as it is destroyed.
class FLookingUpOnDestruction final : public TOnlineComponent<IGadget>
{
public:
    FLookingUpOnDestruction(FOnlineServicesCommon& InServices, int* InWidgetAnswer, bool* bInGadgetFound)
        : TOnlineComponent(TEXT("LookingUp"), InServices), WidgetAnswer(InWidgetAnswer),
          bGadgetFound(bInGadgetFound)
    {
    }
    ~FLookingUpOnDestruction() override
    {
        IWidget* Widget = Services.Get<IWidget>();
        *WidgetAnswer = Widget ? Widget->Answer() : -1;
        *bGadgetFound = Services.Get<IGadget>() != nullptr;
    }

private:
    int* WidgetAnswer;
    bool* bGadgetFound;
};

TEST(RegistryChangeDuringWalkTest, LookupsWhileTheRegistryIsDestroyedFindOnlyLiveComponents)
{
    int WidgetAnswer = 0;
    bool bGadgetFound = true;
    {
        const TSharedRef<FTestServices> Services =
            FTestServices::Make(TEXT("Test"),
                                [&](FTestServices& S)
                                {
                                    S.AddComponent<FWidgetComponent>(S, "first", nullptr, TEXT("First"), 1);
                                    S.AddComponent<FLookingUpOnDestruction>(S, &WidgetAnswer, &bGadgetFound);
                                    S.AddComponent<FWidgetComponent>(S, "last", nullptr, TEXT("Last"), 2);
                                });
        Services->Init();
        Services->Destroy();
    }
    // The first widget is gone already and the looking component is going.
    EXPECT_EQ(WidgetAnswer, 2);
    EXPECT_FALSE(bGadgetFound);
}
} // namespace
