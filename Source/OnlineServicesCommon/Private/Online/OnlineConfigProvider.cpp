/*
 * Turns config text into typed values. The typed GetValue overloads fetch text through the FString
 * overloads and convert it, so these two decide where the text comes from;
 * FOnlineConfigProviderGConfig takes it from GConfig. For numbers and bools the scalar result
 * tells whether the key was found, not whether its text was well formed. A single FText differs,
 * since its reader can also refuse the text.
 */
#include "Online/OnlineConfigProvider.h"

#include "Core/Config.h"
#include "Core/TextToNumber.h"

namespace QZ::Online
{
namespace
{
void Convert(const FString& Text, int32& Out)
{
    // Parsed as unsigned and then reinterpreted, so a parsed 4294967295 becomes -1.
    Out = static_cast<int32>(QzText::ToUInt32(*Text));
}
void Convert(const FString& Text, int64& Out)
{
    Out = QzText::ToInt64(*Text);
}
void Convert(const FString& Text, uint64& Out)
{
    Out = QzText::ToUInt64(*Text);
}
void Convert(const FString& Text, double& Out)
{
    Out = QzText::ToDouble(*Text);
}
void Convert(const FString& Text, float& Out)
{
    // Parsed as double and then narrowed, so digits beyond float precision are rounded away.
    Out = static_cast<float>(QzText::ToDouble(*Text));
}
void Convert(const FString& Text, bool& Out)
{
    Out = FToBoolHelper::FromCStringWide(*Text);
}

// A missing key returns false and leaves Value as it was, so a default that the caller put there
// survives.
template <typename T>
bool ReadScalar(IOnlineConfigProvider& Provider, const TCHAR* Section, const TCHAR* Key, T& Value)
{
    FString Text;
    // The FString argument selects the text overload; passing Value here would call back into the
    // typed overload that led to this function.
    if (!Provider.GetValue(Section, Key, Text))
    {
        return false;
    }
    Convert(Text, Value);
    return true;
}

// Unlike ReadScalar, this drops what the caller had in Value: a missing key leaves an empty array,
// not the earlier contents. When texts are found, each gives exactly one element, so the order and
// number of elements follow the config.
template <typename T>
int32 ReadList(IOnlineConfigProvider& Provider, const TCHAR* Section, const TCHAR* Key, TArray<T>& Value)
{
    Value.Empty();
    TArray<FString> Texts;
    const int32 Count = Provider.GetValue(Section, Key, Texts);
    if (Count > 0)
    {
        Value.Reserve(Texts.Num());
        for (const FString& Text : Texts)
        {
            // FText has no Convert overload, so this must be decided at compile time for the other
            // branch to be dropped.
            if constexpr (std::is_same_v<T, FText>)
            {
                // The reader's answer is not consulted: a text it rejects stays empty.
                FText Element;
                // Section serves as the text namespace, and the final false lets the text stand
                // without quotes.
                FTextStringHelper::ReadFromBuffer(*Text, Element, Section, nullptr, false);
                Value.Add(std::move(Element));
            }
            else
            {
                T Element{};
                Convert(Text, Element);
                Value.Add(Element);
            }
        }
    }
    // Counts the converted elements, so a missing key gives 0.
    return Value.Num();
}
} // namespace

// In the list overloads the element type of Value selects the conversion in ReadList; a new
// element type needs a Convert overload as well as a GetValue.
int32 IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, TArray<double>& Value)
{
    return ReadList(*this, Section, Key, Value);
}
int32 IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, TArray<float>& Value)
{
    return ReadList(*this, Section, Key, Value);
}
int32 IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, TArray<uint64>& Value)
{
    return ReadList(*this, Section, Key, Value);
}
int32 IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, TArray<int64>& Value)
{
    return ReadList(*this, Section, Key, Value);
}
int32 IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, TArray<int32>& Value)
{
    return ReadList(*this, Section, Key, Value);
}
int32 IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, TArray<bool>& Value)
{
    return ReadList(*this, Section, Key, Value);
}
int32 IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, TArray<FText>& Value)
{
    return ReadList(*this, Section, Key, Value);
}
// In the scalar overloads from here to bool, the type of Value selects the Convert overload in the
// same way.
bool IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, double& Value)
{
    return ReadScalar(*this, Section, Key, Value);
}
bool IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, float& Value)
{
    return ReadScalar(*this, Section, Key, Value);
}
bool IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, uint64& Value)
{
    return ReadScalar(*this, Section, Key, Value);
}
bool IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, int64& Value)
{
    return ReadScalar(*this, Section, Key, Value);
}
bool IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, int32& Value)
{
    return ReadScalar(*this, Section, Key, Value);
}
bool IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, bool& Value)
{
    return ReadScalar(*this, Section, Key, Value);
}
// False has two meanings here: the key is missing, or its text was found but the reader refused
// it. The list form instead keeps an empty element for a refused text.
bool IOnlineConfigProvider::GetValue(const TCHAR* Section, const TCHAR* Key, FText& Value)
{
    FString Text;
    if (!GetValue(Section, Key, Text))
    {
        return false;
    }
    return FTextStringHelper::ReadFromBuffer(*Text, Value, Section, nullptr, false) != nullptr;
}

// Both GConfig overloads read from ConfigFile and use GConfig directly, so the global config must
// exist before the first call.
int32 FOnlineConfigProviderGConfig::GetValue(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value)
{
    return GConfig->GetArray(Section, Key, Value, ConfigFile);
}

bool FOnlineConfigProviderGConfig::GetValue(const TCHAR* Section, const TCHAR* Key, FString& Value)
{
    return GConfig->GetString(Section, Key, Value, ConfigFile);
}
} // namespace QZ::Online
