// Table-driven text forms of the interface enumerations.
//
// Each enumeration keeps one table of {value, name} entries whose first entry
// is the value 0. The writer prints an entry's name, or the decimal number of a
// value the table does not know. The reader never fails: it takes a name in any
// case or the decimal number of a known value; any other text, the empty text
// and a null pointer give the first entry.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

#include <cstddef>
#include <type_traits>

namespace QZ::Online::Private
{
template <typename EnumType>
struct TEnumText
{
    EnumType Value;
    const TCHAR* Name;
};

template <typename EnumType>
constexpr uint64 EnumNumber(EnumType Value)
{
    return static_cast<uint64>(static_cast<std::underlying_type_t<EnumType>>(Value));
}

template <typename EnumType, std::size_t Count>
FString EnumToString(EnumType Value, const TEnumText<EnumType> (&Names)[Count])
{
    for (const TEnumText<EnumType>& Entry : Names)
    {
        if (Entry.Value == Value)
        {
            return FString(Entry.Name);
        }
    }
    return FString::Printf(TEXT("%llu"), EnumNumber(Value));
}

template <typename EnumType, std::size_t Count>
EnumType EnumFromString(const TCHAR* Text, const TEnumText<EnumType> (&Names)[Count])
{
    static_assert(Count > 0);
    const EnumType Fallback = Names[0].Value;
    if (Text == nullptr || *Text == 0)
    {
        return Fallback;
    }
    for (const TEnumText<EnumType>& Entry : Names)
    {
        if (Stricmp(Text, Entry.Name) == 0)
        {
            return Entry.Value;
        }
    }
    uint64 Number = 0;
    for (const TCHAR* Cursor = Text; *Cursor; ++Cursor)
    {
        if (*Cursor < L'0' || *Cursor > L'9')
        {
            return Fallback;
        }
        Number = Number * 10 + static_cast<uint64>(*Cursor - L'0');
        if (Number > 0xFFFFFFFFull)
        {
            return Fallback;
        }
    }
    for (const TEnumText<EnumType>& Entry : Names)
    {
        if (EnumNumber(Entry.Value) == Number)
        {
            return Entry.Value;
        }
    }
    return Fallback;
}
} // namespace QZ::Online::Private
