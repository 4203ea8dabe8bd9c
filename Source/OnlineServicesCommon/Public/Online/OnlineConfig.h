// Loading settings records through a configuration provider.
//
// A settings record declares its field table (Online/OnlineMeta.h); each field
// is read under the key of its own name. Loading a record from one section
// reads every field in table order and tells whether any key was found:
//   - scalar fields (bool, int32, int64, uint64, float, double, FText, FString)
//     use the provider's typed read and keep their value when the key is missing;
//   - list fields (TArray of one of those) use the list read, are emptied
//     whether or not the key is present, and count as read with one element;
//   - any other field type uses a reader found for it by argument-dependent
//     lookup: `bool GetValue(IOnlineConfigProvider&, const TCHAR* Section,
//     const TCHAR* Key, FieldType& Value)` (enumerations provide one).
// Loading from a list of sections loads from each in order, so a scalar keeps
// the value of the last section that has its key, and a list the values of the
// last section (none when that section lacks the key).
//
// The service object adds the section hierarchy and its overrides on top
// (FOnlineServicesCommon::LoadConfig).
#pragma once

#include "Core/Array.h"
#include "Core/String.h"
#include "Core/Text.h"
#include "Online/OnlineConfigProvider.h"
#include "Online/OnlineMeta.h"

#include <type_traits>

namespace QZ::Online
{
namespace Private
{
template <typename T>
struct TIsConfigList : std::false_type
{
};
template <typename T>
struct TIsConfigList<TArray<T>> : std::true_type
{
};

template <typename T>
inline constexpr bool TIsProviderScalar_v =
    std::is_same_v<T, bool> || std::is_same_v<T, int32> || std::is_same_v<T, int64> ||
    std::is_same_v<T, uint64> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, FText> || std::is_same_v<T, FString>;

template <typename T>
bool LoadConfigField(IOnlineConfigProvider& Provider, const TCHAR* Section, const TCHAR* Key, T& Field)
{
    if constexpr (TIsConfigList<T>::value)
    {
        return Provider.GetValue(Section, Key, Field) > 0;
    }
    else if constexpr (TIsProviderScalar_v<T>)
    {
        return Provider.GetValue(Section, Key, Field);
    }
    else
    {
        return GetValue(Provider, Section, Key, Field);
    }
}
} // namespace Private

// Loads the record's fields from one section; true when any key was read there.
template <typename StructType>
bool LoadConfig(IOnlineConfigProvider& Provider, const FString& Section, StructType& Struct)
{
    static_assert(THasOnlineFieldTable_v<StructType>, "a settings record needs a field table");
    bool bLoaded = false;
    VisitFields(Struct, [&](const FOnlineFieldInfo& Info, auto& Field)
                { bLoaded |= Private::LoadConfigField(Provider, *Section, Info.Name, Field); });
    return bLoaded;
}

// Loads from each section in order (no override expansion); true when any key
// was read in any of them.
template <typename StructType>
bool LoadConfig(IOnlineConfigProvider& Provider, const TArray<FString>& Sections, StructType& Struct)
{
    bool bLoaded = false;
    for (const FString& Section : Sections)
    {
        bLoaded |= LoadConfig(Provider, Section, Struct);
    }
    return bLoaded;
}

// The sample settings record: four fields read from the single section "Test".
struct FOnlineConfigSampleRecord
{
    float Float = 0.0f;
    int32 Int = 0;
    FString String;
    TArray<int32> IntArray;
};

// Loads the sample record from the section "Test".
bool LoadConfigSampleRecord(IOnlineConfigProvider& Provider, FOnlineConfigSampleRecord& Record);
} // namespace QZ::Online

QZ_ONLINE_FIELDS(QZ::Online::FOnlineConfigSampleRecord, Float, Int, String, IntArray);
