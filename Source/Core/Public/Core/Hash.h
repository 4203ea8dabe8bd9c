// Hashing: GetTypeHash for the basic types, HashCombine and the case-folding
// text CRC.
//
// Hash containers (TMap, TSet) find a key's hash through an unqualified call to
// GetTypeHash(Key), so a type becomes a key by providing GetTypeHash and
// operator== in its own namespace. The two must agree: keys that compare equal
// hash alike. So floating-point values hash by value, not by bits: 0.0 and -0.0
// are equal and hash alike (a NaN equals nothing, so any hash of it will do).
#pragma once

#include "Core/CoreTypes.h"

#include <bit>
#include <cstring>
#include <type_traits>

template <typename T>
requires(std::is_integral_v<T> || std::is_enum_v<T>) constexpr uint32 GetTypeHash(T Value)
{
    const uint64 Bits = static_cast<uint64>(Value);
    return static_cast<uint32>(Bits) ^ static_cast<uint32>(Bits >> 32);
}

template <typename T>
uint32 GetTypeHash(const T* Pointer)
{
    const uint64 Bits = static_cast<uint64>(reinterpret_cast<uintptr_t>(Pointer));
    return static_cast<uint32>(Bits >> 4) ^ static_cast<uint32>(Bits >> 36);
}

inline uint32 GetTypeHash(double Value)
{
    // Both zeros hash as 0.0 does.
    return Value == 0.0 ? 0u : GetTypeHash(std::bit_cast<uint64>(Value));
}

inline uint32 GetTypeHash(float Value)
{
    return Value == 0.0f ? 0u : std::bit_cast<uint32>(Value);
}

// Combines two 32-bit hashes with Bob Jenkins' 96-bit mix:
// a = A + golden ratio, b = golden ratio, c = C; nine subtract-and-shift rounds;
// the result is c. All arithmetic wraps at 32 bits.
constexpr uint32 HashCombine(uint32 A, uint32 C)
{
    uint32 a = A + 0x9e3779b9u;
    uint32 b = 0x9e3779b9u;
    uint32 c = C;
    a -= b;
    a -= c;
    a ^= (c >> 13);
    b -= c;
    b -= a;
    b ^= (a << 8);
    c -= a;
    c -= b;
    c ^= (b >> 13);
    a -= b;
    a -= c;
    a ^= (c >> 12);
    b -= c;
    b -= a;
    b ^= (a << 16);
    c -= a;
    c -= b;
    c ^= (b >> 5);
    a -= b;
    a -= c;
    a ^= (c >> 3);
    b -= c;
    b -= a;
    b ^= (a << 10);
    c -= a;
    c -= b;
    c ^= (b >> 15);
    return c;
}

struct FCrc
{
    // Case-insensitive text hash: a CRC-32 over the 16-bit characters of a
    // zero-terminated text, ASCII letters a to z folded to upper case (the fold
    // of FString, Core/String.h, so texts that compare equal hash alike), each
    // character fed low byte first, starting from 0 and without a final xor.
    // Characters above 16 bits are fed by their low 16 bits.
    static uint32 Strihash_DEPRECATED(const TCHAR* Text);

    // The same over exactly Length characters.
    static uint32 Strihash_DEPRECATED(int32 Length, const TCHAR* Text);
};

// Adapter for the standard hash containers: hashes through GetTypeHash.
struct FQzHasher
{
    template <typename T>
    size_t operator()(const T& Value) const
    {
        return static_cast<size_t>(GetTypeHash(Value));
    }
};
