// The section and key names that the lines of a settings text give, for fuzz
// targets that read back what their input set.
#pragma once

#include "Core/Array.h"
#include "Core/String.h"

#include <utility>

// Calls Read(Section, Key) for each "Key=" or "+Key=" line among the first 64
// Lines, Section being the name of the last "[Section]" line before it
// ("OnlineServices" before any).
template <typename ReadType>
void ForEachSettingsName(const TArray<FString>& Lines, ReadType&& Read)
{
    FString Section(TEXT("OnlineServices"));
    int32 Reads = 0;
    for (const FString& Line : Lines)
    {
        if (++Reads > 64)
        {
            break;
        }
        const FString Trimmed = Line.TrimStartAndEnd();
        FString Key;
        FString Rest;
        if (Trimmed.StartsWith(TEXT("[")))
        {
            Section = Trimmed.Mid(1, Trimmed.Len() - 2).TrimStartAndEnd();
        }
        else if (Trimmed.Split(TEXT("="), &Key, &Rest))
        {
            const FString Name = (Key.StartsWith(TEXT("+")) ? Key.Mid(1) : Key).TrimStartAndEnd();
            std::forward<ReadType>(Read)(Section, Name);
        }
    }
}
