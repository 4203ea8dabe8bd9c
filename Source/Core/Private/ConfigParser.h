// The ini reader behind FConfigCache: turns the text of one settings file into
// its sections, keys and values (the format is described in Core/Config.h).
#pragma once

#include "ConfigTable.h"
#include "Core/Array.h"
#include "Core/String.h"

#include <string_view>

namespace QzConfigDetail
{
// Adds the sections of Text to OutTable. Each malformed line adds one message
// (naming Filename and the line number) to OutErrors and is skipped.
void ParseConfigText(const FString& Filename, const FString& Text, FConfigTable& OutTable,
                     TArray<FString>& OutErrors);

// The same for the bytes of a file, read as UTF-8 (as FString::FromUtf8 reads
// them). The bytes are decoded a few lines at a time, never all at once.
void ParseConfigBytes(const FString& Filename, std::string_view Utf8, FConfigTable& OutTable,
                      TArray<FString>& OutErrors);
} // namespace QzConfigDetail
