// FConsoleServices: the console host's back end.
//
// A concrete service object, configuration name "Console", kind Null, whose
// components are the module's default components: every operation answers as
// the module's defaults do. The host makes one with MakeShared, calls Init,
// lets the core ticker tick it every frame, and calls Destroy before releasing
// it. Being the process's first service object, it is instance 0
// ("OnlineServices List" prints "0: Console").
//
// Game thread only, like every service object.
#pragma once

#include "Online/OnlineServicesCommon.h"

class FConsoleServices final : public QZ::Online::FOnlineServicesCommon
{
public:
    FConsoleServices();

    QZ::Online::EOnlineServices GetServicesKind() const override;
    void RegisterComponents() override;
};
