// The settings reader against large and endless input: the size limit, pipes
// and devices that never end, and file bytes that are no plain text (zero
// bytes, broken UTF-8), which must read as they do from a string.
#include "Core/Config.h"
#include "Support/LogCapture.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int64 Limit = FConfigCache::MaxFileBytes;

std::vector<std::wstring> ToStd(const TArray<FString>& Values)
{
    std::vector<std::wstring> Result;
    for (const FString& Value : Values)
    {
        Result.push_back(Value.GetStd());
    }
    return Result;
}

std::wstring TooLargeLine(const FString& File)
{
    return L"Settings file '" + File.GetStd() + L"' is larger than the limit of " + std::to_wstring(Limit) +
           L" bytes; it reads as empty";
}

// A settings text of exactly Size bytes: one key, then comment lines.
std::string MakeSettingsOfSize(size_t Size)
{
    std::string Text = "[S]\nK=V\n";
    const std::string CommentLine = "; " + std::string(1021, 'x') + "\n";
    Text.reserve(Size);
    while (Text.size() + CommentLine.size() <= Size)
    {
        Text += CommentLine;
    }
    Text += std::string(Size - Text.size(), ';');
    return Text;
}

class ConfigFileLimitTest : public testing::Test
{
protected:
    FString Write(const char* Name, const std::string& Bytes) { return Folder.Write(Name, Bytes); }

    std::vector<std::wstring> ErrorTexts() const
    {
        std::vector<std::wstring> Texts;
        for (const FString& Text : Log.GetTexts(TEXT("LogCore")))
        {
            Texts.push_back(Text.GetStd());
        }
        return Texts;
    }

    QzTest::FTempFolder Folder{"QzConfigFileLimitTest"};
    FConfigCache Cache;
    QzTest::FLogCapture Log;
};

TEST_F(ConfigFileLimitTest, FileOfTheLimitReadsAndOneByteMoreIsRefused)
{
    struct FCase
    {
        int64 Size;
        bool bReads;
    };
    const FCase Cases[] = {{Limit, true}, {Limit + 1, false}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Size);
        Log.Clear();
        const FString File = Write("Sized.ini", MakeSettingsOfSize(static_cast<size_t>(Case.Size)));
        ASSERT_EQ(static_cast<int64>(std::filesystem::file_size(File.ToUtf8())), Case.Size);
        Cache.Forget(File);

        FString Value(TEXT("unset"));
        EXPECT_EQ(Cache.GetString(TEXT("S"), TEXT("K"), Value, File), Case.bReads);
        EXPECT_EQ(Cache.Reload(File), Case.bReads);
        if (Case.bReads)
        {
            EXPECT_STREQ(*Value, TEXT("V"));
            EXPECT_TRUE(Log.GetLines().empty());
        }
        else
        {
            // Refused, named with the limit, read as empty, and reported again only
            // when read again from disk.
            EXPECT_STREQ(*Value, TEXT("unset"));
            TArray<FString> Values = {TEXT("old")};
            EXPECT_EQ(Cache.GetArray(TEXT("S"), TEXT("K"), Values, File), 0);
            EXPECT_TRUE(Values.IsEmpty());
            EXPECT_EQ(ErrorTexts(), (std::vector<std::wstring>{TooLargeLine(File), TooLargeLine(File)}));
            EXPECT_EQ(Log.GetLines().size(), 2u);
        }
    }
}

// A pipe that is written without end, and a device that never ends, are read
// no further than the limit: the read returns, and the file reads as empty.
TEST_F(ConfigFileLimitTest, EndlessSourcesAreRefusedAtTheLimit)
{
    // The writer learns that the reader is done from a failed write.
    const auto PreviousHandler = std::signal(SIGPIPE, SIG_IGN);
    const std::string FifoPath = (Folder.GetPath() / "Endless.ini").string();
    ASSERT_EQ(::mkfifo(FifoPath.c_str(), 0600), 0);
    int64 Written = 0;
    int64 PipeCapacity = 0;
    std::thread Writer(
        [&]
        {
            const int Descriptor = ::open(FifoPath.c_str(), O_WRONLY | O_CLOEXEC);
            if (Descriptor < 0)
            {
                return;
            }
            PipeCapacity = ::fcntl(Descriptor, F_GETPIPE_SZ);
            const std::string Chunk = "[S]\nK=V\n" + std::string(1 << 20, ';');
            // Until the reader closes its end; never closed from this side first.
            for (ssize_t Result = 0; Result >= 0; Written += Result)
            {
                Result = ::write(Descriptor, Chunk.data(), Chunk.size());
            }
            ::close(Descriptor);
        });

    const FString Fifo = FString::FromUtf8(FifoPath);
    FString Value(TEXT("unset"));
    EXPECT_FALSE(Cache.GetString(TEXT("S"), TEXT("K"), Value, Fifo));
    Writer.join();
    std::signal(SIGPIPE, PreviousHandler);
    EXPECT_STREQ(*Value, TEXT("unset"));
    // The reader took one byte beyond the limit; the rest stayed in the pipe.
    EXPECT_GT(Written, Limit);
    EXPECT_LE(Written, Limit + 1 + PipeCapacity);

    const FString Device(TEXT("/dev/zero"));
    EXPECT_FALSE(Cache.GetString(TEXT("S"), TEXT("K"), Value, Device));
    EXPECT_EQ(ErrorTexts(), (std::vector<std::wstring>{TooLargeLine(Fifo), TooLargeLine(Device)}));
}

// The limit counts the UTF-8 size of a text given directly, as for a file.
TEST_F(ConfigFileLimitTest, TextGivenDirectlyIsHeldToTheLimit)
{
    // Four bytes in UTF-8 each: "[S]\nK=" + Count of them + "x\n" is the limit.
    const size_t Count = static_cast<size_t>(Limit - 8) / 4;
    std::wstring Text = L"[S]\nK=" + std::wstring(Count, L'\U0001F600') + L"x\n";
    Cache.LoadFromString(TEXT("AtLimit.ini"), FString(std::move(Text)));
    FString Value;
    ASSERT_TRUE(Cache.GetString(TEXT("S"), TEXT("K"), Value, TEXT("AtLimit.ini")));
    EXPECT_EQ(Value.Len(), static_cast<int32>(Count + 1));
    EXPECT_EQ(Value[0], L'\U0001F600');
    EXPECT_TRUE(Log.GetLines().empty());
    Cache.Forget(TEXT("AtLimit.ini"));

    Text = L"[S]\nK=" + std::wstring(Count, L'\U0001F600') + L"xx\n";
    Cache.LoadFromString(TEXT("Over.ini"), FString(std::move(Text)));
    EXPECT_FALSE(Cache.GetString(TEXT("S"), TEXT("K"), Value, TEXT("Over.ini")));
    EXPECT_EQ(ErrorTexts(), std::vector<std::wstring>{TooLargeLine(TEXT("Over.ini"))});
}

TEST_F(ConfigFileLimitTest, ZeroBytesAreCharactersLikeAnyOther)
{
    using namespace std::string_literals;
    const FString File =
        Write("Zeros.ini", "[S]\nA=one\0two\nB=\0\n; a comment \0 with a zero\n\0C=3\nD=4\n"s);
    FString Value;
    ASSERT_TRUE(Cache.GetString(TEXT("S"), TEXT("A"), Value, File));
    EXPECT_EQ(Value.GetStd(), L"one\0two"s);
    ASSERT_TRUE(Cache.GetString(TEXT("S"), TEXT("B"), Value, File));
    EXPECT_EQ(Value.GetStd(), L"\0"s);
    // The key of "\0C=3" holds the zero; the line after it still reads.
    EXPECT_FALSE(Cache.GetString(TEXT("S"), TEXT("C"), Value, File));
    ASSERT_TRUE(Cache.GetString(TEXT("S"), TEXT("D"), Value, File));
    EXPECT_STREQ(*Value, TEXT("4"));
    EXPECT_TRUE(Log.GetLines().empty());
}

// A file is decoded a piece at a time; what it gives must not depend on where
// the pieces end, nor on bytes that are no valid UTF-8.
TEST_F(ConfigFileLimitTest, FileReadsAsItsTextGivenDirectly)
{
    const std::vector<std::string> Values = {
        "plain",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
        "bad \xFF byte, lone \x80 continuation",
        "cut short \xE2\x82",
        "overlong \xC0\xBD equals",
        "overlong \xC0\x8A line feed",
        "surrogate \xED\xA0\x80 and beyond \xF7\xBF\xBF\xBF",
        "lone\rreturn",
        // Longer than the pieces a file is decoded in.
        std::string(70 * 1024, 'w') + "\xC3\xA9",
    };
    std::string Bytes = "\xEF\xBB\xBF";
    std::vector<std::pair<std::wstring, std::wstring>> Keys;
    for (int Section = 0; Section < 12; ++Section)
    {
        // Sections come back under other spellings, and some names are not ASCII.
        const std::string SectionName =
            (Section % 2 ? "Secti\xC3\xB6n" : "section") + std::to_string(Section % 5);
        Bytes += "[" + SectionName + "]\r\n";
        for (size_t Index = 0; Index < Values.size(); ++Index)
        {
            const std::string Key = "+Key" + std::to_string(Index % 5);
            Bytes += Key + " = " + Values[(Index + static_cast<size_t>(Section)) % Values.size()] +
                     (Index % 3 ? "\n" : "\r\n");
            Keys.emplace_back(FString::FromUtf8(SectionName).GetStd(),
                              FString::FromUtf8(Key.substr(1)).GetStd());
        }
        Bytes += "malformed line " + std::to_string(Section) + "\n";
    }
    ASSERT_GT(Bytes.size(), 4u * 64u * 1024u);
    const FString File = Write("Mixed.ini", Bytes);
    FConfigCache FromText;
    FromText.LoadFromString(File, FString::FromUtf8(Bytes));
    const std::vector<std::wstring> TextErrors = ErrorTexts();
    ASSERT_FALSE(TextErrors.empty());
    Log.Clear();

    for (const auto& [Section, Key] : Keys)
    {
        SCOPED_TRACE(testing::Message() << "[" << Section << "] " << Key);
        TArray<FString> FromDisk;
        TArray<FString> Expected;
        EXPECT_EQ(Cache.GetArray(Section.c_str(), Key.c_str(), FromDisk, File),
                  FromText.GetArray(Section.c_str(), Key.c_str(), Expected, File));
        EXPECT_TRUE(ToStd(FromDisk) == ToStd(Expected));
    }
    EXPECT_EQ(ErrorTexts(), TextErrors);

    // Not two empty answers: the values are there.
    FString Value;
    ASSERT_TRUE(Cache.GetString(TEXT("section0"), TEXT("Key1"), Value, File));
    EXPECT_EQ(Value.GetStd(), L"caf\u00e9 \u20ac \U0001F600");
    TArray<FString> List;
    EXPECT_EQ(Cache.GetArray(TEXT("SECTION0"), TEXT("key0"), List, File), 4);
}
} // namespace
