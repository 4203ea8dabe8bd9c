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
    bStopRequested.store(true, std::memory_order_relaxed);
    Thread.join();
}

FInputLineReader::EResult FInputLineReader::TryTakeLine(FString& OutLine)
{
    if (Lines.Dequeue(OutLine))
    {
        return EResult::Line;
    }
    if (!bEnded.load(std::memory_order_acquire))
    {
        return EResult::Waiting;
    }
    // The thread queues its last line before it announces the end.
    return Lines.Dequeue(OutLine) ? EResult::Line : EResult::Ended;
}

void FInputLineReader::QueueLine(std::string Bytes)
{
    if (!Bytes.empty() && Bytes.back() == '\r')
    {
        Bytes.pop_back();
    }
    Lines.Enqueue(FString::FromUtf8(Bytes));
}

void FInputLineReader::ReadLoop()
{
    std::string Pending;
    char Buffer[4096];
    while (!bStopRequested.load(std::memory_order_relaxed))
    {
        pollfd Poll{FileDescriptor, POLLIN, 0};
        const int Ready = ::poll(&Poll, 1, PollIntervalMilliseconds);
        if (Ready < 0 && errno == EINTR)
        {
            continue;
        }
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
            if (!Pending.empty())
            {
                QueueLine(std::move(Pending));
            }
            break;
        }
        Pending.append(Buffer, static_cast<size_t>(Read));
        size_t Start = 0;
        for (size_t End = Pending.find('\n'); End != std::string::npos; End = Pending.find('\n', Start))
        {
            QueueLine(Pending.substr(Start, End - Start));
            Start = End + 1;
        }
        Pending.erase(0, Start);
    }
    bEnded.store(true, std::memory_order_release);
}
