// TOnlineComponent<I>: the base of every component of a service object.
//
// It joins the component's interface I (IAuth, ILobbies, ...) to the lifecycle
// the service object drives (IOnlineComponent), and gives every component:
//   - Services, a plain reference to its service object;
//   - a weak self that shares the service object's reference count, so
//     AsShared() hands out the component as I while keeping the whole service
//     object alive (the service object must be owned by a shared reference
//     before any component is constructed);
//   - its configuration name, which addresses it on the console and is a level
//     of its settings sections;
//   - a console command map with routing and "HELP";
//   - a default serial queue and one serial queue per account (made on first
//     request), all handing their entries to the service object's parallel
//     queue. They are destroyed with the component; what still waits in them is
//     cancelled then, while the component is whole. Components outlive the
//     service object's queues: their cancellation callbacks must not queue on
//     the service object's own queues.
//
// Initialize registers the component's console forwarder with the service
// object under the configuration name (replacing any forwarder registered
// under that name), then calls RegisterCommands, which a derived component
// overrides to register its commands. The other lifecycle steps are empty.
//
// Game thread only, like the service object.
#pragma once

#include "Core/Array.h"
#include "Core/Check.h"
#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineAsyncOpQueue.h"
#include "Online/OnlineAsyncOpSerialQueues.h"
#include "Online/OnlineCommandMap.h"
#include "Online/OnlineComponentInterfaces.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineServicesCommon.h"

#include <string_view>
#include <type_traits>
#include <utility>

namespace QZ::Online
{
template <typename InterfaceType>
class TOnlineComponent : public InterfaceType, public IOnlineComponent
{
public:
    using FInterface = InterfaceType;

    TOnlineComponent(const FString& InConfigName, FOnlineServicesCommon& InServices)
        : Services(InServices), WeakThis(MakeWeakThis(InServices)), ConfigName(InConfigName),
          SerialQueues(InServices.GetParallelQueue())
    {
    }
    virtual ~TOnlineComponent() = default;

    TOnlineComponent(const TOnlineComponent&) = delete;
    TOnlineComponent& operator=(const TOnlineComponent&) = delete;

    // This component as its interface, sharing the service object's count. The
    // service object must still be owned by a shared reference (fatal check):
    // once it is being destroyed, nothing can share it or its components.
    TSharedRef<InterfaceType> AsShared()
    {
        TSharedPtr<InterfaceType> SharedThis = WeakThis.Pin();
        QZ_CHECK_MSG(SharedThis.Get() == this, TEXT("%s"), NoLongerSharedMessage);
        return SharedThis.ToSharedRef();
    }
    TSharedRef<const InterfaceType> AsShared() const
    {
        TSharedPtr<const InterfaceType> SharedThis = WeakThis.Pin();
        QZ_CHECK_MSG(SharedThis.Get() == this, TEXT("%s"), NoLongerSharedMessage);
        return SharedThis.ToSharedRef();
    }

    // IOnlineComponent
    void Initialize() override
    {
        Services.RegisterExecHandler(ConfigName, MakeUnique<FOnlineComponentExecHandler>(&ExecCommands));
        RegisterCommands();
    }
    void PostInitialize() override {}
    void LoadConfig() override {}
    void Tick(float /*DeltaSeconds*/) override {}
    void PreShutdown() override {}
    void Shutdown() override {}

    // Registers the component's console commands; empty here.
    virtual void RegisterCommands() {}

    // Console routing by the line's first token; see FOnlineCommandMap. Both
    // keep the service object, and so this component, alive until they return:
    // a command's callbacks may drop the last reference to it.
    bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar)
    {
        const TSharedPtr<InterfaceType> KeepAlive = WeakThis.Pin();
        return ExecCommands.Exec(World, Cmd, Ar);
    }
    bool Help(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar)
    {
        const TSharedPtr<InterfaceType> KeepAlive = WeakThis.Pin();
        return ExecCommands.Help(World, Cmd, Ar);
    }

    // Stores Handler under OperationName (compared without case), replacing and
    // destroying a handler registered under that name before.
    void RegisterExecHandler(const FString& OperationName, TUniquePtr<IOnlineExecHandler>&& Handler)
    {
        ExecCommands.Register(OperationName, std::move(Handler));
    }

    const FString& GetConfigName() const { return ConfigName; }
    FOnlineServicesCommon& GetServices() const { return Services; }

    // The component's default serial queue.
    FOnlineAsyncOpQueue& GetSerialQueue() { return SerialQueues.GetSerialQueue(); }
    // The component's serial queue of AccountId, made on first request; the same
    // account gets the same queue for the component's life.
    FOnlineAsyncOpQueue& GetSerialQueue(const FAccountIdHandle& AccountId)
    {
        return SerialQueues.GetSerialQueue(AccountId);
    }

    // Settings sections, most general first: "OnlineServices",
    // "OnlineServices.<service ConfigName>", then ".<component ConfigName>" and,
    // when OperationName is not empty, ".<OperationName>". A back end may
    // override it to name sections of its own; GetOp then asks the override.
    virtual TArray<FString> GetConfigSectionHeiarchy(const FString& OperationName = FString()) const
    {
        return MakeConfigSectionHeiarchy(OperationName.GetStd());
    }

    // Makes a new operation for the record Op through the service object's
    // GetOp, with the settings sections of the operation named Op::Name.
    template <typename Op>
    TSharedRef<TOnlineAsyncOp<Op>> GetOp(typename Op::Params&& Params)
    {
        return Services.GetOp<Op>(std::move(Params), GetOpConfigSections(Op::Name));
    }

protected:
    FOnlineServicesCommon& Services;

private:
    // RegisterComponent knows the component's own class and so whether it
    // keeps the sections above (NoteRegisteredClass).
    friend class FOnlineServicesCommon;

    // Whether ComponentType, the class of a component, names its sections with
    // the GetConfigSectionHeiarchy above: true unless it, or a class between it
    // and this one, declares its own.
    template <typename ComponentType>
    static constexpr bool KeepsDefaultConfigSections()
    {
        using FDefault = TArray<FString> (TOnlineComponent::*)(const FString&) const;
        if constexpr (requires { &ComponentType::GetConfigSectionHeiarchy; })
        {
            return std::is_same_v<decltype(&ComponentType::GetConfigSectionHeiarchy), FDefault>;
        }
        else
        {
            return false;
        }
    }

    // Called by RegisterComponent with the class it made this component as.
    template <typename ComponentType>
    void NoteRegisteredClass()
    {
        bAsksForOpConfigSections = !KeepsDefaultConfigSections<ComponentType>();
    }

    // The sections GetOp passes on; the service object drops them unread. An
    // override of GetConfigSectionHeiarchy is asked, so that it sees every
    // operation made. The sections of this class are built only for whoever
    // asks for them: for a component whose class keeps them, GetOp passes none.
    TArray<FString> GetOpConfigSections(const TCHAR* OperationName) const
    {
        if (!bAsksForOpConfigSections)
        {
            return TArray<FString>();
        }
        return GetConfigSectionHeiarchy(FString(OperationName));
    }

    TArray<FString> MakeConfigSectionHeiarchy(std::wstring_view OperationName) const
    {
        const std::wstring_view ServiceName = Services.GetConfigName().GetStd();
        if (OperationName.empty())
        {
            return FOnlineServicesCommon::MakeConfigSectionHeiarchy(
                {L"OnlineServices", ServiceName, ConfigName.GetStd()});
        }
        return FOnlineServicesCommon::MakeConfigSectionHeiarchy(
            {L"OnlineServices", ServiceName, ConfigName.GetStd(), OperationName});
    }

    static constexpr const TCHAR* NoLongerSharedMessage =
        TEXT("the component's service object is no longer owned by a shared reference (it is being "
             "destroyed, or gone); nothing can share it or its components any more");

    TWeakPtr<InterfaceType> MakeWeakThis(FOnlineServicesCommon& InServices)
    {
        const TSharedRef<FOnlineServicesCommon> SharedServices = InServices.AsShared();
        return TWeakPtr<InterfaceType>(
            TSharedPtr<InterfaceType>(SharedServices, static_cast<InterfaceType*>(this)));
    }

    TWeakPtr<InterfaceType> WeakThis;
    FString ConfigName;
    // False once RegisterComponent has found that the component's class keeps
    // the default sections; a component made elsewhere always asks.
    bool bAsksForOpConfigSections = true;
    FOnlineCommandMap ExecCommands;
    // Last, so that the callbacks of the operations it cancels find the rest
    // of the component whole.
    FOnlineAsyncOpSerialQueues SerialQueues;
};
} // namespace QZ::Online
