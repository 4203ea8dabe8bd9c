// Text-to-number helpers with the C library's rules (base 10; leading blanks
// skipped; conversion stops at the first character that is no digit; no digits
// give 0).
#pragma once

#include "Core/CoreTypes.h"

namespace QzText
{
uint32 ToUInt32(const TCHAR* Text); // wcstoul, narrowed to 32 bits
uint64 ToUInt64(const TCHAR* Text); // wcstoull
int64 ToInt64(const TCHAR* Text);   // wcstoll, saturating
double ToDouble(const TCHAR* Text); // wcstod
} // namespace QzText
