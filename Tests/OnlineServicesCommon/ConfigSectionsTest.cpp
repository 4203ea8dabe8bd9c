/*
 * Checks which settings sections a service object reads and how the values found there end up in a
 * config record. The service object first builds a list of section names from general to specific,
 * then follows each name with its override variants, and LoadConfig reads them in that order, so a
 * later section wins. The tests compare the lists directly and also watch the reads through a
 * provider that notes the sections it is asked for. That provider keeps its text in the global
 * GConfig under one fixed file name, which its instances share.
 */
#include "Online/OnlineServicesCommon.h"

#include "Core/Config.h"

#include "Support/TestServices.h"

#include <gtest/gtest.h>

using namespace QZ::Online;
using QzTest::FTestServices;

namespace
{
TArray<FString> Texts(std::initializer_list<const TCHAR*> Items)
{
    TArray<FString> Result;
    for (const TCHAR* Item : Items)
    {
        Result.Add(FString(Item));
    }
    return Result;
}

// Order and letter case both count. The size check has to be an ASSERT, since the loop indexes
// Expected by the length of Actual; it ends only this helper, and the calling test carries on.
void ExpectSections(const TArray<FString>& Actual, const TArray<FString>& Expected)
{
    ASSERT_EQ(Actual.Num(), Expected.Num());
    for (int32 Index = 0; Index < Actual.Num(); ++Index)
    {
        EXPECT_TRUE(Actual[Index].Equals(Expected[Index], ECase::Sensitive))
            << Actual[Index].ToUtf8() << " != " << Expected[Index].ToUtf8();
    }
}

TEST(ConfigSectionsTest, HierarchiesTable)
{
    struct FCase
    {
        const TCHAR* ServiceName;
        const TCHAR* InterfaceName; // null: the service-level form
        const TCHAR* OperationName;
        TArray<FString> Expected;
    };
    // An empty operation adds no section. An empty service name still adds its level, giving
    // "OnlineServices." with the dot at the end. An empty interface name ends the list at the
    // service level and drops the operation too, so "S", "", "FunctionalTest" gives two sections
    // and not three.
    const FCase Cases[] = {
        {TEXT("S"), nullptr, TEXT("Op"),
         Texts({TEXT("OnlineServices"), TEXT("OnlineServices.S"), TEXT("OnlineServices.S.Op")})},
        {TEXT("S"), nullptr, TEXT(""), Texts({TEXT("OnlineServices"), TEXT("OnlineServices.S")})},
        {TEXT(""), nullptr, TEXT(""), Texts({TEXT("OnlineServices"), TEXT("OnlineServices.")})},
        {TEXT("S"), TEXT("Lobbies"), TEXT("FunctionalTest"),
         Texts({TEXT("OnlineServices"), TEXT("OnlineServices.S"), TEXT("OnlineServices.S.Lobbies"),
                TEXT("OnlineServices.S.Lobbies.FunctionalTest")})},
        {TEXT("S"), TEXT("Lobbies"), TEXT(""),
         Texts({TEXT("OnlineServices"), TEXT("OnlineServices.S"), TEXT("OnlineServices.S.Lobbies")})},
        {TEXT("S"), TEXT(""), TEXT("FunctionalTest"),
         Texts({TEXT("OnlineServices"), TEXT("OnlineServices.S")})},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.OperationName).ToUtf8());
        auto Services = FTestServices::Make(Case.ServiceName);
        // A null interface name picks the service-level function; an empty one still goes through
        // the interface function, which is a case of its own in the table.
        ExpectSections(Case.InterfaceName ? Services->GetInterfaceConfigSectionHeiarchy(Case.InterfaceName,
                                                                                        Case.OperationName)
                                          : Services->GetConfigSectionHeiarchy(Case.OperationName),
                       Case.Expected);
    }
}

TEST(ConfigSectionsTest, OverrideExpansion)
{
    auto Services = FTestServices::Make();
    // With no overrides added, the list comes back unchanged.
    ExpectSections(Services->GetConfigSectionHeirachWithOverrides(Texts({TEXT("A"), TEXT("B")})),
                   Texts({TEXT("A"), TEXT("B")}));
    Services->AddConfigSectionOverride(TEXT("X"));
    Services->AddConfigSectionOverride(TEXT("Y"));
    // Each section is followed at once by its variants, in the order the overrides were added: two
    // sections and two overrides give six names. A variant of A therefore comes before plain B and
    // loses to it on loading.
    ExpectSections(Services->GetConfigSectionHeirachWithOverrides(Texts({TEXT("A"), TEXT("B")})),
                   Texts({TEXT("A"), TEXT("A X"), TEXT("A Y"), TEXT("B"), TEXT("B X"), TEXT("B Y")}));
    EXPECT_TRUE(Services->GetConfigSectionHeirachWithOverrides({}).IsEmpty());
    // Adding an override twice is not filtered out: X, Y, X gives "A X" a second time, after "A
    // Y".
    Services->AddConfigSectionOverride(TEXT("X"));
    ExpectSections(Services->GetConfigSectionHeirachWithOverrides(Texts({TEXT("A")})),
                   Texts({TEXT("A"), TEXT("A X"), TEXT("A Y"), TEXT("A X")}));
    // Clears all three entries, so Z is the only variant afterwards.
    Services->ResetConfigSectionOverrides();
    Services->AddConfigSectionOverride(TEXT("Z"));
    ExpectSections(Services->GetConfigSectionHeirachWithOverrides(Texts({TEXT("A")})),
                   Texts({TEXT("A"), TEXT("A Z")}));
}

// A provider over an in-memory settings text, counting the sections it is asked about.
class FRecordingProvider final : public IOnlineConfigProvider
{
public:
    // File has its default initializer and is set before this body uses it. InSectionsRead is not
    // owned: it may be null, which turns the recording off, and otherwise must outlive the
    // provider.
    explicit FRecordingProvider(const char* Text, TArray<FString>* InSectionsRead)
        : SectionsRead(InSectionsRead)
    {
        GConfig->LoadFromString(File, FString::FromUtf8(Text));
    }
    using IOnlineConfigProvider::GetValue;
    // Returns the number of entries found. The using declaration above keeps the base class
    // overloads visible, which these two overrides would otherwise hide.
    int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value) override
    {
        return GConfig->GetArray(Section, Key, Value, File);
    }
    bool GetValue(const TCHAR* Section, const TCHAR* Key, FString& Value) override
    {
        // A record asks for several keys in each section. Noting just the Float key gives one
        // entry for each visit to a section.
        if (SectionsRead && FString(Key) == TEXT("Float"))
        {
            SectionsRead->Add(FString(Section));
        }
        return GConfig->GetString(Section, Key, Value, File);
    }

private:
    FString File = FString(TEXT("InMemorySections.ini"));
    TArray<FString>* SectionsRead;
};

TEST(ConfigSectionsTest, RecordsLoadAlongTheHierarchyWithOverrides)
{
    // Declared before the service object, whose provider keeps a pointer to it, so it is destroyed
    // after it.
    TArray<FString> SectionsRead;
    auto Services = FTestServices::Make(TEXT("S"));
    Services->SetConfigProvider(MakeUnique<FRecordingProvider>("[OnlineServices]\n"
                                                               "Float=1\nInt=1\nString=General\nIntArray=1\n"
                                                               "[OnlineServices Beta]\n"
                                                               "Int=2\n"
                                                               "[OnlineServices.S]\n"
                                                               "String=Specific\n"
                                                               "[OnlineServices.S.Op]\n"
                                                               "Float=3\n",
                                                               &SectionsRead));
    Services->AddConfigSectionOverride(TEXT("Beta"));
    FOnlineConfigSampleRecord Record;
    Record.IntArray = {9};
    // The plain hierarchy of three sections is passed in; LoadConfig adds the Beta variants
    // itself, which makes the six reads checked below.
    EXPECT_TRUE(Services->LoadConfig(Record, Services->GetConfigSectionHeiarchy(TEXT("Op"))));
    // Float is 1 in the general section and 3 in the operation's, which is read later.
    EXPECT_FLOAT_EQ(Record.Float, 3.0f);
    // Int is 1 in the general section, then 2 in its Beta variant, and no later section sets it.
    EXPECT_EQ(Record.Int, 2);
    EXPECT_TRUE(Record.String.Equals(TEXT("Specific"), ECase::Sensitive));
    // The list is set only in the general section, so later sections empty it.
    EXPECT_TRUE(Record.IntArray.IsEmpty());
    // Sections that do not exist, such as "OnlineServices.S Beta", are asked for as well.
    ExpectSections(SectionsRead, Texts({TEXT("OnlineServices"), TEXT("OnlineServices Beta"),
                                        TEXT("OnlineServices.S"), TEXT("OnlineServices.S Beta"),
                                        TEXT("OnlineServices.S.Op"), TEXT("OnlineServices.S.Op Beta")}));

    FOnlineConfigSampleRecord Untouched;
    Untouched.Int = 5;
    Untouched.IntArray = {1};
    // Nothing is found in either section, so the result is false. The scalar keeps its 5, but the
    // list is emptied even so.
    EXPECT_FALSE(Services->LoadConfig(Untouched, Texts({TEXT("Nowhere"), TEXT("Nothing")})));
    EXPECT_EQ(Untouched.Int, 5);
    EXPECT_TRUE(Untouched.IntArray.IsEmpty());

    // Forgets the reads of both loads above, so the next comparison sees only its own.
    SectionsRead.Reset();
    FOnlineConfigSampleRecord ByInterface;
    // The empty interface name ends the hierarchy at "OnlineServices.S", so "Op" is never read:
    // two sections with their variants, four reads.
    EXPECT_TRUE(Services->LoadConfig(ByInterface, FString(), FString(TEXT("Op"))));
    ExpectSections(SectionsRead, Texts({TEXT("OnlineServices"), TEXT("OnlineServices Beta"),
                                        TEXT("OnlineServices.S"), TEXT("OnlineServices.S Beta")}));
}
// Without a provider a service object reads nothing, as from an empty settings
// source: every loader runs, scalars keep their values and lists end empty.
TEST(ConfigSectionsTest, WithoutAProviderEveryLoaderReadsNothing)
{
    auto Services = FTestServices::Make(TEXT("S"));
    // Puts real values into the settings first. Once the provider is taken away, a loader that
    // still reached them would return true or change the record.
    Services->SetConfigProvider(
        MakeUnique<FRecordingProvider>("[OnlineServices]\nFloat=1\nInt=1\nIntArray=1\n", nullptr));
    Services->SetConfigProvider(TUniquePtr<IOnlineConfigProvider>());
    // Initialization has to work without a provider too.
    Services->Init();

    FOnlineConfigSampleRecord Record;
    Record.Int = 5;
    Record.IntArray = {9};
    EXPECT_FALSE(Services->LoadConfig(Record, Services->GetConfigSectionHeiarchy(TEXT("Op"))));
    EXPECT_FALSE(Services->LoadConfig(Record, FString(TEXT("Interface")), FString(TEXT("Op"))));
    EXPECT_EQ(Record.Int, 5);
    EXPECT_TRUE(Record.IntArray.IsEmpty());

    FOnlineAsyncOpCacheConfig CacheConfig;
    CacheConfig.CacheExpiration = EOnlineAsyncOpCacheExpiration::Never;
    // The operation cache has its own loader, which must also report nothing found and leave the
    // expiration as it was set.
    EXPECT_FALSE(Services->GetOpCache().ConfigLoader(CacheConfig, Texts({TEXT("OnlineServices")})));
    EXPECT_EQ(CacheConfig.CacheExpiration, EOnlineAsyncOpCacheExpiration::Never);

    FString Text(TEXT("kept"));
    TArray<FString> List = Texts({TEXT("gone")});
    // GetConfigProvider still returns a usable object when none is set. Its scalar read returns
    // false and keeps the text, while its list read returns 0 and empties the list.
    EXPECT_FALSE(Services->GetConfigProvider().GetValue(TEXT("OnlineServices"), TEXT("Int"), Text));
    EXPECT_EQ(Services->GetConfigProvider().GetValue(TEXT("OnlineServices"), TEXT("IntArray"), List), 0);
    EXPECT_TRUE(Text.Equals(TEXT("kept"), ECase::Sensitive));
    EXPECT_TRUE(List.IsEmpty());

    // A provider set again is read again.
    Services->SetConfigProvider(MakeUnique<FRecordingProvider>("[OnlineServices]\nInt=7\n", nullptr));
    EXPECT_TRUE(Services->LoadConfig(Record, Texts({TEXT("OnlineServices")})));
    EXPECT_EQ(Record.Int, 7);
    Services->Destroy();
}
} // namespace
