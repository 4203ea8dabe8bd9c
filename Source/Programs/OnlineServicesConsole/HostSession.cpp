/*
 * Sets up one console session, runs its frames and takes it down again. RunHostSession builds the
 * objects in the order they depend on each other, RunFrames feeds one line per frame to the
 * console chain and advances the core, and FHostCommands carries the quit request and the test
 * verdict back through its flags. Scope does much of the shut-down, so the order of the
 * declarations matters.
 */
#include "HostSession.h"

#include "ConsoleLine.h"
#include "ConsoleServices.h"
#include "Core/Check.h"
#include "Core/Config.h"
#include "Core/Frame.h"
#include "Core/Logging.h"
#include "Core/OutputDevice.h"
#include "Core/SharedPointer.h"
#include "HostCommands.h"
#include "HostOptions.h"
#include "InputLineReader.h"
#include "StdoutOutputDevice.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace
{
// Keeps a device on the log system for as long as it lives.
class FScopedLogDevice
{
public:
    explicit FScopedLogDevice(FOutputDevice& InDevice) : Device(InDevice)
    {
        FLogSystem::AddOutputDevice(&Device);
    }
    ~FScopedLogDevice() { FLogSystem::RemoveOutputDevice(&Device); }
    // A copy's destructor would take the device off the log system while the original still relies
    // on it.
    FScopedLogDevice(const FScopedLogDevice&) = delete;
    FScopedLogDevice& operator=(const FScopedLogDevice&) = delete;

private:
    // Not owned; the device must outlive this object.
    FOutputDevice& Device;
};

// Runs frames until "Quit" or the end of input.
void RunFrames(const FHostOptions& Options, const FHostCommands& Commands, FOutputDevice& Ar)
{
    using FClock = std::chrono::steady_clock;
    // A fixed step: at 60 frames per second each tick is told about 0.0167 seconds, even when the
    // frame ran late.
    const float DeltaSeconds = static_cast<float>(1.0 / Options.FrameRate);
    const FClock::duration FramePeriod =
        std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(1.0 / Options.FrameRate));

    // Reading starts now, while --exec lines may still be running; early input waits in the queue.
    // Returning from this function joins the thread, before the service object is destroyed.
    FInputLineReader Input(STDIN_FILENO);
    int32 NextExecLine = 0;
    FClock::time_point NextFrame = FClock::now();
    while (true)
    {
        FString Line;
        if (NextExecLine < Options.ExecLines.Num())
        {
            RunConsoleLine(Options.ExecLines[NextExecLine++], Ar);
        }
        else
        {
            int64 SkippedBytes = 0;
            const FInputLineReader::EResult Result = Input.TryTakeLine(Line, SkippedBytes);
            if (Result == FInputLineReader::EResult::Ended)
            {
                // No core frame is run here, since the last line already had its own.
                return;
            }
            if (Result == FInputLineReader::EResult::Line)
            {
                RunConsoleLine(Line, Ar);
            }
            else if (Result == FInputLineReader::EResult::Skipped)
            {
                Ar.Logf(
                    TEXT("Input line of %lld bytes is longer than the limit of %lld bytes; it is skipped"),
                    SkippedBytes, FInputLineReader::MaxLineBytes);
            }
        }

        // Also reached when no line was waiting, so the service object keeps ticking without
        // input.
        RunCoreFrame(DeltaSeconds);
        if (Commands.IsQuitRequested())
        {
            return;
        }

        // A late frame moves the schedule on rather than hurrying the next ones.
        NextFrame += FramePeriod;
        const FClock::time_point Now = FClock::now();
        // With a 10 ms period, a frame that starts at 0 and ends at 25 makes the next one due at
        // 25 and the one after at 35, not at 20 and 30.
        if (NextFrame < Now)
        {
            NextFrame = Now;
        }
        else
        {
            std::this_thread::sleep_until(NextFrame);
        }
    }
}
} // namespace

int32 RunHostSession(const FHostOptions& Options)
{
    // RunFrames divides by the rate.
    QZ_CHECK_MSG(Options.FrameRate > 0.0, TEXT("the frame rate must be positive"));

    // Declared first and so destroyed last: the log system and the console replies use it until
    // the end.
    FStdoutOutputDevice Output;
    FScopedLogDevice LogDevice(Output);

    GEngineIni = Options.IniPath;
    // Loaded before Init, so that settings read during start-up come from this file.
    GConfig->Reload(GEngineIni);

    FHostCommands Commands;
    TSharedPtr<FConsoleServices> Services = MakeShared<FConsoleServices>();
    Services->Init();

    RunFrames(Options, Commands, Output);

    Services->Destroy();
    Services.Reset();
    return Commands.HasFailedTest() ? 1 : 0;
}
