// FConsoleServices: the console host's back end.
//
// A concrete service object, configuration name "Console", kind Null, whose
// components are the module's default components: every operation answers as
// the module's defaults do. The host makes one with MakeShared, calls Init,
// lets the core ticker tick it every frame, and calls Destroy before releasing
// it. Being the process's first service object, it is instance 0
// ("OnlineServices List" prints "0: Console").
//
// Console: the base's routing, with one difference in the answer. A
// component's "HELP" prints that component's commands and reports the line as
// not handled, so a component without commands (such as "Presence") prints
// nothing and answers false, as a line nobody knows does. Here a line that
// reaches one of this object's components with the word "HELP" (in any case)
// answers true: the host knows the line, and it only has nothing to list. Every
// other line answers as the base answers it.
//
// Game thread only, like every service object.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"
#include "Online/OnlineServicesCommon.h"

class FConsoleServices final : public QZ::Online::FOnlineServicesCommon
{
public:
    FConsoleServices();

    QZ::Online::EOnlineServices GetServicesKind() const override;
    void RegisterComponents() override;

    bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) override;

private:
    template <typename ComponentType>
    void RegisterDefaultComponent();
    // Whether Cmd is "OnlineServices Index=<this object's index> <one of its
    // components> HELP ...", read as the base's routing reads it.
    bool IsComponentHelpLine(const TCHAR* Cmd) const;

    // The configuration names of the registered components: the names under
    // which the base routes console lines to them.
    TArray<FString> ComponentNames;
};
