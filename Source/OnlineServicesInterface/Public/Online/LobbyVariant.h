// FLobbyVariant: the value of a lobby or lobby member attribute.
//
// A variant holds exactly one of: a string, a signed 64-bit integer, a double or
// a bool. A new variant holds the empty string. Two variants are equal when they
// hold the same alternative with equal values (strings compare case-sensitively).
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Hash.h"
#include "Core/String.h"

#include <type_traits>
#include <variant>

namespace QZ::Online
{
class FLobbyVariant
{
public:
    enum class EType : uint8
    {
        String,
        Int64,
        Double,
        Bool,
    };

    FLobbyVariant() = default;
    FLobbyVariant(const FString& Value) : Storage(Value) {}
    FLobbyVariant(FString&& Value) : Storage(std::move(Value)) {}
    FLobbyVariant(const TCHAR* Value) : Storage(FString(Value)) {}
    template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FLobbyVariant(T Value)
        : Storage(static_cast<int64>(Value))
    {
    }
    template <typename T>
    requires std::is_floating_point_v<T> FLobbyVariant(T Value) : Storage(static_cast<double>(Value)) {}
    FLobbyVariant(bool Value) : Storage(Value) {}

    EType GetType() const { return static_cast<EType>(Storage.index()); }

    // The held value; null when another alternative is held.
    const FString* TryGetString() const { return std::get_if<FString>(&Storage); }
    const int64* TryGetInt64() const { return std::get_if<int64>(&Storage); }
    const double* TryGetDouble() const { return std::get_if<double>(&Storage); }
    const bool* TryGetBool() const { return std::get_if<bool>(&Storage); }

    friend bool operator==(const FLobbyVariant& A, const FLobbyVariant& B);

private:
    std::variant<FString, int64, double, bool> Storage;
};

// The text form: the string itself, the integer in base 10, the double with up
// to 17 significant digits, or "true" / "false".
FString LexToString(const FLobbyVariant& Value);

// Reads a variant from text; never fails. A decimal integer that fits 64 bits
// (optional sign, digits only) gives the integer; a decimal number with a point
// or an exponent gives the double; "true" or "false" (any case) gives the bool;
// any other text, the empty text included, gives the string itself.
void LexFromString(FLobbyVariant& OutValue, const TCHAR* Text);
} // namespace QZ::Online
