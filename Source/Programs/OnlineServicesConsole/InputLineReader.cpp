/*
 * Carries lines from a descriptor to the consumer thread through a bounded queue. ReadLoop polls
 * and reads blocks, FPendingLine joins their pieces into lines, and QueueLine waits for room
 * before it hands a line over. TryTakeLine takes a line, gives its room back and decodes it.
 * bStopRequested ends the thread from outside, while bEnded tells the consumer that the thread
 * will queue nothing more.
 */
#include "InputLineReader.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace
{
// How long the reader thread waits for input before it looks for a stop again.
constexpr int PollIntervalMilliseconds = 20;
} // namespace

FInputLineReader::FInputLineReader(int InFileDescriptor)
    : FileDescriptor(InFileDescriptor), Thread([this] { ReadLoop(); })
{
}

FInputLineReader::~FInputLineReader()
{
    {
        // Under the lock, so that a thread about to wait for room sees it.
        std::lock_guard Lock(RoomMutex);
        bStopRequested.store(true, std::memory_order_relaxed);
    }
    // Wakes a thread waiting for room; one inside poll sees the flag when the poll returns.
    RoomFreed.notify_all();
    Thread.join();
}

bool FInputLineReader::TakeQueued(FQueuedLine& OutLine)
{
    if (!Lines.Dequeue(OutLine))
    {
        return false;
    }
    {
        std::lock_guard Lock(RoomMutex);
        // Lowered after the dequeue, as QueueLine raises it before the enqueue, so the count is
        // never below the number of lines really queued and the limit holds.
        --QueuedLines;
    }
    RoomFreed.notify_one();
    return true;
}

FInputLineReader::EResult FInputLineReader::TryTakeLine(FString& OutLine, int64& OutSkippedBytes)
{
    FQueuedLine Line;
    if (!TakeQueued(Line))
    {
        // The acquire pairs with the release in ReadLoop. If the thread queues "Quit" and then
        // sets bEnded just after the first take found nothing, the second take below still gets
        // that line.
        if (!bEnded.load(std::memory_order_acquire))
        {
            return EResult::Waiting;
        }
        // The thread queues its last line before it announces the end.
        if (!TakeQueued(Line))
        {
            return EResult::Ended;
        }
    }
    if (Line.SkippedBytes >= 0)
    {
        OutSkippedBytes = Line.SkippedBytes;
        return EResult::Skipped;
    }
    OutLine = FString::FromUtf8(Line.Bytes);
    return EResult::Line;
}

FInputLineReader::EResult FInputLineReader::TryTakeLine(FString& OutLine)
{
    int64 SkippedBytes = 0;
    return TryTakeLine(OutLine, SkippedBytes);
}

bool FInputLineReader::QueueLine(FQueuedLine Line)
{
    {
        std::unique_lock Lock(RoomMutex);
        // The stop is part of the condition, or a full queue that nobody empties would keep the
        // destructor's join waiting forever.
        RoomFreed.wait(
            Lock, [this]
            { return QueuedLines < MaxQueuedLines || bStopRequested.load(std::memory_order_relaxed); });
        if (bStopRequested.load(std::memory_order_relaxed))
        {
            return false;
        }
        ++QueuedLines;
    }
    Lines.Enqueue(std::move(Line));
    return true;
}

void FInputLineReader::FPendingLine::Append(std::string_view Part)
{
    // The extra byte is for a '\r': 1048577 bytes ending in '\r' are kept and trimmed to the limit
    // of 1048576 by Finish.
    if (SkippedBytes < 0 && Bytes.size() + Part.size() <= static_cast<size_t>(MaxLineBytes) + 1)
    {
        Bytes.append(Part);
        return;
    }
    if (SkippedBytes < 0)
    {
        // Too long to keep: from here on only its length is counted.
        SkippedBytes = static_cast<int64>(Bytes.size());
        // Swapping gives the memory back; clear() could keep the capacity.
        std::string().swap(Bytes);
    }
    SkippedBytes += static_cast<int64>(Part.size());
    // An empty part must not touch the flag: when one read ends in '\r' and the next begins with
    // '\n', the part between them is empty and the '\r' still counts.
    if (!Part.empty())
    {
        bSkippedEndsInReturn = Part.back() == '\r';
    }
}

FInputLineReader::FQueuedLine FInputLineReader::FPendingLine::Finish()
{
    FQueuedLine Line;
    if (SkippedBytes >= 0)
    {
        Line.SkippedBytes = SkippedBytes - (bSkippedEndsInReturn ? 1 : 0);
    }
    else
    {
        if (!Bytes.empty() && Bytes.back() == '\r')
        {
            Bytes.pop_back();
        }
        // One byte over the limit that was not a '\r': the line is reported as skipped after all.
        if (Bytes.size() > static_cast<size_t>(MaxLineBytes))
        {
            Line.SkippedBytes = static_cast<int64>(Bytes.size());
        }
        else
        {
            Line.Bytes = std::move(Bytes);
        }
    }
    *this = FPendingLine();
    return Line;
}

void FInputLineReader::ReadLoop()
{
    FPendingLine Pending;
    char Buffer[4096];
    while (!bStopRequested.load(std::memory_order_relaxed))
    {
        pollfd Poll{FileDescriptor, POLLIN, 0};
        const int Ready = ::poll(&Poll, 1, PollIntervalMilliseconds);
        if (Ready < 0 && errno == EINTR)
        {
            continue;
        }
        // POLLNVAL means the descriptor is not open. A hang-up or an error goes on to read, which
        // delivers what is left and then the end or the failure.
        if (Ready < 0 || (Ready > 0 && (Poll.revents & POLLNVAL)))
        {
            break;
        }
        if (Ready == 0)
        {
            continue;
        }
        const ssize_t Read = ::read(FileDescriptor, Buffer, sizeof(Buffer));
        if (Read < 0 && (errno == EINTR || errno == EAGAIN))
        {
            continue;
        }
        if (Read <= 0)
        {
            // Input that ends in a line break leaves nothing pending, so no extra empty line is
            // queued. The result of QueueLine does not matter, as the loop ends either way.
            if (!Pending.Bytes.empty() || Pending.SkippedBytes >= 0)
            {
                QueueLine(Pending.Finish());
            }
            break;
        }
        std::string_view Rest(Buffer, static_cast<size_t>(Read));
        // A block "a\nb\nc" queues "a" and "b" and leaves "c" pending for the next read.
        for (size_t End = Rest.find('\n'); End != std::string_view::npos; End = Rest.find('\n'))
        {
            Pending.Append(Rest.substr(0, End));
            if (!QueueLine(Pending.Finish()))
            {
                // Only the destructor requests a stop, so no consumer is left to be told of the
                // end.
                return;
            }
            Rest.remove_prefix(End + 1);
        }
        Pending.Append(Rest);
    }
    bEnded.store(true, std::memory_order_release);
}
