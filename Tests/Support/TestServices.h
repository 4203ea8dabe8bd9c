// A minimal back end for tests: a service object whose components the test
// chooses, and helpers to run frames and console lines.
//
//   auto Services = QzTest::FTestServices::Make(TEXT("Test"), [](QzTest::FTestServices& S) {
//       S.AddComponent<QZ::Online::FAuthCommon>(S);
//   });
//   Services->Init();
#pragma once

#include "Core/Callable.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineServicesCommon.h"

#include <utility>

namespace QzTest
{
class FTestServices : public QZ::Online::FOnlineServicesCommon
{
public:
    using FRegisterHook = TCallable<void(FTestServices&)>;

    explicit FTestServices(const FString& InConfigName = FString(TEXT("Test")), FRegisterHook InHook = {})
        : FOnlineServicesCommon(InConfigName), Hook(std::move(InHook))
    {
    }

    static TSharedRef<FTestServices> Make(const FString& ConfigName = FString(TEXT("Test")),
                                          FRegisterHook Hook = {})
    {
        return MakeShared<FTestServices>(ConfigName, std::move(Hook));
    }

    // Registers a component; call from the register hook (inside Init).
    template <typename ComponentType, typename... ArgTypes>
    ComponentType& AddComponent(ArgTypes&&... Args)
    {
        return RegisterComponent<ComponentType>(std::forward<ArgTypes>(Args)...);
    }

    void RegisterComponents() override
    {
        if (Hook)
        {
            Hook(*this);
        }
    }

    QZ::Online::EOnlineServices GetServicesKind() const override { return QZ::Online::EOnlineServices::Null; }

private:
    FRegisterHook Hook;
};
} // namespace QzTest
