// FOnlineAsyncOpData: the keyed store of an operation's working data.
//
// Every operation carries one store (FOnlineAsyncOp::Data). Code working on the
// operation keeps values of any copyable type in it under a name and finds them
// again by name and type: creation stores the caller's account under
// "LocalUserId", and multi-step operations hand intermediate results from one
// step to the next through it.
//
// A value is found only by the pair (type, name). The same name may hold one
// value of each type; names compare without regard to case, types exactly. The
// store owns copies of the values: a second Set with an equal key destroys the
// value held before and takes the new key and value in its place. Entries are
// never removed; all are destroyed with the store (that is, with the operation).
//
// Get answers null for a missing entry. GetRequiredOpData is the form for
// entries that an earlier step is known to have stored: a missing one is a
// broken invariant and stops the process (fatal check "Data").
//
// Pointers from Get stay valid until their entry is replaced or the store is
// destroyed. Each entry takes one allocation: its key, its copy of the name
// and the value's holder together. No lock: the store is used by the thread
// that runs its operation.
#pragma once

#include "Core/Array.h"
#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/Hash.h"
#include "Core/KeptUntilExit.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

namespace QZ::Online
{
// The key of one entry: the text that identifies the value's type, and the name.
struct FOnlineAsyncOpDataKey
{
    // Static text of the stored type (see GetOnlineAsyncOpDataTypeName); not owned.
    const TCHAR* TypeName = nullptr;
    FString Key;

    // Type texts equal character for character, names equal ignoring case.
    friend bool operator==(const FOnlineAsyncOpDataKey& A, const FOnlineAsyncOpDataKey& B);
    // HashCombine(Strihash(TypeName), Strihash(Key)).
    friend uint32 GetTypeHash(const FOnlineAsyncOpDataKey& Key);
};

// The holder of one stored value.
class IOnlineAsyncOpDataValue
{
public:
    virtual ~IOnlineAsyncOpDataValue() = default;
    virtual const TCHAR* GetTypeName() const = 0;
    virtual void* GetData() = 0;
    virtual const void* GetData() const = 0;
};

namespace Private
{
// A type's identity in the store: its text and the hash of that text.
struct FOnlineAsyncOpDataType
{
    std::wstring Text;
    uint32 Hash = 0;
};

// Builds a type's identity from the compiler's spelling of a function that names
// the type, followed by the address of that type's own identity object. The
// spelling alone would let two types without linkage that are spelled alike (in
// two translation units) share a text.
FOnlineAsyncOpDataType MakeOnlineAsyncOpDataType(const char* Spelling, const void* Identity);

// Kept until the process ends: operations are used during exit too.
template <typename T>
const FOnlineAsyncOpDataType& GetOnlineAsyncOpDataType()
{
    static const TKeptUntilExit<FOnlineAsyncOpDataType> Type(
        MakeOnlineAsyncOpDataType(__PRETTY_FUNCTION__, &Type));
    return *Type;
}
} // namespace Private

// The text that identifies T in the store: one per type, the same at every use,
// never shared by two types. Built once per type; never shown.
template <typename T>
const TCHAR* GetOnlineAsyncOpDataTypeName()
{
    return Private::GetOnlineAsyncOpDataType<T>().Text.c_str();
}

template <typename T>
class TOnlineAsyncOpDataValue final : public IOnlineAsyncOpDataValue
{
public:
    explicit TOnlineAsyncOpDataValue(const T& InValue) : Value(InValue) {}

    const TCHAR* GetTypeName() const override { return GetOnlineAsyncOpDataTypeName<T>(); }
    void* GetData() override { return &Value; }
    const void* GetData() const override { return &Value; }

    T Value;
};

// A name of the store together with its hash, computed once: for the names
// used on every operation, such as creation's "LocalUserId".
class FOnlineAsyncOpDataName
{
public:
    explicit FOnlineAsyncOpDataName(FString InName);

    const FString& GetName() const { return Name; }
    // Strihash of the name, the second half of a key's hash.
    uint32 GetHash() const { return Hash; }

private:
    FString Name;
    uint32 Hash;
};

class FOnlineAsyncOpData
{
public:
    FOnlineAsyncOpData() = default;
    FOnlineAsyncOpData(const FOnlineAsyncOpData&) = delete;
    FOnlineAsyncOpData& operator=(const FOnlineAsyncOpData&) = delete;
    // Destroys every value; a value's destructor that reads the store finds it
    // empty.
    ~FOnlineAsyncOpData();

    // Stores a copy of Value under (T, Name), replacing an entry with an equal key.
    template <typename T>
    void Set(const FString& Name, const T& Value)
    {
        Set(Name, HashName(Name), Value);
    }
    template <typename T>
    void Set(const FOnlineAsyncOpDataName& Name, const T& Value)
    {
        Set(Name.GetName(), Name.GetHash(), Value);
    }

    // The value stored under (T, Name), or null.
    template <typename T>
    T* Get(const FString& Name)
    {
        return static_cast<T*>(FindData(Private::GetOnlineAsyncOpDataType<T>(), Name, HashName(Name)));
    }
    template <typename T>
    const T* Get(const FString& Name) const
    {
        return static_cast<const T*>(FindData(Private::GetOnlineAsyncOpDataType<T>(), Name, HashName(Name)));
    }

private:
    // One entry, in one allocation: this header, then the value's holder, then
    // the entry's own copy of the name, zero-terminated.
    struct FEntry
    {
        FEntry* Next;
        IOnlineAsyncOpDataValue* Value;
        const TCHAR* TypeName;
        const TCHAR* Name;
        int32 NameLength;
        // The key's hash: HashCombine(type hash, name hash).
        uint32 Hash;
        // Where the holder sits, and the alignment the block was made with.
        size_t HolderOffset;
        size_t Alignment;
    };

    template <typename T>
    void Set(const FString& Name, uint32 NameHash, const T& Value)
    {
        static_assert(!std::is_array_v<T> && std::is_copy_constructible_v<T>,
                      "the store keeps copies: give a copyable, non-array type");
        using FHolder = TOnlineAsyncOpDataValue<T>;
        const Private::FOnlineAsyncOpDataType& Type = Private::GetOnlineAsyncOpDataType<T>();
        // Frees the entry if copying the value fails.
        std::unique_ptr<FEntry, FEntryFree> Made(
            AllocateEntry(Type, Name, NameHash, sizeof(FHolder), alignof(FHolder)));
        // The copy is made before an entry is replaced, so Value may be the
        // value held so far.
        Made->Value = new (reinterpret_cast<unsigned char*>(Made.get()) + Made->HolderOffset) FHolder(Value);
        Insert(Made.release());
    }

    struct FEntryFree
    {
        void operator()(FEntry* Entry) const { FreeEntry(Entry); }
    };

    static uint32 HashName(const FString& Name);
    // A new entry with its key and name filled in and room for a holder of
    // HolderSize bytes; its Value is not made yet.
    static FEntry* AllocateEntry(const Private::FOnlineAsyncOpDataType& Type, const FString& Name,
                                 uint32 NameHash, size_t HolderSize, size_t HolderAlignment);
    // Frees an entry's memory; its value must be destroyed or never made.
    static void FreeEntry(FEntry* Entry);
    // Destroys an entry's value, then frees the entry.
    static void DestroyEntry(FEntry* Entry);
    // Adds Entry, or puts it in the place of the entry with an equal key, which
    // is destroyed afterwards.
    void Insert(FEntry* Entry);
    void* FindData(const Private::FOnlineAsyncOpDataType& Type, const FString& Name, uint32 NameHash) const;

    // An operation keeps a handful of entries, so they form a list; a lookup
    // compares hashes first, then keys.
    FEntry* First = nullptr;
};

// The value stored in Op's data under (T, Name); it must be there (fatal check
// "Data").
template <typename T, typename OperationType>
requires requires(OperationType& Op)
{
    Op.Data;
}
T& GetRequiredOpData(OperationType& Op, const FString& Name)
{
    T* Data = Op.Data.template Get<T>(Name);
    QZ_CHECK(Data);
    return *Data;
}
} // namespace QZ::Online
