// Reading numbers from text, the same on every platform and in every locale.
//
// Settings values, console fields and labelled console values are numbers in
// text. These helpers read them with fixed widths, so a value reads the same
// whatever the width of the C library's long on the platform, and whatever
// locale the process has set. All of them take a zero-terminated wide text (null
// reads as the empty text) and skip leading blanks: the space and '\t', '\n',
// '\v', '\f', '\r', and no other character (not U+00A0, not U+3000). They keep
// no state and any thread may call them.
//
// The integer reads take base 10: one optional '+' or '-', then the run of
// decimal digits; they stop at the first character that is no digit, and text
// without digits gives 0.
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

// 64-bit unsigned, as wcstoull reads it: a magnitude above
// 18446744073709551615 gives that limit, whatever the sign; otherwise a leading
// '-' negates the magnitude modulo 2^64.
uint64 ToUInt64(const TCHAR* Text);

// 64-bit signed, as wcstoll reads it: saturates at the int64 limits.
int64 ToInt64(const TCHAR* Text);

// Floating point by the rules of wcstod in the "C" locale, whatever the
// process locale: the decimal point is always '.'. After the blanks and an
// optional sign it reads a decimal number with an optional fraction and
// exponent ("1.5e3"), a hexadecimal one ("0x10", "0x1.8p1"), "inf" or
// "infinity", or "nan" (letters in any case), and stops at the first character
// that does not continue it. Text that holds no number gives 0; a number beyond
// the double range gives plus or minus infinity, one too small for it 0 or the
// nearest subnormal value.
double ToDouble(const TCHAR* Text);
} // namespace QzText
