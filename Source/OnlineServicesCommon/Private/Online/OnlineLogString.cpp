/*
 * Turns values into log text through one overload set; the platform user and credential overloads
 * unwrap their value and pass it to another overload.
 */
#include "Online/OnlineLogString.h"

#include <variant>

namespace QZ::Online
{
FString ToLogString(const FString& Value)
{
    return Value;
}

FString ToLogString(int32 Value)
{
    return FString::Printf(TEXT("%i"), Value);
}

FString ToLogString(FPlatformUserId Value)
{
    return ToLogString(Value.GetInternalId());
}

FString ToLogString(FName Value)
{
    return Value.ToString();
}

// Bytes print in decimal: 1 and 255 give "[ 1, 255 ]", while an empty array gives just the
// brackets with two spaces between.
FString ToLogString(const TArray<uint8>& Bytes)
{
    FString Text(TEXT("[ "));
    bool bFirst = true;
    for (const uint8 Byte : Bytes)
    {
        if (!bFirst)
        {
            Text += TEXT(", ");
        }
        bFirst = false;
        Text.Appendf(TEXT("%hhu"), Byte);
    }
    Text += TEXT(" ]");
    return Text;
}

FString ToLogString(const FCredentialVariant& Credential)
{
    return std::visit([](const auto& Value) { return ToLogString(Value); }, Credential);
}
} // namespace QZ::Online
