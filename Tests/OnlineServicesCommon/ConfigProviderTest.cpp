/*
 * Checks how typed settings come out of providers that hold their values as text. The first tests
 * use a map-backed provider that supplies just the two text reads, so number, bool and FText reads
 * run through the interface's own conversions. The FIniFileTest tests write a settings file to a
 * temporary directory, pass its path to the GConfig provider, and read single values, lists or a
 * whole record. Many outputs start with a value that the read must either change or leave alone,
 * so the checks can tell a write from no write.
 */
#include "Online/OnlineConfigProvider.h"

#include "Core/Config.h"
#include "Core/Map.h"
#include "Online/OnlineConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace QZ::Online;

namespace
{
// A provider that only knows text: every typed read comes from the interface.
class FTextOnlyProvider final : public IOnlineConfigProvider
{
public:
    using IOnlineConfigProvider::GetValue;

    // A single setting is stored as a list of one. Section and key are joined with "|" into one
    // map key, which stays unambiguous as long as neither contains that character.
    void Set(const TCHAR* Section, const TCHAR* Key, TArray<FString> Values)
    {
        Entries.Add(FString(Section) + TEXT("|") + Key, std::move(Values));
    }
    // A missing key replaces the caller's list with an empty one and returns 0, so old elements
    // never survive a read.
    int32 GetValue(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value) override
    {
        const TArray<FString>* Found = Entries.Find(FString(Section) + TEXT("|") + Key);
        Value = Found ? *Found : TArray<FString>();
        return Value.Num();
    }
    // Gives the first element of the stored list. On failure Value is not touched;
    // MissingKeysLeaveScalarsAndEmptyLists depends on that. A key stored with an empty list counts
    // as missing.
    bool GetValue(const TCHAR* Section, const TCHAR* Key, FString& Value) override
    {
        const TArray<FString>* Found = Entries.Find(FString(Section) + TEXT("|") + Key);
        if (!Found || Found->IsEmpty())
        {
            return false;
        }
        Value = (*Found)[0];
        return true;
    }

private:
    TMap<FString, TArray<FString>> Entries;
};

TEST(ConfigProviderTest, ScalarConversionsTable)
{
    struct FCase
    {
        const TCHAR* Text;
        int32 Int32;
        int64 Int64;
        uint64 UInt64;
        double Double;
        bool Bool;
    };
    // Each row is one text and its reading in every type. Numbers take the leading digits, so
    // "12abc" is 12 and "letters" is 0. Values too large for the type give its limit: twenty nines
    // read as INT64_MAX and as ~0 unsigned. For int32 the limit is the unsigned one, 4294967295,
    // which is -1 when signed. Bool accepts the word "true" as well as nonzero numbers, and "2.5"
    // is true although its integer reading is 2.
    const FCase Cases[] = {
        {TEXT("4294967295"), -1, 4294967295LL, 4294967295ULL, 4294967295.0, true},
        {TEXT("-1"), -1, -1, ~0ULL, -1.0, true},
        {TEXT("letters"), 0, 0, 0, 0.0, false},
        {TEXT("12abc"), 12, 12, 12, 12.0, true},
        {TEXT("2.5"), 2, 2, 2, 2.5, true},
        {TEXT("true"), 0, 0, 0, 0.0, true},
        {TEXT("99999999999"), -1, 99999999999LL, 99999999999ULL, 99999999999.0, true},
        {TEXT("99999999999999999999"), -1, INT64_MAX, ~0ULL, 1e20, true},
        {TEXT(""), 0, 0, 0, 0.0, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Text).ToUtf8());
        FTextOnlyProvider Provider;
        Provider.Set(TEXT("S"), TEXT("K"), {FString(Case.Text)});
        // No row expects 7, so a read that reports success without writing fails the checks below.
        int32 Int32 = 7;
        int64 Int64 = 7;
        uint64 UInt64 = 7;
        double Double = 7;
        float Float = 7;
        // Starts as the opposite of the expected answer, for the same reason.
        bool Bool = !Case.Bool;
        // These reads succeed even for "letters" and the empty text: the result says that the key
        // exists, not that its text was a number.
        EXPECT_TRUE(Provider.GetValue(TEXT("S"), TEXT("K"), Int32));
        EXPECT_TRUE(Provider.GetValue(TEXT("S"), TEXT("K"), Int64));
        EXPECT_TRUE(Provider.GetValue(TEXT("S"), TEXT("K"), UInt64));
        EXPECT_TRUE(Provider.GetValue(TEXT("S"), TEXT("K"), Double));
        EXPECT_TRUE(Provider.GetValue(TEXT("S"), TEXT("K"), Float));
        EXPECT_TRUE(Provider.GetValue(TEXT("S"), TEXT("K"), Bool));
        EXPECT_EQ(Int32, Case.Int32);
        EXPECT_EQ(Int64, Case.Int64);
        EXPECT_EQ(UInt64, Case.UInt64);
        EXPECT_DOUBLE_EQ(Double, Case.Double);
        // Float has no column of its own; it must equal the double reading narrowed to float.
        EXPECT_FLOAT_EQ(Float, static_cast<float>(Case.Double));
        EXPECT_EQ(Bool, Case.Bool);
    }
}

TEST(ConfigProviderTest, MissingKeysLeaveScalarsAndEmptyLists)
{
    FTextOnlyProvider Provider;
    int32 Int32 = 5;
    double Double = 5;
    bool Bool = true;
    FText Text = FText::FromString(TEXT("kept"));
    FString String(TEXT("kept"));
    EXPECT_FALSE(Provider.GetValue(TEXT("S"), TEXT("Missing"), Int32));
    EXPECT_FALSE(Provider.GetValue(TEXT("S"), TEXT("Missing"), Double));
    EXPECT_FALSE(Provider.GetValue(TEXT("S"), TEXT("Missing"), Bool));
    EXPECT_FALSE(Provider.GetValue(TEXT("S"), TEXT("Missing"), Text));
    EXPECT_FALSE(Provider.GetValue(TEXT("S"), TEXT("Missing"), String));
    EXPECT_EQ(Int32, 5);
    EXPECT_EQ(Double, 5);
    EXPECT_TRUE(Bool);
    EXPECT_TRUE(Text.ToString().Equals(TEXT("kept"), ECase::Sensitive));
    EXPECT_TRUE(String.Equals(TEXT("kept"), ECase::Sensitive));

    // Lists behave differently from scalars on a missing key: they are emptied, so they start
    // filled here to make that visible.
    TArray<int32> Ints = {1, 2};
    TArray<FText> Texts = {FText::FromString(TEXT("x"))};
    EXPECT_EQ(Provider.GetValue(TEXT("S"), TEXT("Missing"), Ints), 0);
    EXPECT_EQ(Provider.GetValue(TEXT("S"), TEXT("Missing"), Texts), 0);
    EXPECT_TRUE(Ints.IsEmpty());
    EXPECT_TRUE(Texts.IsEmpty());
}

TEST(ConfigProviderTest, ListReadsConvertEveryElement)
{
    FTextOnlyProvider Provider;
    // "x" is no number, yet it keeps its place as 0 or false, so element indexes still match the
    // lines of the setting.
    Provider.Set(TEXT("S"), TEXT("K"), {FString(TEXT("1")), FString(TEXT("x")), FString(TEXT("3"))});
    TArray<int32> Ints = {9};
    EXPECT_EQ(Provider.GetValue(TEXT("S"), TEXT("K"), Ints), 3);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The initial 9 is gone because a list read replaces and does not append.
    EXPECT_EQ(Ints, (TArray<int32>{1, 0, 3}));
    TArray<bool> Bools;
    EXPECT_EQ(Provider.GetValue(TEXT("S"), TEXT("K"), Bools), 3);
    EXPECT_EQ(Bools, (TArray<bool>{true, false, true}));
    TArray<double> Doubles;
    EXPECT_EQ(Provider.GetValue(TEXT("S"), TEXT("K"), Doubles), 3);
    EXPECT_EQ(Doubles, (TArray<double>{1.0, 0.0, 3.0}));
}

// Unlike numbers, an FText read can fail on a key that exists: the unterminated quote makes it
// return false. The good value loses its quotes and takes the section name as its namespace.
TEST(ConfigProviderTest, TextReadsReportTheTextReadersAnswer)
{
    FTextOnlyProvider Provider;
    Provider.Set(TEXT("S"), TEXT("Good"), {FString(TEXT("\"Hello there\""))});
    Provider.Set(TEXT("S"), TEXT("Bad"), {FString(TEXT("\"unterminated"))});
    FText Text;
    EXPECT_TRUE(Provider.GetValue(TEXT("S"), TEXT("Good"), Text));
    EXPECT_TRUE(Text.ToString().Equals(TEXT("Hello there"), ECase::Sensitive));
    EXPECT_TRUE(Text.GetNamespace().Equals(TEXT("S"), ECase::Sensitive));
    EXPECT_FALSE(Provider.GetValue(TEXT("S"), TEXT("Bad"), Text));
    // In a list the reader's answer is not consulted: the element stays empty.
    TArray<FText> Texts;
    EXPECT_EQ(Provider.GetValue(TEXT("S"), TEXT("Bad"), Texts), 1);
    EXPECT_TRUE(Texts[0].IsEmpty());
}

// Gives each test its own directory, with the test name in its path, so that tests in one run do
// not read each other's settings.
class FIniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Directory = std::filesystem::temp_directory_path() /
                    ("qz_config_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The directory must exist before Write runs, because opening an output stream does not
        // create directories.
        std::filesystem::create_directories(Directory);
        Path = Directory / "Settings.ini";
    }
    void TearDown() override { std::filesystem::remove_all(Directory); }
    FString Write(const char* Contents)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a provider can open the file. A second call would overwrite the first contents.
        std::ofstream(Path) << Contents;
        return FString::FromUtf8(Path.string());
    }

    std::filesystem::path Directory;
    std::filesystem::path Path;
};

TEST_F(FIniFileTest, GConfigProviderReadsARealFile)
{
    // The "+" line adds to the list, so Values holds 1 and 2. The section name contains a space,
    // the form that config overrides use.
    const FString File = Write("[OnlineServices.Test Override]\n"
                               "Count=4294967295\n"
                               "Ratio=0.25\n"
                               "Enabled=yes\n"
                               "Values=1\n"
                               "+Values=2\n"
                               "Name=Widget\n");
    FOnlineConfigProviderGConfig Provider(File);
    int32 Count = 0;
    double Ratio = 0;
    bool bEnabled = false;
    TArray<int32> Values;
    FString Name;
    EXPECT_TRUE(Provider.GetValue(TEXT("OnlineServices.Test Override"), TEXT("Count"), Count));
    EXPECT_TRUE(Provider.GetValue(TEXT("OnlineServices.Test Override"), TEXT("Ratio"), Ratio));
    EXPECT_TRUE(Provider.GetValue(TEXT("OnlineServices.Test Override"), TEXT("Enabled"), bEnabled));
    EXPECT_EQ(Provider.GetValue(TEXT("OnlineServices.Test Override"), TEXT("Values"), Values), 2);
    EXPECT_TRUE(Provider.GetValue(TEXT("OnlineServices.Test Override"), TEXT("Name"), Name));
    EXPECT_EQ(Count, -1);
    EXPECT_DOUBLE_EQ(Ratio, 0.25);
    EXPECT_TRUE(bEnabled);
    EXPECT_EQ(Values, (TArray<int32>{1, 2}));
    EXPECT_TRUE(Name.Equals(TEXT("Widget"), ECase::Sensitive));
    // Section names match as a whole: the name without " Override" finds nothing.
    EXPECT_FALSE(Provider.GetValue(TEXT("OnlineServices.Test"), TEXT("Count"), Count));
}

TEST_F(FIniFileTest, SampleRecordLoadsFromTheTestSection)
{
    // Repeated IntArray lines without "+" also build a list, and the "x" becomes 0 in third place.
    const FString File =
        Write("[Test]\nFloat=1.5\nInt=7\nString=Hello\nIntArray=1\nIntArray=2\nIntArray=x\n");
    FOnlineConfigProviderGConfig Provider(File);
    FOnlineConfigSampleRecord Record;
    EXPECT_TRUE(LoadConfigSampleRecord(Provider, Record));
    EXPECT_FLOAT_EQ(Record.Float, 1.5f);
    EXPECT_EQ(Record.Int, 7);
    EXPECT_TRUE(Record.String.Equals(TEXT("Hello"), ECase::Sensitive));
    EXPECT_EQ(Record.IntArray, (TArray<int32>{1, 2, 0}));
}

// An int32 setting beyond 32 bits reads as 4294967295 does, -1, on every
// platform: never as the low bits of a wider conversion (99999999999 would give
// 1215752191, 4294967296 would give 0).
TEST_F(FIniFileTest, Int32SettingsBeyond32BitsReadAsMinusOne)
{
    const FString File = Write("[Test]\n"
                               "Int=99999999999\n"
                               "IntArray=99999999999\n"
                               "IntArray=4294967296\n"
                               "IntArray=-4294967295\n"
                               "IntArray=-4294967296\n"
                               "Float=1e39\n");
    FOnlineConfigProviderGConfig Provider(File);
    int32 Int = 0;
    EXPECT_TRUE(Provider.GetValue(TEXT("Test"), TEXT("Int"), Int));
    EXPECT_EQ(Int, -1);

    FOnlineConfigSampleRecord Record;
    EXPECT_TRUE(LoadConfigSampleRecord(Provider, Record));
    EXPECT_EQ(Record.Int, -1);
    // -4294967295 has a magnitude that fits 32 unsigned bits, and negating it modulo 4294967296
    // gives 1. The magnitude of -4294967296 is one too large, so it reads as -1 like the positive
    // values beyond the range.
    EXPECT_EQ(Record.IntArray, (TArray<int32>{-1, -1, 1, -1}));
    // A float beyond its range narrows to infinity, as a float conversion gives.
    EXPECT_EQ(Record.Float, std::numeric_limits<float>::infinity());
}

TEST_F(FIniFileTest, BoolListElementsAreReferencesIntoTheList)
{
    const FString File = Write("[Flags]\nOn=true\n+On=no\n+On=1\n");
    FOnlineConfigProviderGConfig Provider(File);
    TArray<bool> Read;
    ASSERT_EQ(Provider.GetValue(TEXT("Flags"), TEXT("On"), Read), 3);
    const TArray<bool>& Flags = Read;
    // A list that packed its bools into bits, as std::vector<bool> does, would hand out a
    // temporary here, and the address would differ from the start of the data.
    const bool& First = Flags[0];
    EXPECT_EQ(&First, Flags.GetData());
    EXPECT_TRUE(First);
    EXPECT_FALSE(Flags[1]);
    EXPECT_TRUE(Flags.Last());
    int32 NumTrue = 0;
    for (const bool& Flag : Flags)
    {
        NumTrue += Flag ? 1 : 0;
    }
    EXPECT_EQ(NumTrue, 2);
}
} // namespace
