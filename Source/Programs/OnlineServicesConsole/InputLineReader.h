// FInputLineReader: reads lines of text from a file descriptor (the host's
// standard input) on a thread of its own, so that the frames never wait for
// input.
//
// The reader thread starts with the object. It splits what it reads at '\n',
// drops one '\r' before it, decodes each line from UTF-8 and queues it; a last
// line without a line break counts as a line. At the end of input, or at a read
// error, it queues nothing more and the reader reports Ended once every queued
// line has been taken.
//
// Ownership and threads: the object does not own the descriptor and never
// closes it. TryTakeLine belongs to one consumer thread (the game thread).
// Destruction stops the thread and joins it, also when input is still open and
// nothing more arrives: the thread waits for input in short polls and looks for
// the stop between them.
#pragma once

#include "Core/SpscQueue.h"
#include "Core/String.h"

#include <atomic>
#include <string>
#include <thread>

class FInputLineReader
{
public:
    enum class EResult
    {
        // OutLine holds the next line.
        Line,
        // No line yet; input is still open.
        Waiting,
        // Input has ended and every line has been taken.
        Ended,
    };

    explicit FInputLineReader(int InFileDescriptor);
    ~FInputLineReader();
    FInputLineReader(const FInputLineReader&) = delete;
    FInputLineReader& operator=(const FInputLineReader&) = delete;

    // Takes the oldest line not yet taken, without waiting.
    EResult TryTakeLine(FString& OutLine);

private:
    void ReadLoop();
    void QueueLine(std::string Bytes);

    int FileDescriptor;
    TSpscQueue<FString> Lines;
    std::atomic<bool> bEnded{false};
    std::atomic<bool> bStopRequested{false};
    // Last: the thread starts once everything it uses is built.
    std::thread Thread;
};
