// The ini reader behind FConfigCache: turns the text of one settings file into
// its sections, keys and values (the format is described in Core/Config.h).
#pragma once

#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/String.h"

namespace QzConfigDetail
{
// Keys to their values in file order; a key is present only with one value or more.
using FSection = TMap<FString, TArray<FString>>;
using FSections = TMap<FString, FSection>;

// Adds the sections of Text to OutSections. Each malformed line adds one
// message (naming Filename and the line number) to OutErrors and is skipped.
void ParseConfigText(const FString& Filename, const FString& Text, FSections& OutSections,
                     TArray<FString>& OutErrors);
} // namespace QzConfigDetail
