// Lookups and walks while the service object is destroyed, when no shared
// reference owns it any more: the callbacks of the operations it cancels, and
// a back end whose destructor calls Destroy. The interface lookups answer an
// empty pointer (nothing can keep the object alive), the plain lookups still
// find the components, and the walks run over every component. A component's
// AsShared then, and a lookup before any shared reference owned the object,
// stop at their fatal checks.
#include "Online/AuthCommon.h"
#include "Online/FriendsCommon.h"
#include "Online/OnlineErrorDefinitions.h"
#include "OnlineServicesCommon/QueueTestSupport.h"
#include "OnlineServicesCommon/TestComponents.h"
#include "Support/FatalCheckPattern.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// What a callback found when it looked the components up.
struct FLookups
{
    int32 Calls = 0;
    bool bAuthShared = true;
    bool bFriendsShared = true;
    IAuth* PlainAuth = nullptr;

    void Take(FOnlineServicesCommon& Services)
    {
        ++Calls;
        bAuthShared = Services.GetAuthInterface().IsValid();
        bFriendsShared = Services.GetFriendsInterface().IsValid();
        PlainAuth = Services.Get<IAuth>();
    }
};

TEST(ServiceObjectDestructionLookupTest, ACancelledOperationsCallbackFindsNothingToShare)
{
    for (const FQueueKind& Kind : QueueKinds)
    {
        SCOPED_TRACE(Kind.Name);
        FTraceBook Book;
        FLookups Found;
        IAuth* Auth = nullptr;
        {
            const TSharedRef<FTestServices> Services =
                FTestServices::Make(TEXT("Test"),
                                    [](FTestServices& S)
                                    {
                                        S.AddComponent<FAuthCommon>(S);
                                        S.AddComponent<FFriendsCommon>(S);
                                    });
            Services->Init();
            Auth = Services->Get<IAuth>();
            FOnlineServicesCommon* const Raw = &*Services;
            FTracedOp& Waiting = Book.Add(*Services, "Waiting");
            Waiting.InCallback = [Raw, &Found](FTracedOp&)
            {
                Found.Take(*Raw);
            };
            Waiting.Op->Enqueue(Kind.Queue(*Services));
            Waiting.Op.Reset();
            // While an owner is there, the lookups share it.
            EXPECT_TRUE(Services->GetAuthInterface().IsValid());
        }
        EXPECT_EQ(Book.Traces[0]->CallbackError, "cancelled");
        EXPECT_EQ(Found.Calls, 1);
        EXPECT_FALSE(Found.bAuthShared);
        EXPECT_FALSE(Found.bFriendsShared);
        EXPECT_EQ(Found.PlainAuth, Auth);
    }
}

// Writes its shutdown calls to the journal and looks the components up in
// PreShutdown.
class FShutdownWitness final : public TOnlineComponent<IGadget>
{
public:
    FShutdownWitness(FOnlineServicesCommon& InServices, std::string InTag,
                     std::vector<std::string>& InJournal, FLookups& InFound)
        : TOnlineComponent(FString::FromUtf8(InTag), InServices), Tag(std::move(InTag)), Journal(InJournal),
          Found(InFound)
    {
    }
    void PreShutdown() override
    {
        Journal.push_back(Tag + ".PreShutdown");
        Found.Take(Services);
    }
    void Shutdown() override { Journal.push_back(Tag + ".Shutdown"); }

private:
    std::string Tag;
    std::vector<std::string>& Journal;
    FLookups& Found;
};

// A back end that shuts its components down from its destructor.
class FDestroyingServices final : public FTestServices
{
public:
    using FTestServices::FTestServices;
    ~FDestroyingServices() override { Destroy(); }
};

TEST(ServiceObjectDestructionLookupTest, DestroyFromTheDestructorWalksEveryComponent)
{
    std::vector<std::string> Journal;
    FLookups Found;
    {
        const TSharedRef<FDestroyingServices> Services =
            MakeShared<FDestroyingServices>(TEXT("Test"),
                                            [&](FTestServices& S)
                                            {
                                                S.AddComponent<FAuthCommon>(S);
                                                S.AddComponent<FShutdownWitness>(S, "A", Journal, Found);
                                                S.AddComponent<FShutdownWitness>(S, "B", Journal, Found);
                                            });
        Services->Init();
    }
    EXPECT_EQ(Journal,
              (std::vector<std::string>{"A.PreShutdown", "B.PreShutdown", "A.Shutdown", "B.Shutdown"}));
    EXPECT_EQ(Found.Calls, 2);
    EXPECT_FALSE(Found.bAuthShared);
    EXPECT_NE(Found.PlainAuth, nullptr);
}

TEST(ServiceObjectDestructionLookupDeathTest, AComponentsAsSharedWhileTheObjectIsDestroyedStops)
{
    EXPECT_DEATH(
        {
            FTraceBook Book;
            const TSharedRef<FTestServices> Services =
                FTestServices::Make(TEXT("Test"), [](FTestServices& S) { S.AddComponent<FAuthCommon>(S); });
            Services->Init();
            FAuthCommon* const Auth = Services->Get<FAuthCommon>();
            FTracedOp& Waiting = Book.Add(*Services, "Waiting");
            Waiting.InCallback = [Auth](FTracedOp&)
            {
                Auth->AsShared();
            };
            Waiting.Op->Enqueue(Services->GetParallelQueue());
            Waiting.Op.Reset();
        },
        FatalCheckPattern("SharedThis.Get() == this",
                          "the component's service object is no longer owned by a shared reference (it is "
                          "being destroyed, or gone); nothing can share it or its components any more"));
}

TEST(ServiceObjectDestructionLookupDeathTest, ALookupBeforeAnySharedOwnerStops)
{
    EXPECT_DEATH(
        {
            FTestServices Services;
            Services.GetAuthInterface();
        },
        FatalCheckPattern("Self != nullptr", "a service object is looked up before any shared reference owns "
                                             "it; make it with MakeShared before Init or any lookup"));
}
} // namespace
