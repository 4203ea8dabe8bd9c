// The three small interfaces through which a service object meets its
// components and console handlers, and the holder a back end registers.
//
// IOnlineComponent is the lifecycle every component offers; the service object
// calls each operation on every registered component, in registration order.
// IOnlineExecHandler is one console handler in a command map (the service
// object's, keyed by component configuration name, or a component's, keyed by
// operation name). IOnlineComponentHolder is one entry of the service object's
// registry: it tells which interface the component answers to and hands out
// the component as that interface and as an IOnlineComponent.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/OutputDevice.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineInterfaceTypeNames.h"

#include <cwchar>
#include <utility>

namespace QZ::Online
{
class IOnlineComponent
{
public:
    virtual ~IOnlineComponent() = default;
    virtual void Initialize() = 0;
    virtual void PostInitialize() = 0;
    virtual void LoadConfig() = 0;
    virtual void Tick(float DeltaSeconds) = 0;
    virtual void PreShutdown() = 0;
    virtual void Shutdown() = 0;
};

class IOnlineExecHandler
{
public:
    virtual ~IOnlineExecHandler() = default;
    // Cmd is the rest of the console line after the handler's name; World is
    // passed along untouched. True when the line was handled.
    virtual bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) = 0;
    virtual bool Help(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) = 0;
};

class IOnlineComponentHolder
{
public:
    virtual ~IOnlineComponentHolder() = default;
    // The component as the interface it answers to (IAuth, ILobbies, ...).
    virtual void* GetInterface() = 0;
    // Whether the component answers to the interface type-name text, such as
    // "class QZ::Online::IAuth".
    virtual bool ImplementsInterface(const TCHAR* TypeName) const = 0;
    // The interface type-name text the component answers to.
    virtual const TCHAR* GetInterfaceTypeName() const = 0;
    // The component object itself.
    virtual void* GetComponentObject() = 0;
    virtual IOnlineComponent* GetComponent() = 0;
};

// The holder of one registered component, which it owns. ComponentType derives
// from TOnlineComponent<I> (so it names its interface as FInterface) and answers
// to I::TypeName.
template <typename ComponentType>
class TOnlineComponentHolder final : public IOnlineComponentHolder
{
public:
    using FInterface = typename ComponentType::FInterface;

    explicit TOnlineComponentHolder(TUniquePtr<ComponentType> InComponent) : Component(std::move(InComponent))
    {
    }

    void* GetInterface() override { return static_cast<FInterface*>(Component.get()); }
    // Compares the texts, case included, without building any. The interfaces'
    // own type names are rows of one table (OnlineInterfaceTypeNames.h): given
    // one of them, the row tells its text, and no text is read.
    bool ImplementsInterface(const TCHAR* TypeName) const override
    {
        if (TypeName == FInterface::TypeName)
        {
            return true;
        }
        constexpr int32 OwnRow = InterfaceTypeNames::IndexOfText(FInterface::TypeName);
        const int32 Row = InterfaceTypeNames::IndexOfRow(TypeName);
        if (Row >= 0)
        {
            return Row == OwnRow;
        }
        return TypeName != nullptr && std::wcscmp(TypeName, FInterface::TypeName) == 0;
    }
    const TCHAR* GetInterfaceTypeName() const override { return FInterface::TypeName; }
    void* GetComponentObject() override { return Component.get(); }
    IOnlineComponent* GetComponent() override { return Component.get(); }

    ComponentType& Get() { return *Component; }

private:
    TUniquePtr<ComponentType> Component;
};
} // namespace QZ::Online
