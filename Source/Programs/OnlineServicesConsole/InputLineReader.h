// FInputLineReader: reads lines of text from a file descriptor (the host's
// standard input) on a thread of its own, so that the frames never wait for
// input.
//
// The reader thread starts with the object. It splits what it reads at '\n',
// drops one '\r' before it and queues each line; a last line without a line
// break counts as a line. Lines are decoded from UTF-8 as they are taken. At the
// end of input, or at a read error, it queues nothing more and the reader
// reports Ended once every queued line has been taken.
//
// Memory stays bounded whatever the speed of the input:
// - at most MaxQueuedLines lines wait in the queue; while it is full the thread
//   waits (and reads nothing more) until a line is taken, so no line is lost
//   and the order is kept;
// - a line longer than MaxLineBytes (its line break not counted) is not kept:
//   the thread counts its bytes up to its end and queues, in its place, a
//   skipped line that TryTakeLine reports as Skipped with that length.
// So the reader holds at most about (MaxQueuedLines + 1) * MaxLineBytes bytes of
// input: the queue, and the line being read or waiting for room. Each read
// looks only at the bytes it brought, however long the line.
//
// Ownership and threads: the object does not own the descriptor and never
// closes it. TryTakeLine belongs to one consumer thread (the game thread).
// Destruction stops the thread and joins it, also when input is still open and
// nothing more arrives, or the queue is full: the thread waits for input in
// short polls and looks for the stop between them, and a stop wakes it from
// its wait for room in the queue.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/SpscQueue.h"
#include "Core/String.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class FInputLineReader
{
public:
    // The most lines the queue holds: enough to keep a frame from waiting for
    // the reader thread, few enough that the queue stays small.
    static constexpr int32 MaxQueuedLines = 16;
    // The longest line kept, in bytes without its line break. Console lines
    // are short; this is far beyond any of them.
    static constexpr int64 MaxLineBytes = int64(1024) * 1024;

    enum class EResult
    {
        // OutLine holds the next line.
        Line,
        // The next line was longer than MaxLineBytes and was dropped;
        // OutSkippedBytes holds its length in bytes.
        Skipped,
        // No line yet; input is still open.
        Waiting,
        // Input has ended and every line has been taken.
        Ended,
    };

    explicit FInputLineReader(int InFileDescriptor);
    ~FInputLineReader();
    FInputLineReader(const FInputLineReader&) = delete;
    FInputLineReader& operator=(const FInputLineReader&) = delete;

    // Takes the oldest line not yet taken, without waiting. OutLine is set only
    // for Line, OutSkippedBytes only for Skipped.
    EResult TryTakeLine(FString& OutLine, int64& OutSkippedBytes);
    // The same, for a caller that does not need the length of a skipped line.
    EResult TryTakeLine(FString& OutLine);

private:
    struct FQueuedLine
    {
        // The line's bytes, without its line break; empty when skipped.
        std::string Bytes;
        // The length of a skipped line, else -1.
        int64 SkippedBytes = -1;
    };

    // The reader thread's line so far, kept while it fits the limit.
    struct FPendingLine
    {
        // At most MaxLineBytes + 1 bytes: a '\r' may still come before the '\n'.
        std::string Bytes;
        // The bytes so far of a line too long to keep, else -1.
        int64 SkippedBytes = -1;
        // Whether the last byte of a skipped line so far was '\r'.
        bool bSkippedEndsInReturn = false;

        void Append(std::string_view Part);
        // The whole line, made ready to queue; the pending line starts over.
        FQueuedLine Finish();
    };

    void ReadLoop();
    // Adds a line to the queue, waiting for room; false when a stop came first.
    bool QueueLine(FQueuedLine Line);
    bool TakeQueued(FQueuedLine& OutLine);

    int FileDescriptor;
    TSpscQueue<FQueuedLine> Lines;
    // Guards QueuedLines, and the setting of bStopRequested, for the wait for
    // room in the queue.
    std::mutex RoomMutex;
    std::condition_variable RoomFreed;
    int32 QueuedLines = 0;
    std::atomic<bool> bStopRequested{false};
    std::atomic<bool> bEnded{false};
    // Last: the thread starts once everything it uses is built.
    std::thread Thread;
};
