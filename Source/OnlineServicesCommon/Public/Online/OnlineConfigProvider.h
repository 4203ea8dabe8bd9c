// IOnlineConfigProvider: where the online services read their settings.
//
// A provider answers a (section, key) pair with text: one value, or a list of
// values. Only those two text reads are abstract; the fourteen typed reads are
// built on them here, so a provider only has to supply text. Every typed read
// stays virtual, so a provider may replace any of them.
//
// Reading never fails loudly:
//   - a scalar read of a missing key returns false and leaves Value as it was;
//     a present key returns true and stores the converted text, also when the
//     text is no valid number (it then converts to 0); the one exception is
//     FText, whose read returns whether the text reader accepted the text;
//   - a list read empties Value first, then appends one converted element per
//     text (a text that does not convert still gives 0, false or a default
//     text) and returns the number of elements (0 for a missing key).
//
// Conversions (Core/TextToNumber.h): int32 by QzText::ToUInt32, the 32-bit
// wcstoul rules, its 32 bits stored in the signed value (so "4294967295", "-1"
// and the out-of-range "99999999999" all give -1); int64 and uint64 by the
// 64-bit C conversions (int64 saturates, uint64 gives its limit); double by
// the wcstod rules with the '.' decimal point whatever the process locale
// (QzText::ToDouble); float by the same, narrowed (beyond the float range:
// infinity); bool by FToBoolHelper::FromCStringWide; FText by
// FTextStringHelper::ReadFromBuffer with the section as the text namespace.
//
// FOnlineConfigProviderGConfig reads one settings file through GConfig; it is
// what every service object installs at construction.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"
#include "Core/Text.h"

namespace QZ::Online
{
class IOnlineConfigProvider
{
public:
    IOnlineConfigProvider() = default;
    IOnlineConfigProvider(const IOnlineConfigProvider&) = default;
    IOnlineConfigProvider& operator=(const IOnlineConfigProvider&) = default;
    virtual ~IOnlineConfigProvider() = default;

    virtual int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<double>& Value);
    virtual int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<float>& Value);
    virtual int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<uint64>& Value);
    virtual int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<int64>& Value);
    virtual int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<int32>& Value);
    virtual int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<bool>& Value);
    virtual int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<FText>& Value);
    virtual bool GetValue(const TCHAR* Section, const TCHAR* Key, double& Value);
    virtual bool GetValue(const TCHAR* Section, const TCHAR* Key, float& Value);
    virtual bool GetValue(const TCHAR* Section, const TCHAR* Key, uint64& Value);
    virtual bool GetValue(const TCHAR* Section, const TCHAR* Key, int64& Value);
    virtual bool GetValue(const TCHAR* Section, const TCHAR* Key, int32& Value);
    virtual bool GetValue(const TCHAR* Section, const TCHAR* Key, bool& Value);
    virtual bool GetValue(const TCHAR* Section, const TCHAR* Key, FText& Value);
    // The texts of a list; returns their number.
    virtual int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value) = 0;
    // The text of one value; false (Value unchanged) when the key is missing.
    virtual bool GetValue(const TCHAR* Section, const TCHAR* Key, FString& Value) = 0;
};

class FOnlineConfigProviderGConfig : public IOnlineConfigProvider
{
public:
    explicit FOnlineConfigProviderGConfig(const FString& InConfigFile) : ConfigFile(InConfigFile) {}
    FOnlineConfigProviderGConfig(const FOnlineConfigProviderGConfig&) = default;
    FOnlineConfigProviderGConfig(FOnlineConfigProviderGConfig&&) = default;
    FOnlineConfigProviderGConfig& operator=(const FOnlineConfigProviderGConfig&) = default;
    FOnlineConfigProviderGConfig& operator=(FOnlineConfigProviderGConfig&&) = default;

    using IOnlineConfigProvider::GetValue;
    int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value) override;
    bool GetValue(const TCHAR* Section, const TCHAR* Key, FString& Value) override;

    const FString& GetConfigFile() const { return ConfigFile; }

private:
    FString ConfigFile;
};
} // namespace QZ::Online
