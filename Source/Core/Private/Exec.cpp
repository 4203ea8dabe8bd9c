#include "Core/Exec.h"

#include "Core/KeptUntilExit.h"

#include <vector>

namespace
{
// The console chain. A walk runs over the entries present when it started; an
// entry that leaves during a walk is cleared in place and the list is compacted
// once no walk is running, so that indices stay stable while one is.
struct FExecChain
{
    std::vector<FSelfRegisteringExec*> Entries;
    int32 WalkDepth = 0;
    bool bHasHoles = false;

    static FExecChain& Get()
    {
        // Kept until the process ends: objects with static storage may leave
        // the chain during exit, in any order.
        static TKeptUntilExit<FExecChain> Chain;
        return *Chain;
    }

    void Remove(FSelfRegisteringExec* Object)
    {
        for (FSelfRegisteringExec*& Entry : Entries)
        {
            if (Entry == Object)
            {
                Entry = nullptr;
                bHasHoles = true;
                break;
            }
        }
        Compact();
    }

    void Compact()
    {
        if (WalkDepth == 0 && bHasHoles)
        {
            std::erase(Entries, nullptr);
            bHasHoles = false;
        }
    }
};

// Counts a running walk; the outermost walk compacts the chain when it ends.
class FWalkScope
{
public:
    explicit FWalkScope(FExecChain& InChain) : Chain(InChain) { ++Chain.WalkDepth; }
    ~FWalkScope()
    {
        --Chain.WalkDepth;
        Chain.Compact();
    }
    FWalkScope(const FWalkScope&) = delete;
    FWalkScope& operator=(const FWalkScope&) = delete;

private:
    FExecChain& Chain;
};
} // namespace

FSelfRegisteringExec::FSelfRegisteringExec()
{
    FExecChain::Get().Entries.push_back(this);
}

FSelfRegisteringExec::~FSelfRegisteringExec()
{
    FExecChain::Get().Remove(this);
}

bool FSelfRegisteringExec::StaticExec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar)
{
    if (!Cmd)
    {
        return false;
    }
    FExecChain& Chain = FExecChain::Get();
    FWalkScope Scope(Chain);
    const size_t Count = Chain.Entries.size();
    for (size_t Index = 0; Index < Count; ++Index)
    {
        // Read the entry afresh each time: an earlier Exec may have cleared it.
        if (FSelfRegisteringExec* Object = Chain.Entries[Index])
        {
            if (Object->Exec(World, Cmd, Ar))
            {
                return true;
            }
        }
    }
    return false;
}
