// EOnlineServices: which kind of online services an identifier belongs to.
//
// The kind is one byte; it travels in the top 8 bits of every online identifier
// handle (OnlineIdHandle.h). Its text form is the enumerator's name.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

namespace QZ::Online
{
enum class EOnlineServices : uint8
{
    // No service: identifiers made by the common layer and its tests.
    Null = 0,
    // A service that runs inside this process, such as a local test back end.
    Local = 1,
    // The service of the platform the game runs on.
    Platform = 2,
    // A service the game brings itself.
    Custom = 3,
};

// "Null", "Local", "Platform", "Custom"; a value outside the enumeration prints
// as its decimal number.
FString LexToString(EOnlineServices Services);

// Reads an enumerator's name (any case) or a decimal number from 0 to 255.
// Returns false and leaves OutServices unchanged for any other text.
bool LexFromString(EOnlineServices& OutServices, const TCHAR* Text);
} // namespace QZ::Online
