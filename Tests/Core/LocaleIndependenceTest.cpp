// The core under a UTF-8 process locale, and under one with a decimal comma:
// case-insensitive comparison and hashing, names, settings, console parsing,
// blanks and number reads give what they give under "C", also for keys made
// before the locale changed. Every test puts the "C" locale back at its end.
#include "Core/Config.h"
#include "Core/Hash.h"
#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Parse.h"
#include "Core/String.h"
#include "Core/Text.h"
#include "Core/TextToNumber.h"
#include "Support/LocaleSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <utility>

using namespace QzTest;

namespace
{
using CaseFoldLocaleTest = FLocaleTest;

// Runs Check under "C", then under "C.UTF-8"; false when there is no UTF-8
// locale (the second run is then skipped).
bool CheckInBothLocales(const std::function<void()>& Check)
{
    {
        SCOPED_TRACE("locale C");
        Check();
    }
    // setlocale returns null and leaves the locale alone if it can't be set. On success the UTF-8
    // locale is still in force when this function returns, so the caller's remaining lines run
    // under it.
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr)
    {
        return false;
    }
    SCOPED_TRACE("locale C.UTF-8");
    Check();
    return true;
}

// Equality, Stricmp, Compare, FName and the hashes have to agree on one folding rule: if two of
// them differed, a key could compare equal to a stored one and still not be found.
TEST_F(CaseFoldLocaleTest, OnlyAsciiLettersFoldWhateverTheLocale)
{
    struct FCase
    {
        const TCHAR* A;
        const TCHAR* B;
        bool bEqual;
    };
    const FCase Cases[] = {
        {TEXT("LocalUserId"), TEXT("localuserid"), true}, {TEXT("caf\u00e9"), TEXT("CAF\u00e9"), true},
        {TEXT("caf\u00e9"), TEXT("CAF\u00c9"), false},    {TEXT("\u00e9cole"), TEXT("\u00c9COLE"), false},
        {TEXT("stra\u00dfe"), TEXT("STRASSE"), false},    {TEXT("\u0434\u0430"), TEXT("\u0414\u0410"), false},
        {TEXT("x\U0001F600"), TEXT("X\U0001F600"), true},
    };
    const bool bBoth = CheckInBothLocales(
        [&]
        {
            for (const FCase& Case : Cases)
            {
                SCOPED_TRACE(FString(Case.A).ToUtf8() + " / " + FString(Case.B).ToUtf8());
                const FString A(Case.A);
                const FString B(Case.B);
                EXPECT_EQ(A == B, Case.bEqual);
                EXPECT_EQ(Stricmp(Case.A, Case.B) == 0, Case.bEqual);
                EXPECT_EQ(A.Compare(B) == 0, Case.bEqual);
                EXPECT_EQ(FName(A) == FName(B), Case.bEqual);
                // Hashes are compared for equal texts alone, since different texts may share a
                // hash.
                if (Case.bEqual)
                {
                    EXPECT_EQ(GetTypeHash(A), GetTypeHash(B));
                    EXPECT_EQ(FCrc::Strihash_DEPRECATED(Case.A), FCrc::Strihash_DEPRECATED(Case.B));
                }
            }
            // The ASCII letters change case and the accented one stays as it is, in both
            // directions.
            EXPECT_EQ(FString(TEXT("caf\u00e9")).ToUpper().GetStd(), L"CAF\u00e9");
            EXPECT_EQ(FString(TEXT("CAF\u00c9")).ToLower().GetStd(), L"caf\u00c9");
        });
    // The run under "C" has already counted by now; a failure in it still fails the test despite
    // the skip.
    if (!bBoth)
    {
        GTEST_SKIP() << "no UTF-8 locale on this machine";
    }
}

// The keys are stored and hashed under "C" and looked up under UTF-8. Folding that followed the
// locale would give the lookup another hash than the stored key has.
TEST_F(CaseFoldLocaleTest, KeysMadeBeforeALocaleChangeAreFoundAfterIt)
{
    TMap<FString, int32> Map;
    Map.Add(TEXT("caf\u00e9"), 1);
    Map.Add(TEXT("\u00c9cole"), 2);
    TSet<FName> Names;
    Names.Add(FName(TEXT("caf\u00e9 name")));
    GConfig->LoadFromString(TEXT("LocaleKeys.ini"), TEXT("[Caf\u00e9 Section]\nCl\u00e9=1\n"));
    FString Value;
    // Shows that the setting can be read before the change, so a miss further down can be put down
    // to the locale.
    ASSERT_TRUE(
        GConfig->GetString(TEXT("Caf\u00e9 Section"), TEXT("Cl\u00e9"), Value, TEXT("LocaleKeys.ini")));

    if (!UseUtf8Locale())
    {
        GTEST_SKIP() << "no UTF-8 locale on this machine";
    }
    EXPECT_EQ(Map.FindRef(TEXT("caf\u00e9")), 1);
    EXPECT_EQ(Map.FindRef(TEXT("CAF\u00e9")), 1);
    EXPECT_EQ(Map.FindRef(TEXT("\u00c9COLE")), 2);
    EXPECT_EQ(Map.Find(TEXT("CAF\u00c9")), nullptr);
    // Not equal to "café", so a key of its own, as its hash says.
    Map.Add(TEXT("CAF\u00c9"), 3);
    EXPECT_EQ(Map.Num(), 3);
    // The added key left the value of its near twin alone: 1, not 3.
    EXPECT_EQ(Map.FindRef(TEXT("caf\u00e9")), 1);

    EXPECT_TRUE(Names.Contains(FName(TEXT("CAF\u00e9 NAME"))));
    EXPECT_FALSE(Names.Contains(FName(TEXT("CAF\u00c9 NAME"))));

    // The second pair differs from the first in ASCII case alone, so both must find the same
    // setting.
    for (const auto& [Section, Key] : {std::pair{TEXT("Caf\u00e9 Section"), TEXT("Cl\u00e9")},
                                       std::pair{TEXT("CAF\u00e9 SECTION"), TEXT("CL\u00e9")}})
    {
        SCOPED_TRACE(FString(Section).ToUtf8());
        // Emptied so that the text from an earlier read can't pass for a new one.
        Value.Reset();
        EXPECT_TRUE(GConfig->GetString(Section, Key, Value, TEXT("LocaleKeys.ini")));
        EXPECT_EQ(Value.GetStd(), L"1");
    }
    EXPECT_FALSE(
        GConfig->GetString(TEXT("CAF\u00c9 Section"), TEXT("Cl\u00e9"), Value, TEXT("LocaleKeys.ini")));
    // GConfig is shared by the whole process, so the test's settings are taken out again.
    GConfig->Forget(TEXT("LocaleKeys.ini"));
}

TEST_F(CaseFoldLocaleTest, ConsoleWordsEndWhereTheirHeaderSays)
{
    struct FCase
    {
        const TCHAR* Line;
        const TCHAR* Match;
        const TCHAR* ExpectedRest; // null: no match
    };
    const FCase Cases[] = {
        {TEXT("List\u2192x"), TEXT("List"), TEXT("\u2192x")},
        {TEXT("List\u00bbx"), TEXT("List"), TEXT("\u00bbx")},
        {TEXT("List\u3001x"), TEXT("List"), TEXT("\u3001x")},
        {TEXT("List\u3000x"), TEXT("List"), TEXT("\u3000x")},
        {TEXT("List\U0001F600"), TEXT("List"), TEXT("\U0001F600")},
        {TEXT("List\u00e9"), TEXT("List"), nullptr},
        {TEXT("List\u00aa"), TEXT("List"), nullptr},
        {TEXT("List\u0434"), TEXT("List"), nullptr},
        {TEXT("List\u4e00"), TEXT("List"), nullptr},
        {TEXT("LIST\u00c9"), TEXT("list\u00e9"), nullptr},
        {TEXT("LIST\u00e9 x"), TEXT("list\u00e9"), TEXT("x")},
    };
    const bool bBoth = CheckInBothLocales(
        [&]
        {
            for (const FCase& Case : Cases)
            {
                SCOPED_TRACE(FString(Case.Line).ToUtf8());
                // Command moves the pointer it is given, so it gets a copy and Case.Line keeps the
                // start.
                const TCHAR* Stream = Case.Line;
                EXPECT_EQ(FParse::Command(Stream, Case.Match), Case.ExpectedRest != nullptr);
                // Without a match the pointer must not have moved.
                EXPECT_STREQ(Stream, Case.ExpectedRest ? Case.ExpectedRest : Case.Line);
            }
            int32 Index = 0;
            EXPECT_TRUE(FParse::Value(TEXT("x\u2192Index=3"), TEXT("Index="), Index));
            EXPECT_EQ(Index, 3);
            EXPECT_FALSE(FParse::Value(TEXT("\u00e9Index=4"), TEXT("Index="), Index));
        });
    if (!bBoth)
    {
        GTEST_SKIP() << "no UTF-8 locale on this machine";
    }
}

TEST_F(CaseFoldLocaleTest, BlanksAreTheAsciiOnesForEveryReader)
{
    // Parsed once under "C" and read in both runs. U+3000 is a wide space that a UTF-8 locale may
    // class as a blank; here it has to stay part of key and value.
    GConfig->LoadFromString(TEXT("LocaleBlanks.ini"),
                            TEXT("[S]\n\u3000Key\u3000=\u3000v\u3000\nPlain = w \t\n"));
    const bool bBoth = CheckInBothLocales(
        [&]
        {
            EXPECT_EQ(FString(TEXT("\u3000x\u3000")).TrimStartAndEnd().GetStd(), L"\u3000x\u3000");
            EXPECT_EQ(FString(TEXT(" \t\u00a0x\r\n")).TrimStartAndEnd().GetStd(), L"\u00a0x");

            FText Text;
            // The wide space isn't skipped, so the buffer doesn't begin with a quote and is taken
            // whole, quotes included. With the last argument true a quoted text is required, and
            // the same buffer gives null.
            EXPECT_NE(FTextStringHelper::ReadFromBuffer(TEXT("\u3000\"x\""), Text), nullptr);
            EXPECT_EQ(Text.ToString().GetStd(), L"\u3000\"x\"");
            EXPECT_EQ(FTextStringHelper::ReadFromBuffer(TEXT("\u3000\"x\""), Text, nullptr, nullptr, true),
                      nullptr);
            EXPECT_NE(FTextStringHelper::ReadFromBuffer(TEXT(" \t\"y\""), Text, nullptr, nullptr, true),
                      nullptr);
            EXPECT_EQ(Text.ToString().GetStd(), L"y");

            EXPECT_FALSE(FToBoolHelper::FromCStringWide(TEXT("\u3000true")));
            EXPECT_FALSE(FToBoolHelper::FromCStringWide(TEXT("\u30001")));
            EXPECT_TRUE(FToBoolHelper::FromCStringWide(TEXT(" \ttrue")));
            EXPECT_TRUE(FToBoolHelper::FromCStringWide(TEXT("\n1")));

            // The number readers stop at a character that is neither ASCII blank nor part of a
            // number, so the result is 0 although a digit follows. Vertical tab and form feed do
            // count as blanks.
            EXPECT_EQ(QzText::ToUInt32(TEXT("\u30005")), 0u);
            EXPECT_EQ(QzText::ToUInt64(TEXT("\u30005")), 0u);
            EXPECT_EQ(QzText::ToInt64(TEXT("\u3000-5")), 0);
            EXPECT_EQ(QzText::ToDouble(TEXT("\u30000.5")), 0.0);
            EXPECT_EQ(QzText::ToDouble(TEXT("\u00a00.5")), 0.0);
            EXPECT_EQ(QzText::ToInt64(TEXT(" \v-5")), -5);
            EXPECT_EQ(QzText::ToDouble(TEXT("\f0.5")), 0.5);

            const TCHAR* Line = TEXT("\u3000a b");
            FString Token;
            // The token ends at the ASCII space and keeps the wide one at its front.
            EXPECT_TRUE(FParse::Token(Line, Token, false));
            EXPECT_EQ(Token.GetStd(), L"\u3000a");

            FString Value;
            EXPECT_TRUE(
                GConfig->GetString(TEXT("S"), TEXT("\u3000Key\u3000"), Value, TEXT("LocaleBlanks.ini")));
            EXPECT_EQ(Value.GetStd(), L"\u3000v\u3000");
            EXPECT_TRUE(GConfig->GetString(TEXT("S"), TEXT("Plain"), Value, TEXT("LocaleBlanks.ini")));
            EXPECT_EQ(Value.GetStd(), L"w");
        });
    GConfig->Forget(TEXT("LocaleBlanks.ini"));
    if (!bBoth)
    {
        GTEST_SKIP() << "no UTF-8 locale on this machine";
    }
}

// The opposite order to the test above: the parsing itself happens under UTF-8 and the reading
// under "C".
TEST_F(CaseFoldLocaleTest, SettingsParsedUnderAUtf8LocaleKeepTheirNonAsciiBlanks)
{
    if (!UseUtf8Locale())
    {
        GTEST_SKIP() << "no UTF-8 locale on this machine";
    }
    GConfig->LoadFromString(TEXT("LocaleParsed.ini"), TEXT("[S]\nKey=\u3000v\u3000\n"));
    std::setlocale(LC_ALL, "C");
    FString Value;
    EXPECT_TRUE(GConfig->GetString(TEXT("S"), TEXT("Key"), Value, TEXT("LocaleParsed.ini")));
    EXPECT_EQ(Value.GetStd(), L"\u3000v\u3000");
    GConfig->Forget(TEXT("LocaleParsed.ini"));
}

using DecimalPointLocaleTest = FLocaleTest;

TEST_F(DecimalPointLocaleTest, NumbersReadAndPrintWithAPointUnderADecimalCommaLocale)
{
    if (!UseDecimalCommaLocale())
    {
        GTEST_SKIP() << "no locale with a decimal comma can be made on this machine";
    }
    // What the C library itself does here: the locale is in force.
    EXPECT_EQ(std::wcstod(L"0.5", nullptr), 0.0);
    EXPECT_EQ(std::wcstod(L"0,5", nullptr), 0.5);

    struct FCase
    {
        const TCHAR* Text;
        double Expected;
    };
    // Reading stops at the first character that can't continue the number. "0,5" gives 0 and
    // "1.000,5" gives 1, as the point is the decimal sign and not a thousands separator. "0x1.8p1"
    // is 1.5 times 2, so 3.
    const FCase Cases[] = {
        {TEXT("0.5"), 0.5},     {TEXT("0,5"), 0.0},     {TEXT("-1.25e2"), -125.0},
        {TEXT(" 3.75x"), 3.75}, {TEXT("0x1.8p1"), 3.0}, {TEXT("1.000,5"), 1.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.Text).ToUtf8());
        EXPECT_EQ(QzText::ToDouble(Case.Text), Case.Expected);
    }
    // %s of a double must use the point as well, not just the numeric formats.
    EXPECT_EQ(FString::Printf(TEXT("%.2f|%g|%e|%s"), 0.5, 1.25, 2.5, 0.75).GetStd(),
              L"0.50|1.25|2.500000e+00|0.75");
    // No grouping characters from the locale may appear between the digits.
    EXPECT_EQ(FString::Printf(TEXT("%d"), 1234567).GetStd(), L"1234567");
}
} // namespace
