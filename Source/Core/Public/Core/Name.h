// FName: an interned, case-insensitive name.
//
// Names live in one process-wide, thread-safe table. Two names are equal when
// their texts are equal ignoring case; comparing and hashing take constant time.
// A name keeps the spelling it was first made with. The empty text and the text
// "None" (in any case) make the None name, which is also the default. The table
// is kept until the process ends (Core/KeptUntilExit.h): names may be made and
// read during exit, by the destructors of objects in static storage.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

class FName
{
public:
    FName() = default;
    FName(const TCHAR* Text);
    FName(const FString& Text) : FName(*Text) {}

    bool IsNone() const { return Index == 0; }
    // The first spelling the table saw; "None" for the None name.
    FString ToString() const;
    // The table slot; equal names have equal indices.
    uint32 GetComparisonIndex() const { return Index; }

    friend bool operator==(FName A, FName B) { return A.Index == B.Index; }
    friend uint32 GetTypeHash(FName Name) { return GetTypeHash(Name.Index); }

private:
    uint32 Index = 0;
};
