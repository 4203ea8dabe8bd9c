// FOnlineCommandMap: a component's console commands, by operation name.
//
// Names compare without regard to case and keep the order in which they were
// first registered; registering a name again replaces (and destroys) the old
// handler in its place. Exec picks the handler by the line's first token (no
// escape processing) and hands it the rest of the line; a first token "HELP"
// (any case) that is not itself a registered command prints every command's
// help line, in registration order. Game thread only.
#pragma once

#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineComponentInterfaces.h"

namespace QZ::Online
{
class FOnlineCommandMap
{
public:
    void Register(const FString& OperationName, TUniquePtr<IOnlineExecHandler>&& Handler);

    // False for an empty line and for a first token that is neither a
    // registered command nor "HELP"; otherwise the handler's (or Help's) answer.
    bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar);
    // Every handler's Help, in registration order; always false.
    bool Help(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar);

    int32 Num() const { return Handlers.Num(); }
    IOnlineExecHandler* Find(const FString& OperationName) const;

private:
    TMap<FString, TUniquePtr<IOnlineExecHandler>> Handlers;
};

// The console forwarder of one component: registered with the service object
// under the component's configuration name, it hands lines on to the
// component's command map. It does not own the map.
class FOnlineComponentExecHandler final : public IOnlineExecHandler
{
public:
    explicit FOnlineComponentExecHandler(FOnlineCommandMap* InCommands) : Commands(InCommands) {}

    bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) override
    {
        return Commands->Exec(World, Cmd, Ar);
    }
    bool Help(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) override
    {
        return Commands->Help(World, Cmd, Ar);
    }

private:
    FOnlineCommandMap* Commands;
};
} // namespace QZ::Online
