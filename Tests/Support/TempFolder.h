// FTempFolder: a folder of the running test's own, under the system's
// temporary folder, made with the object and removed with everything in it
// when the object goes. Its name holds a prefix, the process and the test's
// name, so tests running at the same time never share one.
#pragma once

#include "Core/String.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace QzTest
{
class FTempFolder
{
public:
    explicit FTempFolder(const std::string& Prefix)
        : Path(std::filesystem::temp_directory_path() /
               (Prefix + "-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        std::filesystem::create_directories(Path);
    }
    ~FTempFolder()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    FTempFolder(const FTempFolder&) = delete;
    FTempFolder& operator=(const FTempFolder&) = delete;

    const std::filesystem::path& GetPath() const { return Path; }

    // Writes Bytes as the file Name in the folder; returns the file's path.
    FString Write(const char* Name, const std::string& Bytes) const
    {
        const std::filesystem::path File = Path / Name;
        std::ofstream(File, std::ios::binary) << Bytes;
        return FString::FromUtf8(File.string());
    }

private:
    std::filesystem::path Path;
};
} // namespace QzTest
