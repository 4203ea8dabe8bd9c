/*
 * Builds an error's display text, identifier and log line by asking its Details object, with fixed
 * fallbacks when there is none.
 */
#include "Online/OnlineError.h"

namespace QZ::Online
{
FText FOnlineError::GetText() const
{
    return Details ? Details->GetText() : FText();
}

FString FOnlineError::GetErrorId() const
{
    return Details ? Details->GetErrorId(*this) : FString();
}

FString FOnlineError::ToLogString(bool bIncludePrefix) const
{
    if (!Details)
    {
        return ErrorCode == 0 ? FString(TEXT("Success")) : FString::Printf(TEXT("Error %x"), ErrorCode);
    }
    FString Result;
    if (bIncludePrefix)
    {
        FString Codes = FString::Printf(TEXT("%s"), Errors::ErrorCode::ToString(ErrorCode));
        // Follows the Inner chain from the outermost error inwards, so a wrapped error adds its
        // code after its wrapper's, joined by a hyphen.
        for (const FOnlineError* Wrapped = Inner.Get(); Wrapped; Wrapped = Wrapped->Inner.Get())
        {
            Codes += FString::Printf(TEXT("-%s"), Errors::ErrorCode::ToString(Wrapped->ErrorCode));
        }
        Result = FString::Printf(TEXT("Error [%s]: "), Codes);
    }
    Result += Details->GetErrorId(*this);
    return Result;
}

namespace Errors::ErrorCode
{
FString ToString(uint64 ErrorCode)
{
    // Pads to sixteen upper-case digits, so 26 becomes 0x000000000000001A.
    return FString::Printf(TEXT("0x%016llX"), ErrorCode);
}
} // namespace Errors::ErrorCode
} // namespace QZ::Online
