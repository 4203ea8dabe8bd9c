#include "Online/OnlineAsyncOpData.h"

#include <cstdio>
#include <cwchar>

namespace QZ::Online
{
namespace
{
// A key made without a type text reads as the empty text.
const TCHAR* TypeTextOf(const FOnlineAsyncOpDataKey& Key)
{
    return Key.TypeName ? Key.TypeName : TEXT("");
}
} // namespace

bool operator==(const FOnlineAsyncOpDataKey& A, const FOnlineAsyncOpDataKey& B)
{
    return std::wcscmp(TypeTextOf(A), TypeTextOf(B)) == 0 && A.Key == B.Key;
}

uint32 GetTypeHash(const FOnlineAsyncOpDataKey& Key)
{
    return HashCombine(FCrc::Strihash_DEPRECATED(TypeTextOf(Key)),
                       FCrc::Strihash_DEPRECATED(Key.Key.Len(), *Key.Key));
}

namespace Private
{
FOnlineAsyncOpDataType MakeOnlineAsyncOpDataType(const char* Spelling, const void* Identity)
{
    FOnlineAsyncOpDataType Type;
    for (const char* Cursor = Spelling; *Cursor != 0; ++Cursor)
    {
        Type.Text.push_back(static_cast<TCHAR>(static_cast<unsigned char>(*Cursor)));
    }
    char Address[2 + 2 * sizeof(void*) + 2];
    std::snprintf(Address, sizeof(Address), "@%p", Identity);
    for (const char* Cursor = Address; *Cursor != 0; ++Cursor)
    {
        Type.Text.push_back(static_cast<TCHAR>(*Cursor));
    }
    Type.Hash = FCrc::Strihash_DEPRECATED(Type.Text.c_str());
    return Type;
}
} // namespace Private

void FOnlineAsyncOpData::SetHolder(const Private::FOnlineAsyncOpDataType& Type, const FString& Name,
                                   TUniquePtr<IOnlineAsyncOpDataValue>&& Holder)
{
    const uint32 Hash = HashOf(Type, Name);
    const int32 Index = FindIndex(Type, Name, Hash);
    if (Index == NoIndex)
    {
        Entries.Add(FEntry{Hash, FOnlineAsyncOpDataKey{Type.Text.c_str(), Name}, std::move(Holder)});
        return;
    }
    // The previous value and name go when this call returns, once the entry
    // holds the new ones: destroying a value may run code that uses the store.
    FEntry& Entry = Entries[Index];
    const TUniquePtr<IOnlineAsyncOpDataValue> Previous = std::move(Entry.Value);
    const FString PreviousName = std::move(Entry.Key.Key);
    Entry.Key = FOnlineAsyncOpDataKey{Type.Text.c_str(), Name};
    Entry.Value = std::move(Holder);
}

void* FOnlineAsyncOpData::FindData(const Private::FOnlineAsyncOpDataType& Type, const FString& Name) const
{
    const int32 Index = FindIndex(Type, Name, HashOf(Type, Name));
    return Index == NoIndex ? nullptr : Entries[Index].Value->GetData();
}

uint32 FOnlineAsyncOpData::HashOf(const Private::FOnlineAsyncOpDataType& Type, const FString& Name)
{
    return HashCombine(Type.Hash, FCrc::Strihash_DEPRECATED(Name.Len(), *Name));
}

int32 FOnlineAsyncOpData::FindIndex(const Private::FOnlineAsyncOpDataType& Type, const FString& Name,
                                    uint32 Hash) const
{
    return Entries.IndexOfByPredicate(
        [&](const FEntry& Entry)
        {
            return Entry.Hash == Hash && std::wcscmp(Entry.Key.TypeName, Type.Text.c_str()) == 0 &&
                   Entry.Key.Key == Name;
        });
}
} // namespace QZ::Online
