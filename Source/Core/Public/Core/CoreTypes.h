// Fixed-width integer names, the wide character type and the text literal macro
// used throughout the project.
//
// TCHAR is wchar_t: every text of the system is wide. TEXT("x") makes a wide
// literal. Output devices convert to UTF-8 at the edge (see OutputDevice.h).
#pragma once

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

using TCHAR = wchar_t;

#define TEXT(x) L##x

// The engine's world object. The online services pass it along the console path
// and never look inside it.
class UWorld;
