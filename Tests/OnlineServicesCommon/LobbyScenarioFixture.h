// One run of the lobby scenario against the test back end: the service object
// (reading its settings from an in-memory settings file), the scenario's handle
// and every result its OnComplete received, and the LogTemp lines written.
#pragma once

#include "Core/Config.h"
#include "Core/Optional.h"
#include "Core/String.h"
#include "Online/LobbiesFunctionalTest.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Support/LobbyTestServices.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace QzLobbyScenarioTest
{
using namespace QZ::Online;
using QzTest::FLobbyTestServices;

// Two distinct test accounts in the settings of the service object "LobbyTest".
inline const char* const TwoAccountsSettings = "[OnlineServices.LobbyTest.Lobbies.FunctionalTest]\n"
                                               "TestAccount1Type=password\n"
                                               "TestAccount1Id=first-player\n"
                                               "TestAccount1Token=first-token\n"
                                               "TestAccount2Type=password\n"
                                               "TestAccount2Id=second-player\n"
                                               "TestAccount2Token=second-token\n";

class FScenarioFixture
{
public:
    explicit FScenarioFixture(FLobbyTestServices::EAuth Auth = FLobbyTestServices::EAuth::Test,
                              const char* Settings = TwoAccountsSettings)
    {
        // The service object reads the main settings file from its construction.
        GEngineIni = FString(TEXT("LobbyScenarioTest.ini"));
        GConfig->LoadFromString(GEngineIni, FString::FromUtf8(Settings));
        Services = FLobbyTestServices::Make(Auth);
        Services->Init();
    }
    // Released here, while the results still exist: destroying the queues
    // cancels a scenario that never started, which reaches OnComplete.
    ~FScenarioFixture()
    {
        Services->Destroy();
        Services.Reset();
    }
    FScenarioFixture(const FScenarioFixture&) = delete;
    FScenarioFixture& operator=(const FScenarioFixture&) = delete;

    // Starts the scenario through the lobby component and collects its results.
    void Start()
    {
        Handle.emplace(Services->GetTestLobbies().FunctionalTest(FFunctionalTestLobbies::Params()));
        Handle->OnComplete([this](const TOnlineResult<FFunctionalTestLobbies>& Result)
                           { Results.push_back(Result); });
    }

    // Runs frames of one second until the scenario completes; returns how many.
    int32 RunToCompletion(int32 MaxFrames = 60)
    {
        return QzTest::RunFramesUntil([this] { return !Results.empty(); }, MaxFrames);
    }

    std::vector<std::string> LogTempLines() const
    {
        std::vector<std::string> Lines;
        for (const FString& Text : Log.GetTexts(TEXT("LogTemp")))
        {
            Lines.push_back(Text.ToUtf8());
        }
        return Lines;
    }

    QzTest::FLogCapture Log;
    TSharedPtr<FLobbyTestServices> Services;
    std::optional<TOnlineAsyncOpHandle<FFunctionalTestLobbies>> Handle;
    std::vector<TOnlineResult<FFunctionalTestLobbies>> Results;
};

// The lines of one secondary call, as the step factories write them.
inline std::string StartLine(const char* Factory, const char* Name)
{
    return std::string("[LobbiesFunctionalTest::") + Factory + "] Starting secondary operation " + Name + ".";
}
inline std::string CapturedLine(const char* Factory, const char* Name, const char* Key)
{
    return std::string("[LobbiesFunctionalTest::") + Factory + "] Captured secondary operation " + Name +
           " as " + Key;
}
inline std::string CompletedLine(const char* Factory, const char* Name)
{
    return std::string("[LobbiesFunctionalTest::") + Factory + "] Completed secondary operation " + Name +
           ".";
}
inline std::string FailedLine(const char* Factory, const char* Name, const char* Error)
{
    return std::string("[LobbiesFunctionalTest::") + Factory + "] Failed secondary operation " + Name +
           ". Error: " + Error;
}
} // namespace QzLobbyScenarioTest
