// ExampleLobbyScenario: runs the lobby scenario against the example back end
// from a program of its own, as a back end's test program would, without the
// console host.
//
//   ExampleLobbyScenario SETTINGS
//
// SETTINGS is the main settings file; ExampleBackEnd.ini, next to this file,
// holds the example service's accounts and the scenario's two test accounts.
// Log lines go to standard output as "<Category>: <text>"; the last line is the
// scenario's result, "FunctionalTest result: {  }" when every check passed.
// Exit code: 0 when the scenario passed, 1 when it failed or did not finish,
// 2 for a wrong command line or a settings file that cannot be read.
#include "ExampleLobbies.h"
#include "ExampleServices.h"

#include "Core/Config.h"
#include "Core/Frame.h"
#include "Core/Logging.h"
#include "Core/OutputDevice.h"
#include "Online/LobbiesFunctionalTestRecords.h"
#include "Online/OnlineLogString.h"

#include <cstdio>
#include <optional>
#include <string>

using namespace QZ::Online;

namespace
{
class FStdoutLog final : public FOutputDevice
{
public:
    void Serialize(const TCHAR* Text, ELogLevel /*Verbosity*/, const FName& Category) override
    {
        const FString Line = FString::Printf(TEXT("%s: %s"), *Category.ToString(), Text);
        std::printf("%s\n", Line.ToUtf8().c_str());
    }
};

// Runs the scenario to its end and returns its result, or nothing when it did
// not finish within MaxSeconds of frame time.
std::optional<TOnlineResult<FFunctionalTestLobbies>> RunScenario(QzExample::FExampleServices& Services,
                                                                 float MaxSeconds)
{
    std::optional<TOnlineResult<FFunctionalTestLobbies>> Result;
    QzExample::FExampleLobbies* Lobbies = Services.Get<QzExample::FExampleLobbies>();
    Lobbies->FunctionalTest(FFunctionalTestLobbies::Params())
        .OnComplete([&Result](const TOnlineResult<FFunctionalTestLobbies>& Completed)
                    { Result = Completed; });

    // The scenario runs from the service object's ticks, and its waits (a
    // pause before the search, the invitation's timeout) count frame time.
    // Frames of a 60 Hz game, run back to back: time moves only through
    // RunCoreFrame, so nothing sleeps.
    const float FrameSeconds = 1.0f / 60.0f;
    for (float Elapsed = 0.0f; !Result && Elapsed < MaxSeconds; Elapsed += FrameSeconds)
    {
        RunCoreFrame(FrameSeconds);
    }
    return Result;
}
} // namespace

int main(int ArgCount, char** Args)
{
    if (ArgCount != 2)
    {
        std::fprintf(stderr, "usage: ExampleLobbyScenario SETTINGS\n");
        return 2;
    }
    FStdoutLog Log;
    FLogSystem::AddOutputDevice(&Log);

    // The service object reads its settings from GEngineIni, from its
    // construction on: name the file before making it.
    GEngineIni = FString::FromUtf8(Args[1]);
    if (!GConfig->Reload(GEngineIni))
    {
        FLogSystem::RemoveOutputDevice(&Log);
        return 2;
    }

    int ExitCode = 1;
    {
        const TSharedRef<QzExample::FExampleServices> Services = MakeShared<QzExample::FExampleServices>();
        Services->Init();
        // The scenario waits 5 seconds before its search and at most 10 for the
        // invitation.
        const std::optional<TOnlineResult<FFunctionalTestLobbies>> Result = RunScenario(*Services, 60.0f);
        if (!Result)
        {
            QZ_LOG(LogTemp, Error, TEXT("[ExampleLobbyScenario] The scenario did not finish"));
        }
        else
        {
            QZ_LOG(LogOnlineServices, Log, TEXT("FunctionalTest result: %s"), *ToLogString(*Result));
            ExitCode = Result->IsOk() ? 0 : 1;
        }
        Services->Destroy();
    }

    FLogSystem::RemoveOutputDevice(&Log);
    return ExitCode;
}
