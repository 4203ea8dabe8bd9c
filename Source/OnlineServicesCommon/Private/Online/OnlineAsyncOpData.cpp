/*
 * Stores values of differing types in a singly linked list, each found by its type and a name
 * compared without regard to case. An entry is one memory block: the FEntry header, room for the
 * value's holder, and a copy of the name. AllocateEntry returns it without a value, and Value must
 * be set before Insert links it, because lookup and destruction both go through Value. The
 * combined hash only filters; the type text and name decide a match.
 */
#include "Online/OnlineAsyncOpData.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <new>
#include <utility>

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

// Must agree with operator==: both go through TypeTextOf, so a null type and an empty one are
// equal and hash alike.
uint32 GetTypeHash(const FOnlineAsyncOpDataKey& Key)
{
    return HashCombine(FCrc::Strihash_DEPRECATED(TypeTextOf(Key)),
                       FCrc::Strihash_DEPRECATED(Key.Key.Len(), *Key.Key));
}

namespace Private
{
// The text is the spelling, an "@" and the address of Identity, so two types spelled alike but
// with different identities stay apart. The address can change between runs, so neither the text
// nor the hash is fit for saving.
FOnlineAsyncOpDataType MakeOnlineAsyncOpDataType(const char* Spelling, const void* Identity)
{
    FOnlineAsyncOpDataType Type;
    for (const char* Cursor = Spelling; *Cursor != 0; ++Cursor)
    {
        // Widened through unsigned char so that a byte above 127 stays positive: 0xE9 becomes 233
        // where char is signed too.
        Type.Text.push_back(static_cast<TCHAR>(static_cast<unsigned char>(*Cursor)));
    }
    // With 8-byte pointers this is 20 characters: "@", "0x", 16 digits and the terminator.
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

// Hash reads the member Name, since InName has been moved from by then; Name must therefore stay
// declared before Hash.
FOnlineAsyncOpDataName::FOnlineAsyncOpDataName(FString InName)
    : Name(std::move(InName)), Hash(FCrc::Strihash_DEPRECATED(Name.Len(), *Name))
{
}

FOnlineAsyncOpData::~FOnlineAsyncOpData()
{
    // The list is detached first, so a value whose destructor uses this store finds it empty and
    // not half destroyed.
    FEntry* Entry = std::exchange(First, nullptr);
    while (Entry)
    {
        FEntry* const Next = Entry->Next;
        DestroyEntry(Entry);
        Entry = Next;
    }
}

// The same hash that FOnlineAsyncOpDataName computes once in advance, so either can serve as the
// NameHash of an entry or a lookup.
uint32 FOnlineAsyncOpData::HashName(const FString& Name)
{
    return FCrc::Strihash_DEPRECATED(Name.Len(), *Name);
}

// The name is copied into the block, but the type text is only pointed to, so Type must outlive
// the entry.
FOnlineAsyncOpData::FEntry* FOnlineAsyncOpData::AllocateEntry(const Private::FOnlineAsyncOpDataType& Type,
                                                              const FString& Name, uint32 NameHash,
                                                              size_t HolderSize, size_t HolderAlignment)
{
    // Alignments are powers of two.
    const auto RoundUp = [](size_t Offset, size_t Multiple)
    {
        // For example, 20 rounded to 8 is 27 with its low three bits cleared, which is 24; 24
        // itself stays 24.
        return (Offset + Multiple - 1) & ~(Multiple - 1);
    };
    const size_t Alignment = std::max(alignof(FEntry), HolderAlignment);
    const size_t HolderOffset = RoundUp(sizeof(FEntry), HolderAlignment);
    const size_t NameOffset = RoundUp(HolderOffset + HolderSize, alignof(TCHAR));
    const size_t NameLength = static_cast<size_t>(Name.Len());
    const size_t Size = NameOffset + (NameLength + 1) * sizeof(TCHAR);
    // FreeEntry repeats this choice from the stored Alignment, because memory from the aligned
    // form must go back through the aligned delete.
    void* const Memory = Alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__
                             ? ::operator new(Size, std::align_val_t(Alignment))
                             : ::operator new(Size);
    TCHAR* const NameCopy = reinterpret_cast<TCHAR*>(static_cast<unsigned char*>(Memory) + NameOffset);
    std::wmemcpy(NameCopy, *Name, NameLength);
    NameCopy[NameLength] = 0;
    return new (Memory) FEntry{nullptr,      nullptr,    Type.Text.c_str(),
                               NameCopy,     Name.Len(), HashCombine(Type.Hash, NameHash),
                               HolderOffset, Alignment};
}

// Releases the block without touching Value, so a holder that has been built must be destroyed
// first, as DestroyEntry does.
void FOnlineAsyncOpData::FreeEntry(FEntry* Entry)
{
    // Read now, because the entry's fields are gone after the destructor call.
    const size_t Alignment = Entry->Alignment;
    Entry->~FEntry();
    if (Alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
    {
        ::operator delete(static_cast<void*>(Entry), std::align_val_t(Alignment));
    }
    else
    {
        ::operator delete(static_cast<void*>(Entry));
    }
}

void FOnlineAsyncOpData::DestroyEntry(FEntry* Entry)
{
    Entry->Value->~IOnlineAsyncOpDataValue();
    FreeEntry(Entry);
}

namespace
{
// Names compare as FString does: same length, characters equal once folded.
bool NamesEqual(const TCHAR* A, int32 LengthA, const TCHAR* B, int32 LengthB)
{
    if (LengthA != LengthB)
    {
        return false;
    }
    for (int32 Index = 0; Index < LengthA; ++Index)
    {
        if (FoldCharacter(A[Index]) != FoldCharacter(B[Index]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

void FOnlineAsyncOpData::Insert(FEntry* Entry)
{
    // Link is the address of the pointer that leads to the entry, so replacing the first entry
    // needs no special case.
    for (FEntry** Link = &First; *Link; Link = &(*Link)->Next)
    {
        FEntry* const Held = *Link;
        if (Held->Hash == Entry->Hash && std::wcscmp(Held->TypeName, Entry->TypeName) == 0 &&
            NamesEqual(Held->Name, Held->NameLength, Entry->Name, Entry->NameLength))
        {
            // The previous value and name go once the new entry holds its place:
            // destroying a value may run code that uses the store.
            Entry->Next = Held->Next;
            *Link = Entry;
            DestroyEntry(Held);
            return;
        }
    }
    Entry->Next = First;
    First = Entry;
}

// NameHash must be the hash of Name, or a stored entry is missed. Inserting the same type and name
// again destroys the value found here, so the pointer must not be kept across that. Null means no
// entry matched.
void* FOnlineAsyncOpData::FindData(const Private::FOnlineAsyncOpDataType& Type, const FString& Name,
                                   uint32 NameHash) const
{
    const uint32 Hash = HashCombine(Type.Hash, NameHash);
    for (FEntry* Entry = First; Entry; Entry = Entry->Next)
    {
        if (Entry->Hash == Hash && std::wcscmp(Entry->TypeName, Type.Text.c_str()) == 0 &&
            NamesEqual(Entry->Name, Entry->NameLength, *Name, Name.Len()))
        {
            return Entry->Value->GetData();
        }
    }
    return nullptr;
}
} // namespace QZ::Online
