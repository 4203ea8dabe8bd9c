// FStdoutOutputDevice: the host's one output, standard output in UTF-8.
//
// The host adds it to the log system and passes it as the console's Ar, so a
// line gets one of two forms:
//   - a log line (a line with a category): "<Category>: <Verbosity>: <text>",
//     such as "LogOnlineServices: Log: Login result: ...";
//   - a console reply (no category, as FOutputDevice::Log writes): the text as
//     it stands.
// Each line ends in a line break and is flushed at once, so a reader of a pipe
// sees it while the host runs.
//
// Threads: any. Lines from different threads never interleave.
#pragma once

#include "Core/OutputDevice.h"

#include <mutex>

class FStdoutOutputDevice final : public FOutputDevice
{
public:
    void Serialize(const TCHAR* Text, ELogLevel Verbosity, const FName& Category) override;

private:
    std::mutex Mutex;
};
