#include "Online/OnlineServicesCommon.h"

#include "Core/Config.h"
#include "Core/KeptUntilExit.h"
#include "Core/Parse.h"
#include "Online/Auth.h"
#include "Online/Connectivity.h"
#include "Online/ExternalUI.h"
#include "Online/Friends.h"
#include "Online/Lobbies.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/Presence.h"
#include "Online/Privileges.h"

namespace QZ::Online
{
namespace
{
// What a service object without a provider reads through: no section, no key.
class FEmptyConfigProvider final : public IOnlineConfigProvider
{
public:
    using IOnlineConfigProvider::GetValue;
    int32 GetValue(const TCHAR*, const TCHAR*, TArray<FString>& Value) override
    {
        Value.Empty();
        return 0;
    }
    bool GetValue(const TCHAR*, const TCHAR*, FString&) override { return false; }
};
} // namespace

uint32 FOnlineServicesCommon::NextInstanceIndex = 0;

FOnlineServicesCommon::FOnlineServicesCommon(const FString& InConfigName)
    : FTSTickerObjectBase(0.0f, FTSTicker::GetCoreTicker()), OpCache(*this),
      InstanceIndex(NextInstanceIndex++),
      ConfigProvider(MakeUnique<FOnlineConfigProviderGConfig>(GEngineIni)), ConfigName(InConfigName),
      SerialQueues(ParallelQueue)
{
}

FOnlineServicesCommon::~FOnlineServicesCommon()
{
    // Cancelled while the whole object is here: the cancelled operations'
    // callbacks may use any of it, its queues too, and what they queue is
    // cancelled in turn; only sharing it is over (the lookups answer empty
    // pointers). The serial queues first, then the parallel queue, as their
    // destruction would.
    do
    {
        SerialQueues.CancelWaiting();
    } while (ParallelQueue.CancelWaiting());
}

void FOnlineServicesCommon::Init()
{
    OpCache.ConfigLoader = [this](FOnlineAsyncOpCacheConfig& Config, const TArray<FString>& Sections)
    {
        return LoadConfig(Config, Sections);
    };
    RunLifecycleSteps({&FOnlineServicesCommon::RegisterComponents, &FOnlineServicesCommon::Initialize,
                       &FOnlineServicesCommon::PostInitialize});
}

void FOnlineServicesCommon::Destroy()
{
    RunLifecycleSteps({&FOnlineServicesCommon::PreShutdown, &FOnlineServicesCommon::Shutdown});
}

void FOnlineServicesCommon::RunLifecycleSteps(std::initializer_list<void (FOnlineServicesCommon::*)()> Steps)
{
    const FWalkScope Scope(*this);
    for (void (FOnlineServicesCommon::*const Step)() : Steps)
    {
        (this->*Step)();
        if (Scope.IsObjectGone())
        {
            return;
        }
    }
}

void FOnlineServicesCommon::RegisterComponents()
{
}

template <typename FunctionType>
void FOnlineServicesCommon::ForEachComponent(FunctionType&& Function)
{
    // Components must not be registered while the registry is walked: the
    // array's walk stops the process at the step after such a change, before it
    // reads another holder. Empty holders: see FindHolder.
    const FWalkScope Scope(*this);
    for (TUniquePtr<IOnlineComponentHolder>& Holder : Components.Holders)
    {
        if (Holder)
        {
            Function(*Holder->GetComponent());
            if (Scope.IsObjectGone())
            {
                return;
            }
        }
    }
}

void FOnlineServicesCommon::Initialize()
{
    ForEachComponent([](IOnlineComponent& Component) { Component.Initialize(); });
}

void FOnlineServicesCommon::PostInitialize()
{
    ForEachComponent([](IOnlineComponent& Component) { Component.PostInitialize(); });
}

void FOnlineServicesCommon::LoadConfig()
{
    ForEachComponent([](IOnlineComponent& Component) { Component.LoadConfig(); });
}

void FOnlineServicesCommon::PreShutdown()
{
    ForEachComponent([](IOnlineComponent& Component) { Component.PreShutdown(); });
}

void FOnlineServicesCommon::Shutdown()
{
    ForEachComponent([](IOnlineComponent& Component) { Component.Shutdown(); });
}

bool FOnlineServicesCommon::Tick(float DeltaSeconds)
{
    const FDestructionSignal::FWatch Watch(DestructionSignal);
    ForEachComponent([DeltaSeconds](IOnlineComponent& Component) { Component.Tick(DeltaSeconds); });
    // The walk kept the object to its end; if it held the last reference, the
    // object went as the walk returned.
    if (Watch.IsDestroyed())
    {
        return true;
    }
    ParallelQueue.Tick(DeltaSeconds);
    return true;
}

FOnlineAsyncOpQueue& FOnlineServicesCommon::GetSerialQueue(const FAccountIdHandle& AccountId)
{
    return SerialQueues.GetSerialQueue(AccountId);
}

bool FOnlineServicesCommon::Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (!FParse::Command(Cmd, TEXT("OnlineServices")))
    {
        return false;
    }
    int32 Index = 0;
    if (FParse::Value(Cmd, TEXT("Index="), Index) && Index >= 0 &&
        static_cast<uint32>(Index) == InstanceIndex)
    {
        FString Token;
        FParse::Token(Cmd, Token, false); // the "Index=" token itself
        FString HandlerName;
        if (!FParse::Token(Cmd, HandlerName, false))
        {
            return false;
        }
        if (TUniquePtr<IOnlineExecHandler>* Handler = ExecCommands.Find(HandlerName))
        {
            // The command's callbacks may drop the last reference to this object.
            const FWalkScope Scope(*this);
            return (*Handler)->Exec(World, Cmd, Ar);
        }
        return false;
    }
    if (FParse::Command(Cmd, TEXT("List")))
    {
        Ar.Logf(TEXT("%u: %s"), InstanceIndex, *ConfigName);
    }
    return false;
}

void FOnlineServicesCommon::RegisterExecHandler(const FString& Name, TUniquePtr<IOnlineExecHandler>&& Handler)
{
    ExecCommands.Add(Name, std::move(Handler));
}

IOnlineComponentHolder* FOnlineServicesCommon::FindHolder(const TCHAR* TypeName)
{
    // A holder is empty only while the registry is destroyed, from the moment
    // its component's destruction begins: a component's destructor may look up
    // the others, and finds only those not yet destroyed.
    for (TUniquePtr<IOnlineComponentHolder>& Holder : Components.Holders)
    {
        if (Holder && Holder->ImplementsInterface(TypeName))
        {
            return Holder.get();
        }
    }
    return nullptr;
}

void* FOnlineServicesCommon::FindInterface(const TCHAR* TypeName)
{
    IOnlineComponentHolder* Holder = FindHolder(TypeName);
    return Holder ? Holder->GetInterface() : nullptr;
}

bool FOnlineServicesCommon::IsNoLongerShared() const
{
    // Empty while no shared reference has ever owned the object; expired, but
    // tied to the counts it had, once the last one has gone.
    const std::weak_ptr<const FOnlineServicesCommon> Weak = weak_from_this();
    const std::weak_ptr<const FOnlineServicesCommon> Never;
    return Weak.owner_before(Never) || Never.owner_before(Weak);
}

template <typename InterfaceType>
TSharedPtr<InterfaceType> FOnlineServicesCommon::GetSharedInterface()
{
    // Shares the service object's count, so the service object outlives the
    // caller's use of its component; tests as null when nothing matched. As
    // AsShared does, but the reference taken here moves into the result, so a
    // lookup changes the count once.
    std::shared_ptr<FOnlineServicesCommon> Self = weak_from_this().lock();
    if (!Self && IsNoLongerShared())
    {
        // Being destroyed: nothing can keep the object alive any more.
        return nullptr;
    }
    QZ_CHECK_MSG(Self != nullptr,
                 TEXT("a service object is looked up before any shared reference owns it; make it with "
                      "MakeShared before Init or any lookup"));
    InterfaceType* Interface = static_cast<InterfaceType*>(FindInterface(InterfaceType::TypeName));
    return TSharedPtr<InterfaceType>(std::shared_ptr<InterfaceType>(std::move(Self), Interface));
}

TSharedPtr<IAuth> FOnlineServicesCommon::GetAuthInterface()
{
    return GetSharedInterface<IAuth>();
}

TSharedPtr<IFriends> FOnlineServicesCommon::GetFriendsInterface()
{
    return GetSharedInterface<IFriends>();
}

TSharedPtr<IPresence> FOnlineServicesCommon::GetPresenceInterface()
{
    return GetSharedInterface<IPresence>();
}

TSharedPtr<IExternalUI> FOnlineServicesCommon::GetExternalUIInterface()
{
    return GetSharedInterface<IExternalUI>();
}

TSharedPtr<ILobbies> FOnlineServicesCommon::GetLobbiesInterface()
{
    return GetSharedInterface<ILobbies>();
}

TSharedPtr<IConnectivity> FOnlineServicesCommon::GetConnectivityInterface()
{
    return GetSharedInterface<IConnectivity>();
}

TSharedPtr<IPrivileges> FOnlineServicesCommon::GetPrivilegesInterface()
{
    return GetSharedInterface<IPrivileges>();
}

TOnlineResult<FGetResolvedConnectString>
FOnlineServicesCommon::GetResolvedConnectString(FGetResolvedConnectString::Params&& /*Params*/)
{
    return TOnlineResult<FGetResolvedConnectString>(Errors::NotImplemented());
}

TArray<FString>
FOnlineServicesCommon::MakeConfigSectionHeiarchy(std::initializer_list<std::wstring_view> Levels)
{
    // Every name is the previous one plus "." and the next level; each string and
    // the array are sized once.
    TArray<FString> Sections;
    Sections.Reserve(static_cast<int32>(Levels.size()));
    size_t Length = 0;
    for (const std::wstring_view Level : Levels)
    {
        Length += (Sections.IsEmpty() ? 0 : 1) + Level.size();
        FString Section;
        Section.Reserve(static_cast<int32>(Length));
        if (!Sections.IsEmpty())
        {
            Section += Sections.Last();
            Section += TEXT('.');
        }
        Section.Append(Level.data(), static_cast<int32>(Level.size()));
        Sections.Add(std::move(Section));
    }
    return Sections;
}

TArray<FString> FOnlineServicesCommon::GetConfigSectionHeiarchy(const FString& OperationName) const
{
    if (OperationName.IsEmpty())
    {
        return MakeConfigSectionHeiarchy({L"OnlineServices", ConfigName.GetStd()});
    }
    return MakeConfigSectionHeiarchy({L"OnlineServices", ConfigName.GetStd(), OperationName.GetStd()});
}

TArray<FString> FOnlineServicesCommon::GetInterfaceConfigSectionHeiarchy(const FString& InterfaceName,
                                                                         const FString& OperationName) const
{
    if (InterfaceName.IsEmpty())
    {
        return MakeConfigSectionHeiarchy({L"OnlineServices", ConfigName.GetStd()});
    }
    if (OperationName.IsEmpty())
    {
        return MakeConfigSectionHeiarchy({L"OnlineServices", ConfigName.GetStd(), InterfaceName.GetStd()});
    }
    return MakeConfigSectionHeiarchy(
        {L"OnlineServices", ConfigName.GetStd(), InterfaceName.GetStd(), OperationName.GetStd()});
}

TArray<FString>
FOnlineServicesCommon::GetConfigSectionHeirachWithOverrides(const TArray<FString>& SectionHeiarchy) const
{
    TArray<FString> Expanded;
    Expanded.Reserve(SectionHeiarchy.Num() * (1 + ConfigSectionOverrides.Num()));
    for (const FString& Section : SectionHeiarchy)
    {
        Expanded.Add(Section);
        for (const FString& Override : ConfigSectionOverrides)
        {
            Expanded.Add(Section + TEXT(" ") + Override);
        }
    }
    return Expanded;
}

void FOnlineServicesCommon::AddConfigSectionOverride(const FString& Override)
{
    ConfigSectionOverrides.Add(Override);
}

void FOnlineServicesCommon::ResetConfigSectionOverrides()
{
    ConfigSectionOverrides.Reset();
}

void FOnlineServicesCommon::SetConfigProvider(TUniquePtr<IOnlineConfigProvider>&& Provider)
{
    if (&Provider == &ConfigProvider)
    {
        return;
    }
    ConfigProvider = std::move(Provider);
}

IOnlineConfigProvider& FOnlineServicesCommon::GetConfigProvider() const
{
    if (ConfigProvider)
    {
        return *ConfigProvider;
    }
    // Kept until the process ends: service objects destroyed during exit may
    // still read settings.
    static TKeptUntilExit<FEmptyConfigProvider> EmptyProvider;
    return *EmptyProvider;
}
} // namespace QZ::Online
