// Small components over interfaces of the tests' own, recording what the
// service object does to them.
#pragma once

#include "Core/String.h"
#include "Online/OnlineComponent.h"
#include "Online/OnlineServicesCommon.h"

#include <string>
#include <vector>

namespace QzTest
{
class IWidget
{
public:
    static constexpr const TCHAR* TypeName = TEXT("class QzTest::IWidget");
    virtual int Answer() = 0;

protected:
    // Protected and not virtual, so nobody can delete a component through the interface pointer;
    // its owner has to destroy it through another type.
    ~IWidget() = default;
};

class IGadget
{
public:
    static constexpr const TCHAR* TypeName = TEXT("class QzTest::IGadget");

protected:
    ~IGadget() = default;
};

// What the components were asked to do, in order ("A.Initialize", ...).
using FJournal = std::vector<std::string>;

// The calls a service object makes on its components, in the order of their
// life: the lifecycle walks, the tick, and a console line routed to one.
enum class EComponentCall
{
    Initialize,
    PostInitialize,
    LoadConfig,
    Tick,
    Console,
    PreShutdown,
    Shutdown,
};

inline const char* ComponentCallName(EComponentCall Call)
{
    static const char* const Names[] = {"Initialize", "PostInitialize", "LoadConfig", "Tick",
                                        "Console",    "PreShutdown",    "Shutdown"};
    return Names[static_cast<int>(Call)];
}

// A component over IGadget without the component base, so it needs no shared
// owner of its service object; every call does nothing.
class FPlainGadgetComponent : public IGadget, public QZ::Online::IOnlineComponent
{
public:
    using FInterface = IGadget;

    void Initialize() override {}
    void PostInitialize() override {}
    void LoadConfig() override {}
    void Tick(float) override {}
    void PreShutdown() override {}
    void Shutdown() override {}
};

// Hands each lifecycle call the service object makes on the component to
// Reached; Initialize runs the base's own first. BaseType is TOnlineComponent<I>
// or FPlainGadgetComponent.
template <typename BaseType>
class TCallReporter : public BaseType
{
public:
    using BaseType::BaseType;

    void Initialize() override
    {
        BaseType::Initialize();
        Reached(EComponentCall::Initialize);
    }
    void PostInitialize() override { Reached(EComponentCall::PostInitialize); }
    void LoadConfig() override { Reached(EComponentCall::LoadConfig); }
    void Tick(float) override { Reached(EComponentCall::Tick); }
    void PreShutdown() override { Reached(EComponentCall::PreShutdown); }
    void Shutdown() override { Reached(EComponentCall::Shutdown); }

protected:
    virtual void Reached(EComponentCall Call) = 0;
};

// Writes one journal entry per lifecycle call, so a test can compare the order across several
// components that share a journal.
class FWidgetComponent : public QZ::Online::TOnlineComponent<IWidget>
{
public:
    // InJournal is not owned and must outlive the component, shutdown included. Null turns
    // recording off.
    FWidgetComponent(QZ::Online::FOnlineServicesCommon& InServices, std::string InTag, FJournal* InJournal,
                     const FString& InConfigName = FString(TEXT("Widget")), int InAnswer = 42)
        : TOnlineComponent(InConfigName, InServices), Tag(std::move(InTag)), Journal(InJournal),
          Value(InAnswer)
    {
    }
    int Answer() override { return Value; }

    void Initialize() override
    {
        // Recorded before the base call, so this entry comes ahead of whatever the base version
        // sets off. The other overrides only record and do not call the base.
        Record("Initialize");
        TOnlineComponent::Initialize();
    }
    void PostInitialize() override { Record("PostInitialize"); }
    void LoadConfig() override { Record("LoadConfig"); }
    void Tick(float) override { Record("Tick"); }
    void PreShutdown() override { Record("PreShutdown"); }
    void Shutdown() override { Record("Shutdown"); }

private:
    void Record(const char* What)
    {
        if (Journal)
        {
            // Tag "B" and "Tick" give "B.Tick", so components sharing a journal need different
            // tags to be told apart.
            Journal->push_back(Tag + "." + What);
        }
    }
    std::string Tag;
    FJournal* Journal;
    int Value;
};

// Overrides nothing, so it shows the base component's own behaviour and leaves no journal entries.
class FGadgetComponent : public QZ::Online::TOnlineComponent<IGadget>
{
public:
    explicit FGadgetComponent(QZ::Online::FOnlineServicesCommon& InServices)
        : TOnlineComponent(TEXT("Gadget"), InServices)
    {
    }
};

// A console handler that records the rest of the line it was given.
class FRecordingHandler final : public QZ::Online::IOnlineExecHandler
{
public:
    // InCalls is not owned and, unlike the widget's journal, must not be null, because Exec uses
    // it without a check.
    FRecordingHandler(FString InName, std::vector<FString>* InCalls) : Name(std::move(InName)), Calls(InCalls)
    {
    }
    bool Exec(UWorld*, const TCHAR* Cmd, FOutputDevice&) override
    {
        // Any command is accepted: the handler named "A" given "x y" records "A Exec:x y" and
        // reports it as handled.
        Calls->push_back(Name + TEXT(" Exec:") + Cmd);
        return true;
    }
    bool Help(UWorld*, const TCHAR*, FOutputDevice& Ar) override
    {
        // Help goes to the output device and not to Calls, so a test has to look for it there.
        Ar.Log(Name + TEXT(" help"));
        return true;
    }

private:
    FString Name;
    std::vector<FString>* Calls;
};
} // namespace QzTest
