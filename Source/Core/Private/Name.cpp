/*
 * Turns texts into indices into a shared table, so that spellings differing only in case get the
 * same index. Entries are never removed, which keeps every index valid, and ToString gives back
 * the spelling that was added first.
 */
#include "Core/Name.h"

#include "Core/KeptUntilExit.h"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace
{
struct FNameTable
{
    std::shared_mutex Mutex;
    // "None" takes index 0 and has no map entry, since the constructor returns before any lookup
    // for it; the first other name gets 1.
    std::deque<FString> Spellings{FString(L"None")};
    std::unordered_map<std::wstring, uint32> IndexByFolded;

    static FNameTable& Get()
    {
        // Kept until the process ends: names are made and read during exit too.
        static TKeptUntilExit<FNameTable> Table;
        return *Table;
    }
};

std::wstring Fold(const TCHAR* Text)
{
    std::wstring Folded;
    for (; *Text; ++Text)
    {
        Folded.push_back(FoldCharacter(*Text));
    }
    return Folded;
}
} // namespace

FName::FName(const TCHAR* Text)
{
    if (!Text || !*Text || Stricmp(Text, L"None") == 0)
    {
        return;
    }
    FNameTable& Table = FNameTable::Get();
    std::wstring Folded = Fold(Text);
    {
        std::shared_lock Lock(Table.Mutex);
        const auto It = Table.IndexByFolded.find(Folded);
        if (It != Table.IndexByFolded.end())
        {
            Index = It->second;
            return;
        }
    }
    std::unique_lock Lock(Table.Mutex);
    // Another thread may have added the name between the two locks; emplace then keeps its entry
    // and bAdded is false.
    const auto [It, bAdded] =
        Table.IndexByFolded.emplace(std::move(Folded), static_cast<uint32>(Table.Spellings.size()));
    if (bAdded)
    {
        Table.Spellings.emplace_back(Text);
    }
    Index = It->second;
}

FString FName::ToString() const
{
    FNameTable& Table = FNameTable::Get();
    std::shared_lock Lock(Table.Mutex);
    return Table.Spellings[Index];
}
