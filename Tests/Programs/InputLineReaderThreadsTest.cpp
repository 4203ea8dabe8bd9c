// The input reader's thread against a pipe: lines across reads, the end of
// input, stopping while input is still open, and its bounds: more lines than
// the queue holds, lines longer than the limit.
#include "InputLineReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
class FPipe
{
public:
    FPipe() { EXPECT_EQ(pipe(Ends), 0); }
    ~FPipe()
    {
        CloseWriteEnd();
        close(Ends[0]);
    }
    FPipe(const FPipe&) = delete;
    FPipe& operator=(const FPipe&) = delete;

    int ReadEnd() const { return Ends[0]; }
    void Write(const std::string& Bytes)
    {
        // A pipe may take a large write in parts.
        for (size_t Done = 0; Done < Bytes.size();)
        {
            const ssize_t Written = write(Ends[1], Bytes.data() + Done, Bytes.size() - Done);
            if (Written <= 0)
            {
                ADD_FAILURE() << "write failed";
                return;
            }
            Done += static_cast<size_t>(Written);
        }
    }
    void CloseWriteEnd()
    {
        if (Ends[1] >= 0)
        {
            close(Ends[1]);
            Ends[1] = -1;
        }
    }

private:
    int Ends[2] = {-1, -1};
};

// Takes lines until the reader reports Ended, waiting for its thread as long
// as it takes (bounded, so a broken reader fails instead of hanging).
std::vector<std::string> TakeUntilEnded(FInputLineReader& Reader)
{
    std::vector<std::string> Lines;
    const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    FString Line;
    while (std::chrono::steady_clock::now() < GiveUp)
    {
        const FInputLineReader::EResult Result = Reader.TryTakeLine(Line);
        if (Result == FInputLineReader::EResult::Ended)
        {
            return Lines;
        }
        if (Result == FInputLineReader::EResult::Line)
        {
            Lines.push_back(Line.ToUtf8());
        }
        else
        {
            std::this_thread::yield();
        }
    }
    ADD_FAILURE() << "the reader never reported the end of input";
    return Lines;
}

TEST(InputLineReaderThreadsTest, SplitsLinesAcrossReadsUntilTheEnd)
{
    FPipe Pipe;
    FInputLineReader Reader(Pipe.ReadEnd());
    Pipe.Write("first\r\nsec");
    Pipe.Write("ond\n\n  caf\xC3\xA9 \n");
    Pipe.Write("last without a line break");
    Pipe.CloseWriteEnd();

    EXPECT_EQ(TakeUntilEnded(Reader), (std::vector<std::string>{"first", "second", "", "  caf\xC3\xA9 ",
                                                                "last without a line break"}));
    FString Line;
    EXPECT_EQ(Reader.TryTakeLine(Line), FInputLineReader::EResult::Ended);
}

// More lines than the queue holds, written as fast as the pipe takes them, all
// arrive once and in order, and the end comes after the last.
TEST(InputLineReaderThreadsTest, ManyMoreLinesThanTheQueueHoldsArriveInOrder)
{
    FPipe Pipe;
    FInputLineReader Reader(Pipe.ReadEnd());
    std::vector<std::string> Expected;
    for (int32 Index = 0; Index < 200 * FInputLineReader::MaxQueuedLines; ++Index)
    {
        Expected.push_back("line " + std::to_string(Index) +
                           std::string(static_cast<size_t>(Index % 300), '.'));
    }
    std::thread Writer(
        [&]
        {
            for (const std::string& Line : Expected)
            {
                Pipe.Write(Line + "\n");
            }
            Pipe.CloseWriteEnd();
        });

    EXPECT_TRUE(TakeUntilEnded(Reader) == Expected);
    Writer.join();
}

// A line longer than the limit is skipped to its end, reported with its length
// (the line break not counted), and the next line comes as usual.
TEST(InputLineReaderThreadsTest, LinesLongerThanTheLimitAreSkippedWithTheirLength)
{
    constexpr size_t Max = static_cast<size_t>(FInputLineReader::MaxLineBytes);
    struct FCase
    {
        const char* Name;
        std::string Input;
        // The line, or for a skipped line "skipped <length>".
        std::string Expected;
    };
    const FCase Cases[] = {
        {"at the limit", std::string(Max, 'a') + "\n", std::string(Max, 'a')},
        {"at the limit before a carriage return", std::string(Max, 'b') + "\r\n", std::string(Max, 'b')},
        {"one byte over", std::string(Max + 1, 'c') + "\n", "skipped " + std::to_string(Max + 1)},
        {"one byte over before a carriage return", std::string(Max + 1, 'd') + "\r\n",
         "skipped " + std::to_string(Max + 1)},
        {"the next line", "short\n", "short"},
        {"many reads long", std::string(3 * Max, 'e') + "\n", "skipped " + std::to_string(3 * Max)},
        {"last, without a line break", std::string(Max + 5, 'f'), "skipped " + std::to_string(Max + 5)},
    };
    FPipe Pipe;
    FInputLineReader Reader(Pipe.ReadEnd());
    std::thread Writer(
        [&]
        {
            for (const FCase& Case : Cases)
            {
                Pipe.Write(Case.Input);
            }
            Pipe.CloseWriteEnd();
        });

    std::vector<std::string> Taken;
    const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    FString Line;
    int64 SkippedBytes = -1;
    for (FInputLineReader::EResult Result = FInputLineReader::EResult::Waiting;
         Result != FInputLineReader::EResult::Ended && std::chrono::steady_clock::now() < GiveUp;)
    {
        Result = Reader.TryTakeLine(Line, SkippedBytes);
        if (Result == FInputLineReader::EResult::Line)
        {
            Taken.push_back(Line.ToUtf8());
        }
        else if (Result == FInputLineReader::EResult::Skipped)
        {
            Taken.push_back("skipped " + std::to_string(SkippedBytes));
        }
        else
        {
            std::this_thread::yield();
        }
    }
    Writer.join();

    ASSERT_EQ(Taken.size(), std::size(Cases));
    for (size_t Index = 0; Index < Taken.size(); ++Index)
    {
        SCOPED_TRACE(Cases[Index].Name);
        EXPECT_EQ(Taken[Index].size(), Cases[Index].Expected.size());
        EXPECT_TRUE(Taken[Index] == Cases[Index].Expected);
    }
}

TEST(InputLineReaderThreadsTest, EndsAtOnceOnEmptyInput)
{
    FPipe Pipe;
    Pipe.CloseWriteEnd();
    FInputLineReader Reader(Pipe.ReadEnd());

    EXPECT_TRUE(TakeUntilEnded(Reader).empty());
}

TEST(InputLineReaderThreadsTest, StopsWhileInputIsStillOpen)
{
    FPipe Pipe;
    {
        FInputLineReader Reader(Pipe.ReadEnd());
        FString Line;
        EXPECT_EQ(Reader.TryTakeLine(Line), FInputLineReader::EResult::Waiting);
        // Destruction must return although no more input and no end arrive.
    }
    // The descriptor is the caller's: still open and readable.
    Pipe.Write("after\n");
    char Buffer[16] = {};
    EXPECT_EQ(read(Pipe.ReadEnd(), Buffer, sizeof(Buffer)), 6);
}

// Destruction returns while the thread waits for room in a full queue.
TEST(InputLineReaderThreadsTest, StopsWhileTheQueueIsFull)
{
    FPipe Pipe;
    std::string Lines;
    for (int32 Index = 0; Index < 4 * FInputLineReader::MaxQueuedLines; ++Index)
    {
        Lines += "queued\n";
    }
    Pipe.Write(Lines);
    {
        FInputLineReader Reader(Pipe.ReadEnd());
        FString Line;
        while (Reader.TryTakeLine(Line) != FInputLineReader::EResult::Line)
        {
            std::this_thread::yield();
        }
        EXPECT_EQ(Line.ToUtf8(), "queued");
    }
}
} // namespace
