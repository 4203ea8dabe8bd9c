#include "Core/TextToNumber.h"

#include <cwchar>

namespace QzText
{
uint32 ToUInt32(const TCHAR* Text)
{
    return static_cast<uint32>(std::wcstoul(Text ? Text : L"", nullptr, 10));
}

uint64 ToUInt64(const TCHAR* Text)
{
    return static_cast<uint64>(std::wcstoull(Text ? Text : L"", nullptr, 10));
}

int64 ToInt64(const TCHAR* Text)
{
    return static_cast<int64>(std::wcstoll(Text ? Text : L"", nullptr, 10));
}

double ToDouble(const TCHAR* Text)
{
    return std::wcstod(Text ? Text : L"", nullptr);
}
} // namespace QzText
