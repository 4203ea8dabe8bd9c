/*
 * Computes a table-driven CRC over text, ignoring the case of ASCII letters. Both overloads start
 * at 0 and feed characters one by one, with no final inversion, so empty or null-terminated null
 * input gives 0.
 */
#include "Core/Hash.h"

#include <array>

namespace
{
constexpr std::array<uint32, 256> MakeCrcTable()
{
    std::array<uint32, 256> Table{};
    for (uint32 Index = 0; Index < 256; ++Index)
    {
        uint32 Value = Index;
        for (int Bit = 0; Bit < 8; ++Bit)
        {
            Value = (Value & 1u) ? (0xEDB88320u ^ (Value >> 1)) : (Value >> 1);
        }
        Table[Index] = Value;
    }
    return Table;
}

constexpr std::array<uint32, 256> CrcTable = MakeCrcTable();

uint32 FeedCharacter(uint32 Hash, TCHAR Character)
{
    // Only the low 16 bits count. 'a' (0x61) folds to 0x41 and feeds byte 0x41, then 0x00.
    uint32 Code = static_cast<uint32>(Character) & 0xFFFFu;
    if (Code >= 'a' && Code <= 'z')
    {
        Code -= 'a' - 'A';
    }
    Hash = (Hash >> 8) ^ CrcTable[(Hash ^ (Code & 0xFFu)) & 0xFFu];
    Hash = (Hash >> 8) ^ CrcTable[(Hash ^ (Code >> 8)) & 0xFFu];
    return Hash;
}
} // namespace

uint32 FCrc::Strihash_DEPRECATED(const TCHAR* Text)
{
    uint32 Hash = 0;
    if (Text)
    {
        for (; *Text; ++Text)
        {
            Hash = FeedCharacter(Hash, *Text);
        }
    }
    return Hash;
}

uint32 FCrc::Strihash_DEPRECATED(int32 Length, const TCHAR* Text)
{
    uint32 Hash = 0;
    // Zeros inside the range are hashed too; a Length of 0 or less gives 0.
    for (int32 Index = 0; Index < Length; ++Index)
    {
        Hash = FeedCharacter(Hash, Text[Index]);
    }
    return Hash;
}
