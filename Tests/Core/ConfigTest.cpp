/*
 * Loads small settings texts and files into an FConfigCache and checks what GetString and GetArray
 * answer, along with the exact errors logged. Most texts go in through LoadFromString under a
 * made-up file name, while ConfigFileTest writes real files and lets the first lookup read them. A
 * log device in the fixture records what is logged during a test, so tests can also assert that
 * good input stays silent. Each fixture test has its own cache; the last test uses the
 * process-wide GConfig and GEngineIni and must clean up after itself.
 */
#include "Core/Config.h"
#include "Core/Logging.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps its own copies of category and text, so a line can be compared after the call that logged
// it has returned.
struct FLoggedLine
{
    ELogLevel Verbosity;
    FString Category;
    FString Text;
};

// Records every log line while it exists.
class FLogCapture final : public FOutputDevice
{
public:
    // The log system is given this object's address, so the destructor must take it out again, or
    // later log lines would go to a dead object.
    FLogCapture() { FLogSystem::AddOutputDevice(this); }
    ~FLogCapture() override { FLogSystem::RemoveOutputDevice(this); }

    // Keeps lines of whatever level and category, so a check on the size of Lines also notices a
    // stray warning.
    void Serialize(const TCHAR* Text, ELogLevel Verbosity, const FName& Category) override
    {
        Lines.push_back({Verbosity, Category.ToString(), FString(Text)});
    }

    // Gives only the errors logged under LogCore, in the order they came. Tests compare the size
    // of Lines as well, because this filter would hide other lines.
    std::vector<std::wstring> ErrorTexts() const
    {
        std::vector<std::wstring> Texts;
        for (const FLoggedLine& Line : Lines)
        {
            if (Line.Verbosity == ELogLevel::Error && Line.Category == FString(TEXT("LogCore")))
            {
                Texts.push_back(Line.Text.GetStd());
            }
        }
        return Texts;
    }

    std::vector<FLoggedLine> Lines;
};

// Standard types let a whole list be compared in one EXPECT_EQ, which also checks the order and
// prints both sides on failure.
std::vector<std::wstring> ToStd(const TArray<FString>& Values)
{
    std::vector<std::wstring> Result;
    for (const FString& Value : Values)
    {
        Result.push_back(Value.GetStd());
    }
    return Result;
}

// GoogleTest builds a new fixture for each test, so the cache and the recorded lines start empty.
class ConfigTest : public testing::Test
{
protected:
    FConfigCache Cache;
    // Declared after Cache, so it stops recording before the cache is destroyed.
    FLogCapture Log;
};

TEST_F(ConfigTest, MissingEntriesAnswerFalseAndLeaveTheValue)
{
    Cache.LoadFromString(TEXT("Game.ini"), TEXT("[Present]\nKey=Value\n"));
    struct FCase
    {
        const TCHAR* Section;
        const TCHAR* Key;
        const TCHAR* File;
    };
    // Five ways to miss: an unknown key, an unknown section, an empty file name, a null section
    // and a null key. The null pointers must be answered like any other miss.
    const FCase Cases[] = {
        {TEXT("Present"), TEXT("Other"), TEXT("Game.ini")}, {TEXT("Absent"), TEXT("Key"), TEXT("Game.ini")},
        {TEXT("Present"), TEXT("Key"), TEXT("")},           {nullptr, TEXT("Key"), TEXT("Game.ini")},
        {TEXT("Present"), nullptr, TEXT("Game.ini")},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "section [" << (Case.Section ? Case.Section : TEXT("null")) << "] key ["
                     << (Case.Key ? Case.Key : TEXT("null")) << "] file [" << Case.File << "]");
        // The text set beforehand shows that a miss leaves the caller's string alone, so a caller
        // can put its default there.
        FString Value(TEXT("caller's text"));
        EXPECT_FALSE(Cache.GetString(Case.Section, Case.Key, Value, Case.File));
        EXPECT_STREQ(*Value, TEXT("caller's text"));

        // Unlike GetString, GetArray clears what the caller passed: the old element must be gone
        // although nothing was found.
        TArray<FString> Values = {TEXT("old")};
        EXPECT_EQ(Cache.GetArray(Case.Section, Case.Key, Values, Case.File), 0);
        EXPECT_TRUE(Values.IsEmpty());
    }
    // The empty file name is no file: nothing to report.
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ConfigTest, RepeatedAndPlusKeysMakeLists)
{
    // Four entries belong to the list. A repeated key adds to it with or without the plus sign,
    // names match whatever their case, and the second [lists] header continues the first section.
    // The Scope under [Elsewhere] stays out.
    Cache.LoadFromString(TEXT("Game.ini"), TEXT("[Lists]\n"
                                                "Scope=first\n"
                                                "Other=x\n"
                                                "scope = second \n"
                                                "+Scope=third\n"
                                                "+Added=only\n"
                                                "[Elsewhere]\n"
                                                "Scope=not this one\n"
                                                "[lists]\n"
                                                "+Scope=fourth\n"));
    TArray<FString> Values;
    EXPECT_EQ(Cache.GetArray(TEXT("Lists"), TEXT("Scope"), Values, TEXT("Game.ini")), 4);
    EXPECT_EQ(ToStd(Values), (std::vector<std::wstring>{L"first", L"second", L"third", L"fourth"}));

    FString Value;
    // For a key with several values GetString answers the first one, not the last.
    EXPECT_TRUE(Cache.GetString(TEXT("Lists"), TEXT("Scope"), Value, TEXT("Game.ini")));
    EXPECT_STREQ(*Value, TEXT("first"));
    // A plus key needs no plain entry before it, and is found by its name without the plus.
    EXPECT_TRUE(Cache.GetString(TEXT("Lists"), TEXT("Added"), Value, TEXT("Game.ini")));
    EXPECT_STREQ(*Value, TEXT("only"));
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ConfigTest, SectionNamesKeysAndValues)
{
    // A semicolon or hash sign makes a comment only at the start of a line, so the Url value keeps
    // both. Only the first equals sign splits a line: that key is Url and the value starts at
    // "host=a". Spaces around section names, keys and values are dropped, while those inside a
    // name stay.
    Cache.LoadFromString(TEXT("Game.ini"), TEXT("; comment\n"
                                                "# another comment\n"
                                                "\n"
                                                "[OnlineServices.Test.Lobbies FunctionalTest Override]\n"
                                                "  TestAccount1Type = Developer  \n"
                                                "Empty=\n"
                                                "Url=host=a;port=b # not a comment\n"
                                                "Spaced Key=v\n"
                                                "[ OnlineServices.Test ]\n"
                                                "Key=plain\n"));
    struct FCase
    {
        const TCHAR* Section;
        const TCHAR* Key;
        const TCHAR* Expected;
    };
    // The second case repeats the first in lower case and must find the same entry.
    const FCase Cases[] = {
        {TEXT("OnlineServices.Test.Lobbies FunctionalTest Override"), TEXT("TestAccount1Type"),
         TEXT("Developer")},
        {TEXT("onlineservices.test.lobbies functionaltest override"), TEXT("testaccount1type"),
         TEXT("Developer")},
        {TEXT("OnlineServices.Test.Lobbies FunctionalTest Override"), TEXT("Empty"), TEXT("")},
        {TEXT("OnlineServices.Test.Lobbies FunctionalTest Override"), TEXT("Url"),
         TEXT("host=a;port=b # not a comment")},
        {TEXT("OnlineServices.Test.Lobbies FunctionalTest Override"), TEXT("Spaced Key"), TEXT("v")},
        {TEXT("OnlineServices.Test"), TEXT("Key"), TEXT("plain")},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "[" << Case.Section << "] " << Case.Key);
        // For the key Empty this must become an empty string: a key without a value is present, so
        // the answer is true and the text is overwritten.
        FString Value(TEXT("unset"));
        EXPECT_TRUE(Cache.GetString(Case.Section, Case.Key, Value, TEXT("Game.ini")));
        EXPECT_STREQ(*Value, Case.Expected);
    }
    FString Value;
    // A section name must match as a whole; the beginning of a longer name finds nothing.
    EXPECT_FALSE(Cache.GetString(TEXT("OnlineServices.Test.Lobbies"), TEXT("TestAccount1Type"), Value,
                                 TEXT("Game.ini")));
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ConfigTest, EveryKindOfLineBreakEndsALine)
{
    // A lone \r, a lone \n and the pair \r\n each end a line. Mixed runs such as \n\r or \r\r only
    // add empty lines, which are skipped without a report. The fourth text also ends without a
    // break.
    const TCHAR* const Texts[] = {
        TEXT("[S]\nA=1\nB=2\n"),   TEXT("[S]\r\nA=1\r\nB=2\r\n"),     TEXT("[S]\rA=1\rB=2\r"),
        TEXT("[S]\n\rA=1\r\rB=2"), TEXT("[S]\r\n\nA=1\n\rB=2\r\n\r"),
    };
    for (const TCHAR* Text : Texts)
    {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(Text)));
        Cache.LoadFromString(TEXT("Breaks.ini"), Text);
        FString Value;
        EXPECT_TRUE(Cache.GetString(TEXT("S"), TEXT("A"), Value, TEXT("Breaks.ini")));
        EXPECT_STREQ(*Value, TEXT("1"));
        EXPECT_TRUE(Cache.GetString(TEXT("S"), TEXT("B"), Value, TEXT("Breaks.ini")));
        EXPECT_STREQ(*Value, TEXT("2"));
    }
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ConfigTest, MalformedLinesAreReportedAndSkipped)
{
    Cache.LoadFromString(TEXT("Broken.ini"), TEXT("Orphan=1\n"          // 1
                                                  "[Good]\n"            // 2
                                                  "A=1\n"               // 3
                                                  "no equals sign\n"    // 4
                                                  "=no key\n"           // 5
                                                  "+=no key either\r\n" // 6
                                                  "B=2\r\n"             // 7
                                                  "[Unterminated\n"     // 8
                                                  "Lost=1\n"            // 9
                                                  "[Trailing] text\n"   // 10
                                                  "[  ]\n"              // 11
                                                  "[Next]\n"            // 12
                                                  "C=3"));              // 13
    EXPECT_EQ(
        Log.ErrorTexts(),
        (std::vector<std::wstring>{
            L"Settings file 'Broken.ini', line 1: key before any section header; the line is skipped",
            L"Settings file 'Broken.ini', line 4: no '=' in the line; the line is skipped",
            L"Settings file 'Broken.ini', line 5: no key before '='; the line is skipped",
            L"Settings file 'Broken.ini', line 6: no key before '='; the line is skipped",
            L"Settings file 'Broken.ini', line 8: section header does not end with ']'; the line is skipped",
            L"Settings file 'Broken.ini', line 9: key under the malformed section header of line 8; the "
            L"line is skipped",
            L"Settings file 'Broken.ini', line 10: section header does not end with ']'; the line is "
            L"skipped",
            L"Settings file 'Broken.ini', line 11: empty section name; the line is skipped",
        }));
    // As many lines as errors above, so nothing was logged at another level or under another
    // category.
    EXPECT_EQ(Log.Lines.size(), 8u);

    FString Value;
    EXPECT_TRUE(Cache.GetString(TEXT("Good"), TEXT("A"), Value, TEXT("Broken.ini")));
    EXPECT_STREQ(*Value, TEXT("1"));
    // B follows three bad lines and still belongs to Good: a bad key line does not end its
    // section, only a header line does.
    EXPECT_TRUE(Cache.GetString(TEXT("Good"), TEXT("B"), Value, TEXT("Broken.ini")));
    EXPECT_STREQ(*Value, TEXT("2"));
    // The last line has no line break and must be read all the same.
    EXPECT_TRUE(Cache.GetString(TEXT("Next"), TEXT("C"), Value, TEXT("Broken.ini")));
    EXPECT_STREQ(*Value, TEXT("3"));
    // The key under the broken header did not land in the section before it.
    EXPECT_FALSE(Cache.GetString(TEXT("Good"), TEXT("Lost"), Value, TEXT("Broken.ini")));
    EXPECT_FALSE(Cache.GetString(TEXT("Unterminated"), TEXT("Lost"), Value, TEXT("Broken.ini")));
}

// Settings files on disk, in a folder of the test's own.
class ConfigFileTest : public ConfigTest
{
protected:
    // Answers the name to look the file up by. Writing the same name again replaces the content,
    // which the tests use to change a file behind the cache.
    FString Write(const char* Name, const std::string& Bytes) { return Folder.Write(Name, Bytes); }

    QzTest::FTempFolder Folder{"QzConfigFileTest"};
};

TEST_F(ConfigFileTest, ReadsFileOnFirstUseAndKeepsIt)
{
    // The file starts with a UTF-8 byte order mark, which must be dropped, or the first line would
    // not begin with a bracket and its section would be lost. The bytes C3 A9 must come back as
    // the single character U+00E9.
    const FString File = Write("Engine.ini", "\xEF\xBB\xBF[OnlineServices]\r\n"
                                             "Name=Caf\xC3\xA9\r\n"
                                             "+List=a\r\n"
                                             "+List=b\r\n");
    FString Value;
    ASSERT_TRUE(Cache.GetString(TEXT("OnlineServices"), TEXT("Name"), Value, File));
    EXPECT_STREQ(*Value, L"Caf\u00e9");
    TArray<FString> Values;
    EXPECT_EQ(Cache.GetArray(TEXT("OnlineServices"), TEXT("List"), Values, File), 2);
    EXPECT_EQ(ToStd(Values), (std::vector<std::wstring>{L"a", L"b"}));

    // The cache keeps what it read until told otherwise.
    Write("Engine.ini", "[OnlineServices]\nName=Changed\n");
    ASSERT_TRUE(Cache.GetString(TEXT("OnlineServices"), TEXT("Name"), Value, File));
    EXPECT_STREQ(*Value, L"Caf\u00e9");

    // Reload reads the disk at once and answers whether that worked.
    EXPECT_TRUE(Cache.Reload(File));
    ASSERT_TRUE(Cache.GetString(TEXT("OnlineServices"), TEXT("Name"), Value, File));
    EXPECT_STREQ(*Value, TEXT("Changed"));

    Write("Engine.ini", "[OnlineServices]\nName=Again\n");
    // Forget only drops what is kept; the lookup after it reads the file again.
    Cache.Forget(File);
    ASSERT_TRUE(Cache.GetString(TEXT("OnlineServices"), TEXT("Name"), Value, File));
    EXPECT_STREQ(*Value, TEXT("Again"));
    EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ConfigFileTest, UnreadableFileLogsOnceAndReadsAsEmpty)
{
    // A path that does not exist and one that names a directory must end in the same report.
    const FString Missing = FString::FromUtf8((Folder.GetPath() / "Missing.ini").string());
    const FString Directory = FString::FromUtf8(Folder.GetPath().string());
    for (const FString& File : {Missing, Directory})
    {
        SCOPED_TRACE(File.ToUtf8());
        // Both files share one log, so it is cleared for the counts below to start from zero.
        Log.Lines.clear();
        FString Value(TEXT("keep"));
        EXPECT_FALSE(Cache.GetString(TEXT("Any"), TEXT("Key"), Value, File));
        TArray<FString> Values;
        // The second lookup is answered from the empty result the first one left, so the failure
        // is still logged only once.
        EXPECT_EQ(Cache.GetArray(TEXT("Any"), TEXT("Key"), Values, File), 0);
        EXPECT_STREQ(*Value, TEXT("keep"));
        EXPECT_EQ(Log.ErrorTexts(), (std::vector<std::wstring>{L"Cannot read settings file '" +
                                                               File.GetStd() + L"'; it reads as empty"}));
        EXPECT_EQ(Log.Lines.size(), 1u);

        // Reload tries the disk again, so it fails again and adds a second line.
        EXPECT_FALSE(Cache.Reload(File));
        EXPECT_EQ(Log.Lines.size(), 2u);
    }

    // A name that holds a zero character is refused rather than cut short.
    const FString Real = Write("Real.ini", "[S]\nK=V\n");
    FString WithZero = Real;
    // Added as a single character, because a zero inside a literal would end the text there. Cut
    // at the zero, this name would be that of Real.ini and the lookup would succeed.
    WithZero += TCHAR(0);
    WithZero += TEXT("tail");
    FString Value;
    EXPECT_FALSE(Cache.GetString(TEXT("S"), TEXT("K"), Value, WithZero));
    // The same file under its proper name reads, so the refusal above was due to the name alone.
    EXPECT_TRUE(Cache.GetString(TEXT("S"), TEXT("K"), Value, Real));
}

TEST(ConfigGlobalsTest, GlobalCacheReadsTheMainFile)
{
    // ASSERT, because the lines below use the pointer.
    ASSERT_NE(GConfig, nullptr);
    EXPECT_TRUE(GEngineIni.IsEmpty());
    GEngineIni = TEXT("Main.ini");
    GConfig->LoadFromString(GEngineIni, TEXT("[OnlineServices]\nKey=1\n"));
    FString Value;
    EXPECT_TRUE(GConfig->GetString(TEXT("OnlineServices"), TEXT("Key"), Value, GEngineIni));
    EXPECT_STREQ(*Value, TEXT("1"));
    // These globals outlive the test. Left set, GEngineIni would fail the check for an empty name
    // above if the test ran again in the same process. The checks in between are EXPECT, so this
    // cleanup runs even when one of them fails.
    GConfig->Forget(GEngineIni);
    GEngineIni.Empty();
}
} // namespace
