// FModuleBase: what the engine's module manager drives in a loaded module.
//
// A module library exports a function that allocates its module object; the
// manager calls the hooks around loading and unloading and asks the three
// questions. FDefaultModule does nothing and answers true, true and false.
#pragma once

class FModuleBase
{
public:
    virtual ~FModuleBase() = default;

    virtual void OnStartup() {}
    virtual void OnBeforeUnload() {}
    virtual void OnAfterReload() {}
    virtual void OnShutdown() {}

    virtual bool CanReload() const { return true; }
    virtual bool ShutsDownAutomatically() const { return true; }
    virtual bool IsGameModule() const { return false; }
};

class FDefaultModule : public FModuleBase
{
};
