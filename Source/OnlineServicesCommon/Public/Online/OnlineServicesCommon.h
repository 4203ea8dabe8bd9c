// FOnlineServicesCommon: the base of every back end's service object.
//
// A service object is the one object through which a game reaches one online
// service. It owns the components (one per interface), hands them out by
// interface, drives their lifecycle, ticks them every frame, routes console
// lines to them, reads settings through its configuration provider along a
// hierarchy of sections with overrides, and owns the queues that asynchronous
// operations run on.
//
// Ownership and lifetime. The object must be owned by a shared reference (made
// with MakeShared) before Init or any lookup (fatal check): components keep a
// weak reference that shares its count, and every Get...Interface result shares
// its count, so a caller holding a component keeps the whole service object
// alive. It holds its components through the registry; components and
// operations hold a plain reference back to it.
//
// Lifecycle:
//
//   constructed --MakeShared--> owned --Init()--> running --Destroy()--> shut down --> destroyed
//
//   constructed: already ticked by the core ticker and offered console lines.
//   Init():      installs the operation cache's settings loader, then
//                RegisterComponents(), Initialize(), PostInitialize() (virtual).
//   running:     Tick() every frame: each component's Tick in registration order,
//                then the parallel queue's Tick, which starts every queued
//                operation.
//   Destroy():   PreShutdown() on every component, then Shutdown() on every one.
//   destroyed:   every operation still waiting in the queues is cancelled
//                with Errors::Canceled, in the per-account serial queues, the
//                default serial queue, then the parallel queue, while the
//                object is whole (their callbacks may queue more: it is
//                cancelled too); then the queues go, then the rest. The
//                components' queues go with the components, after this
//                object's queues.
//
// Walks and releases. A walk is any call of this object that calls out into
// components or back-end code: Init, Destroy, Initialize, PostInitialize,
// LoadConfig, PreShutdown, Shutdown, the components' part of Tick, and the
// console line Exec hands to a component. Whatever the callee does, also
// dropping the last reference to this object, the walk touches nothing freed:
//   - While a shared reference owns the object, it stays alive until the walk
//     has returned: the walk holds a reference of its own, taken from the weak
//     self, and the object goes when the walk lets go of it. Init and Destroy
//     are one walk each, so all of their steps still run (every component gets
//     its PreShutdown, then its Shutdown), and the object goes as they return.
//     Tick is two: the components' part keeps the object to its end; when it
//     held the last reference, the object goes then and Tick returns at once,
//     without ticking the queue. The queue's part is the parallel queue's own
//     walk, which stops when the object goes (say a step drops the last
//     reference: what still waits is cancelled, see OnlineAsyncOpQueue.h).
//   - While no shared reference owns it (not yet, or no longer because it is
//     being destroyed), nothing can keep it: a walk stops as soon as the object
//     is gone, before it touches it again, and calls no further component.
// An override of one of these that goes on after calling this class's version
// holds a reference of its own (AsShared) if the callees may drop the last one.
// The interface lookups are no walks in this sense: they call only the
// module's own holders, so nothing can release the object during one.
//
// Destruction. Once the last shared reference has gone, nothing can share the
// object any more: the Get...Interface lookups answer an empty pointer (tests
// as null, holds no count), and a component's AsShared stops at its fatal
// check. The rest stays usable while the object is destroyed, in the order
// above: the callbacks of the operations cancelled then may reach the
// components with Get<ComponentType>() (those not yet destroyed), the queues
// and the configuration.
//
// Settings: read through the configuration provider, a FOnlineConfigProviderGConfig
// over GEngineIni from construction on, replaced with SetConfigProvider. A back
// end may set an empty provider: every loader that runs while none is set (the
// LoadConfig members, the operation cache's loader, the components' own loads)
// reads nothing, as an empty settings source would. Scalar members keep their
// values, list members end empty, and the load returns false; nothing stops.
//
// Queues (OnlineAsyncOpQueue.h): one parallel queue, a default serial queue and
// one serial queue per account, made on first request; every serial queue,
// also the components' own, hands its entries to this object's parallel queue.
//
// Writing a back end: derive from this class, override RegisterComponents to
// register each component with RegisterComponent<ComponentType>(...), implement
// GetServicesKind, and create the object with MakeShared before calling Init.
//
// Console: "OnlineServices List" makes every service object print
// "<instance index>: <configuration name>"; "OnlineServices Index=<n> <component>
// <operation> <arguments>" reaches the component registered under that
// configuration name on the service object whose instance index is n.
//
// Threads: game thread only; no locks. Instance indices are taken without
// atomics, so construct service objects on one thread at a time.
#pragma once

#include "Core/Array.h"
#include "Core/Exec.h"
#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Core/Ticker.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineAsyncOpCache.h"
#include "Online/OnlineAsyncOpQueue.h"
#include "Online/OnlineAsyncOpSerialQueues.h"
#include "Online/OnlineComponentInterfaces.h"
#include "Online/OnlineConfig.h"
#include "Online/OnlineConfigProvider.h"
#include "Online/OnlineDestructionSignal.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineServices.h"
#include "Online/OnlineServicesLog.h"

#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

namespace QZ::Online
{
template <typename InterfaceType>
class TOnlineComponent;

class FOnlineServicesCommon : public IOnlineServices,
                              public TSharedFromThis<FOnlineServicesCommon>,
                              public FTSTickerObjectBase,
                              public FSelfRegisteringExec
{
public:
    explicit FOnlineServicesCommon(const FString& InConfigName);
    virtual ~FOnlineServicesCommon();

    FOnlineServicesCommon(const FOnlineServicesCommon&) = delete;
    FOnlineServicesCommon& operator=(const FOnlineServicesCommon&) = delete;

    // IOnlineServices
    void Init() override;
    void Destroy() override;
    // Lookups: the first registered component that answers to the interface,
    // sharing this object's count; when none answers, a pointer that tests as
    // null and still holds its share of the count. While the object is
    // destroyed: an empty pointer without a count. Before any shared reference
    // owns the object: fatal check.
    TSharedPtr<IAuth> GetAuthInterface() override;
    TSharedPtr<IFriends> GetFriendsInterface() override;
    TSharedPtr<IPresence> GetPresenceInterface() override;
    TSharedPtr<IExternalUI> GetExternalUIInterface() override;
    TSharedPtr<ILobbies> GetLobbiesInterface() override;
    TSharedPtr<IConnectivity> GetConnectivityInterface() override;
    TSharedPtr<IPrivileges> GetPrivilegesInterface() override;
    // Always Errors::NotImplemented(); the parameters are not read.
    TOnlineResult<FGetResolvedConnectString>
    GetResolvedConnectString(FGetResolvedConnectString::Params&& Params) override;

    // Lifecycle hooks, each called through the virtual table.
    virtual void RegisterComponents();
    virtual void Initialize();
    virtual void PostInitialize();
    virtual void LoadConfig();
    virtual void PreShutdown();
    virtual void Shutdown();

    // FTSTickerObjectBase: ticks every component, in registration order, then the
    // parallel queue; always true. A component may drop the last reference to
    // this object: see "Walks and releases" above.
    bool Tick(float DeltaSeconds) override;

    // FSelfRegisteringExec: console routing (see the top of this file).
    bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) override;

    const FString& GetConfigName() const { return ConfigName; }
    uint32 GetInstanceIndex() const { return InstanceIndex; }

    // The queue that starts queued operations, at every Tick.
    FOnlineAsyncOpQueueParallel& GetParallelQueue() { return ParallelQueue; }
    // The default serial queue.
    FOnlineAsyncOpQueue& GetSerialQueue() { return SerialQueues.GetSerialQueue(); }
    // The serial queue of AccountId, made on first request; the same account
    // gets the same queue for this object's life.
    FOnlineAsyncOpQueue& GetSerialQueue(const FAccountIdHandle& AccountId);

    // The operation cache's settings holder; its loader is set by Init.
    FOnlineAsyncOpCache& GetOpCache() { return OpCache; }

    // Stores Handler under Name (compared without case); a handler already
    // registered under that name is replaced and destroyed.
    void RegisterExecHandler(const FString& Name, TUniquePtr<IOnlineExecHandler>&& Handler);

    // Makes a new operation for the record Op, owned by the returned reference
    // alone, with Params moved in. When Op::Params has a LocalUserId, a copy of
    // it is stored in the operation's data under "LocalUserId" (as an account
    // id), in one allocation. ConfigSections, the operation's settings
    // sections, is consumed unread: creation reads no configuration.
    template <typename Op>
    TSharedRef<TOnlineAsyncOp<Op>> GetOp(typename Op::Params&& Params, TArray<FString>&& ConfigSections)
    {
        const TArray<FString> UnreadSections = std::move(ConfigSections);
        TSharedRef<TOnlineAsyncOp<Op>> Operation = MakeShared<TOnlineAsyncOp<Op>>(*this, std::move(Params));
        if constexpr (bParamsHaveLocalUserId<typename Op::Params>)
        {
            Operation->Data.Set(Private::GetLocalUserIdDataName(),
                                FAccountIdHandle(Operation->SharedState->Params.LocalUserId));
        }
        return Operation;
    }

    // The first registered component that answers to ComponentType's interface
    // type name, as a plain pointer; null when none does. ComponentType is an
    // interface (IAuth, ...) or a component class (FAuthCommon, ...); for a class,
    // a component of another class over the same interface gives null.
    template <typename ComponentType>
    ComponentType* Get()
    {
        IOnlineComponentHolder* Holder = FindHolder(ComponentType::TypeName);
        if (!Holder)
        {
            return nullptr;
        }
        if constexpr (requires { typename ComponentType::FInterface; })
        {
            return dynamic_cast<ComponentType*>(Holder->GetComponent());
        }
        else
        {
            return static_cast<ComponentType*>(Holder->GetInterface());
        }
    }

    // Settings sections, most general first: "OnlineServices", then
    // "OnlineServices.<ConfigName>", then, when OperationName is not empty,
    // "OnlineServices.<ConfigName>.<OperationName>".
    TArray<FString> GetConfigSectionHeiarchy(const FString& OperationName = FString()) const;
    // Section names grown level by level: the first level, then each name is the
    // previous one followed by "." and the next level.
    static TArray<FString> MakeConfigSectionHeiarchy(std::initializer_list<std::wstring_view> Levels);
    // The given sections, each followed by one section per override, in the order
    // added: "<Section> <Override>".
    TArray<FString> GetConfigSectionHeirachWithOverrides(const TArray<FString>& SectionHeiarchy) const;
    // Appends an override suffix (duplicates are kept).
    void AddConfigSectionOverride(const FString& Override);
    // Removes every override.
    void ResetConfigSectionOverrides();
    // Takes ownership of Provider; the provider held before is destroyed. An
    // empty Provider is taken as well: see "Settings" at the top of this file.
    void SetConfigProvider(TUniquePtr<IOnlineConfigProvider>&& Provider);
    // The provider that settings are read through; while none is set, an empty
    // settings source, kept until the process ends.
    IOnlineConfigProvider& GetConfigProvider() const;

    // Loads Struct from the given sections, expanded with the overrides; true
    // when any key was read.
    template <typename StructType>
    bool LoadConfig(StructType& Struct, const TArray<FString>& SectionHeiarchy)
    {
        return ::QZ::Online::LoadConfig(GetConfigProvider(),
                                        GetConfigSectionHeirachWithOverrides(SectionHeiarchy), Struct);
    }
    // Loads Struct along "OnlineServices", "OnlineServices.<ConfigName>", then,
    // when InterfaceName is not empty, ".<InterfaceName>" and, when OperationName
    // is not empty as well, ".<OperationName>", each expanded with the overrides.
    template <typename StructType>
    bool LoadConfig(StructType& Struct, const FString& InterfaceName, const FString& OperationName)
    {
        return LoadConfig(Struct, GetInterfaceConfigSectionHeiarchy(InterfaceName, OperationName));
    }
    TArray<FString> GetInterfaceConfigSectionHeiarchy(const FString& InterfaceName,
                                                      const FString& OperationName) const;

protected:
    // Makes ComponentType from Args, adds it to the registry (after the
    // components registered before it) and returns it. Call from
    // RegisterComponents. The registry must not change during a walk over it (a
    // lifecycle walk, the components' part of Tick, an interface lookup): a
    // component registered from inside one stops the process with the fatal
    // check of the walk (QZ_CHECK_WALK) before the walk goes on.
    template <typename ComponentType, typename... ArgTypes>
    ComponentType& RegisterComponent(ArgTypes&&... Args)
    {
        auto Holder = MakeUnique<TOnlineComponentHolder<ComponentType>>(
            MakeUnique<ComponentType>(std::forward<ArgTypes>(Args)...));
        ComponentType& Component = Holder->Get();
        if constexpr (std::is_base_of_v<TOnlineComponent<typename ComponentType::FInterface>, ComponentType>)
        {
            Component.template NoteRegisteredClass<ComponentType>();
        }
        Components.Holders.Add(std::move(Holder));
        return Component;
    }

    // The number the next service object of the process takes; 0 at load.
    static uint32 NextInstanceIndex;

private:
    // The interface pointer of the first component answering to TypeName (null
    // when none does, or when that component's pointer is null).
    void* FindInterface(const TCHAR* TypeName);
    // The first holder whose component answers to TypeName, or null.
    IOnlineComponentHolder* FindHolder(const TCHAR* TypeName);
    template <typename InterfaceType>
    TSharedPtr<InterfaceType> GetSharedInterface();
    // Whether a shared reference owned the object once and none does now: it is
    // being destroyed.
    bool IsNoLongerShared() const;

    // Calls Function on every component, in registration order, as one walk.
    template <typename FunctionType>
    void ForEachComponent(FunctionType&& Function);
    // Calls each lifecycle hook in turn, as one walk.
    void RunLifecycleSteps(std::initializer_list<void (FOnlineServicesCommon::*)()> Steps);

    // Held by every walk (see the top of this file): keeps the object alive
    // until the walk returns while a shared reference owns it, and tells the
    // walk that the object is gone otherwise.
    class FWalkScope
    {
    public:
        explicit FWalkScope(FOnlineServicesCommon& Services)
            : KeepAlive(Services.AsWeak().Pin()), Watch(Services.DestructionSignal)
        {
        }
        FWalkScope(const FWalkScope&) = delete;
        FWalkScope& operator=(const FWalkScope&) = delete;

        bool IsObjectGone() const { return Watch.IsDestroyed(); }

    private:
        // Released last, once the watch has ended: the object may go then.
        TSharedPtr<FOnlineServicesCommon> KeepAlive;
        FDestructionSignal::FWatch Watch;
    };

    // The registry, destroyed holder by holder in registration order.
    struct FComponentRegistry
    {
        TArray<TUniquePtr<IOnlineComponentHolder>> Holders;
        FComponentRegistry() = default;
        FComponentRegistry(const FComponentRegistry&) = delete;
        FComponentRegistry& operator=(const FComponentRegistry&) = delete;
        ~FComponentRegistry()
        {
            for (TUniquePtr<IOnlineComponentHolder>& Holder : Holders)
            {
                Holder.reset();
            }
        }
    };

    // First, so destroyed last: a walk started while the object is destroyed
    // runs over what is still there.
    FDestructionSignal DestructionSignal;
    FOnlineAsyncOpCache OpCache;
    TMap<FString, TUniquePtr<IOnlineExecHandler>> ExecCommands;
    uint32 InstanceIndex;
    FComponentRegistry Components;
    TUniquePtr<IOnlineConfigProvider> ConfigProvider;
    TArray<FString> ConfigSectionOverrides;
    FString ConfigName;
    // The queues come last, so they are destroyed first. What still waits in
    // them is cancelled before, by the destructor, while the object is whole.
    FOnlineAsyncOpQueueParallel ParallelQueue;
    FOnlineAsyncOpSerialQueues SerialQueues;
};
} // namespace QZ::Online
