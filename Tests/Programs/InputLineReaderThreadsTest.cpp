// The input reader's thread against a pipe: lines across reads, the end of
// input, and stopping while input is still open.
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
        EXPECT_EQ(write(Ends[1], Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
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
} // namespace
