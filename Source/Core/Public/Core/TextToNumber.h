// Reading numbers from text, the same on every platform.
//
// Settings values, console fields and labelled console values are decimal
// numbers in text. These helpers read them with fixed widths, so a value reads
// the same whatever the width of the C library's long on the platform. All of
// them take a zero-terminated wide text (null reads as the empty text), read
// base 10, skip leading blanks (space, '\t', '\n', '\v', '\f', '\r'), take one
// optional '+' or '-', then the run of decimal digits, and stop at the first
// character that is no digit; text without digits gives 0. They keep no state
// and any thread may call them.
#pragma once

#include "Core/CoreTypes.h"

namespace QzText
{
// 32-bit unsigned, as wcstoul reads it where unsigned long is 32 bits:
//   - a magnitude above 4294967295 gives 4294967295, whatever the sign;
//   - otherwise a leading '-' negates the magnitude modulo 2^32, so "-1" gives
//     4294967295 and "-4294967295" gives 1.
// Stored in an int32, the result keeps its 32 bits ("4294967295" is -1).
uint32 ToUInt32(const TCHAR* Text);

// 64-bit unsigned by wcstoull: above 18446744073709551615 gives that limit; a
// leading '-' negates modulo 2^64.
uint64 ToUInt64(const TCHAR* Text);

// 64-bit signed by wcstoll: saturates at the int64 limits.
int64 ToInt64(const TCHAR* Text);

// Floating point by wcstod (also reads a fraction and an exponent): beyond the
// double range gives plus or minus infinity.
double ToDouble(const TCHAR* Text);
} // namespace QzText
