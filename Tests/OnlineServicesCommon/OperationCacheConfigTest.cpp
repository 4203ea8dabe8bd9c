// The operation cache's settings, read from a real settings file through the
// service object's default provider and the loader that Init installs.
#include "Online/OnlineAsyncOpCache.h"

#include "Core/Config.h"
#include "Online/OnlineServicesCommon.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace QZ::Online;
using QzTest::FTestServices;

namespace
{
// Gives each test its own directory and points the global GEngineIni at files inside it. The
// global is shared by the whole process, so it is saved before the test and put back afterwards.
class OperationCacheConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests of this fixture do not share a directory.
        Directory = std::filesystem::temp_directory_path() /
                    ("qz_opcache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Directory);
        PreviousEngineIni = GEngineIni;
    }
    void TearDown() override
    {
        // Restored before the directory is deleted, so the global does not go on naming a file
        // that is gone.
        GEngineIni = PreviousEngineIni;
        std::filesystem::remove_all(Directory);
    }

    // Writes Contents to a new file and makes it the main settings file, which
    // service objects made from now on read.
    void UseSettingsFile(const std::string& Contents)
    {
        // The counter gives each call a new path, Engine0.ini and then Engine1.ini, so a test that
        // loops over cases does not reuse a file name.
        const std::filesystem::path Path = Directory / ("Engine" + std::to_string(NumFiles++) + ".ini");
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the contents are in the file before its path is published.
        std::ofstream(Path) << Contents;
        GEngineIni = FString::FromUtf8(Path.string());
    }

    // Makes and initialises a service object, then loads Config along the
    // sections of its operation "Op".
    static bool LoadForOperation(FOnlineAsyncOpCacheConfig& Config, const TCHAR* Override = nullptr)
    {
        // A new service object is made for each load, so UseSettingsFile has to be called first.
        // Init must run before the loader is called, as the loader is not set until then.
        auto Services = FTestServices::Make(TEXT("Test"));
        Services->Init();
        if (Override)
        {
            // The override adds a more specific section to the search: "Beta" brings in
            // [OnlineServices.Test.Op Beta].
            Services->AddConfigSectionOverride(Override);
        }
        // Returns whether any setting was found. Fields without a matching key keep the value the
        // caller gave them.
        return Services->GetOpCache().ConfigLoader(Config, Services->GetConfigSectionHeiarchy(TEXT("Op")));
    }

    std::filesystem::path Directory;
    FString PreviousEngineIni;
    int32 NumFiles = 0;
};

// Names match without regard to case. An empty or unknown text still counts as loaded and sets
// Default, whereas a missing key reports false and changes nothing.
TEST_F(OperationCacheConfigTest, CacheExpirationTexts)
{
    struct FCase
    {
        const char* Line; // in the operation's section
        EOnlineAsyncOpCacheExpiration Expected;
        bool bLoaded;
    };
    const FCase Cases[] = {
        {"CacheExpiration=Duration", EOnlineAsyncOpCacheExpiration::Duration, true},
        {"CacheExpiration=never", EOnlineAsyncOpCacheExpiration::Never, true},
        {"CacheExpiration=NEVER", EOnlineAsyncOpCacheExpiration::Never, true},
        {"CacheExpiration=", EOnlineAsyncOpCacheExpiration::Default, true},
        {"CacheExpiration=Forever", EOnlineAsyncOpCacheExpiration::Default, true},
        {"CacheExpiration=Never ", EOnlineAsyncOpCacheExpiration::Never, true}, // values are trimmed
        {"Unrelated=Never", EOnlineAsyncOpCacheExpiration::Duration, false},    // keeps its value
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Line);
        UseSettingsFile(std::string("[OnlineServices.Test.Op]\n") + Case.Line + "\n");
        FOnlineAsyncOpCacheConfig Config;
        // Starting from a value other than Default separates a field that was reset from one that
        // was left alone.
        Config.CacheExpiration = EOnlineAsyncOpCacheExpiration::Duration;
        EXPECT_EQ(LoadForOperation(Config), Case.bLoaded);
        EXPECT_EQ(Config.CacheExpiration, Case.Expected);
    }
}

// The sections are applied from general to specific, one key at a time. Never is replaced by
// Duration from the operation's section, while the 30 seconds survive because that section does
// not set them; with "Beta" they become 2.5. bCacheError comes from the operation's section in
// both cases.
TEST_F(OperationCacheConfigTest, LaterSectionsWinKeyByKey)
{
    UseSettingsFile("[OnlineServices]\n"
                    "CacheExpiration=Never\n"
                    "CacheExpirySeconds=30\n"
                    "[OnlineServices.Test.Op]\n"
                    "CacheExpiration=Duration\n"
                    "bCacheError=true\n"
                    "[OnlineServices.Test.Op Beta]\n"
                    "CacheExpirySeconds=2.5\n");
    struct FCase
    {
        const TCHAR* Override;
        double ExpectedSeconds;
    };
    const FCase Cases[] = {{nullptr, 30.0}, {TEXT("Beta"), 2.5}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Override ? "with the override" : "without overrides");
        FOnlineAsyncOpCacheConfig Config;
        EXPECT_TRUE(LoadForOperation(Config, Case.Override));
        EXPECT_EQ(Config.CacheExpiration, EOnlineAsyncOpCacheExpiration::Duration);
        EXPECT_DOUBLE_EQ(Config.CacheExpirySeconds, Case.ExpectedSeconds);
        EXPECT_TRUE(Config.bCacheError);
    }
}

TEST_F(OperationCacheConfigTest, NothingFoundLoadsNothing)
{
    // The section belongs to a service called Other, so nothing on the path of Test matches and
    // the defaults remain.
    UseSettingsFile("[OnlineServices.Other.Op]\nCacheExpiration=Never\n");
    FOnlineAsyncOpCacheConfig Config;
    EXPECT_FALSE(LoadForOperation(Config));
    EXPECT_EQ(Config.CacheExpiration, EOnlineAsyncOpCacheExpiration::Default);
    EXPECT_DOUBLE_EQ(Config.CacheExpirySeconds, 0.0);
    EXPECT_FALSE(Config.bCacheError);
}

TEST_F(OperationCacheConfigTest, InitInstallsTheLoader)
{
    UseSettingsFile("[OnlineServices]\nCacheExpiration=Never\n");
    auto Services = FTestServices::Make(TEXT("Test"));
    EXPECT_FALSE(Services->GetOpCache().ConfigLoader.IsSet());
    // The cache refers back to the object that owns it. The cast makes both sides pointers to the
    // same base type.
    EXPECT_EQ(&Services->GetOpCache().Services, static_cast<FOnlineServicesCommon*>(Services.Get()));

    Services->Init();

    ASSERT_TRUE(Services->GetOpCache().ConfigLoader.IsSet());
    FOnlineAsyncOpCacheConfig Config;
    // No operation name is given here, and the general [OnlineServices] section is still among
    // those searched.
    EXPECT_TRUE(Services->GetOpCache().ConfigLoader(Config, Services->GetConfigSectionHeiarchy()));
    EXPECT_EQ(Config.CacheExpiration, EOnlineAsyncOpCacheExpiration::Never);
}
} // namespace
