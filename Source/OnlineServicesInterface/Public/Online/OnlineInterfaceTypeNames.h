// The type-name texts of the seven component interfaces, in one table.
//
// Each interface's TypeName (IAuth::TypeName, ...) points at its row of the
// table, so a text of the table is known by its address: a comparison that is
// given a row of the table needs only that address to know which text it holds
// (IndexOfRow), without reading it. Any other pointer is still compared by its
// text. The table is constant and one object in the process.
#pragma once

#include "Core/CoreTypes.h"

#include <cstdint>

namespace QZ::Online::InterfaceTypeNames
{
enum EInterface : int32
{
    Auth,
    Connectivity,
    ExternalUI,
    Friends,
    Lobbies,
    Presence,
    Privileges,
    NumInterfaces,
};

// Room for the longest text and its terminator.
inline constexpr int32 RowLength = 32;

inline constexpr TCHAR Table[NumInterfaces][RowLength] = {
    TEXT("class QZ::Online::IAuth"),       TEXT("class QZ::Online::IConnectivity"),
    TEXT("class QZ::Online::IExternalUI"), TEXT("class QZ::Online::IFriends"),
    TEXT("class QZ::Online::ILobbies"),    TEXT("class QZ::Online::IPresence"),
    TEXT("class QZ::Online::IPrivileges"),
};

// The row Text points at the start of, or -1 when it points anywhere else.
inline int32 IndexOfRow(const TCHAR* Text)
{
    const uintptr_t Offset = reinterpret_cast<uintptr_t>(Text) - reinterpret_cast<uintptr_t>(&Table[0][0]);
    if (Offset >= sizeof(Table) || Offset % sizeof(Table[0]) != 0)
    {
        return -1;
    }
    return static_cast<int32>(Offset / sizeof(Table[0]));
}

// The row whose text equals Text (case included), or -1; for use at compile
// time.
constexpr int32 IndexOfText(const TCHAR* Text)
{
    for (int32 Row = 0; Row < NumInterfaces; ++Row)
    {
        int32 Index = 0;
        while (Index < RowLength && Table[Row][Index] != 0 && Table[Row][Index] == Text[Index])
        {
            ++Index;
        }
        if (Index < RowLength && Table[Row][Index] == Text[Index])
        {
            return Row;
        }
    }
    return -1;
}
} // namespace QZ::Online::InterfaceTypeNames
