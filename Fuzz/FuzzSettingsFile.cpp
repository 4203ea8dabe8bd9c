// Feeds arbitrary bytes to the settings reader as a file on disk, which is read
// and decoded a piece at a time, and checks that it reads exactly as the same
// bytes given as text (decoded whole) do: the same values for every section
// and key the input names, and the same error lines.
#include "Core/Config.h"
#include "SettingsNames.h"
#include "Support/LogCapture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace
{
void Require(bool bCondition)
{
    if (!bCondition)
    {
        __builtin_trap();
    }
}

// The file each input is written to, removed when the run ends.
class FInputFile
{
public:
    FInputFile() : Path("/tmp/QzFuzzSettingsFile-" + std::to_string(::getpid()) + ".ini") {}
    ~FInputFile() { std::remove(Path.c_str()); }
    FInputFile(const FInputFile&) = delete;
    FInputFile& operator=(const FInputFile&) = delete;

    const std::string Path;
};

bool SameTexts(const std::vector<FString>& A, const std::vector<FString>& B)
{
    if (A.size() != B.size())
    {
        return false;
    }
    for (size_t Index = 0; Index < A.size(); ++Index)
    {
        if (!A[Index].Equals(B[Index], ECase::Sensitive))
        {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    static const FInputFile InputFile;
    const std::string& Path = InputFile.Path;
    if (std::FILE* File = std::fopen(Path.c_str(), "wb"))
    {
        Require(std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size());
        std::fclose(File);
    }
    const FString Filename = FString::FromUtf8(Path);
    const FString Text = FString::FromUtf8(Bytes);

    QzTest::FLogCapture Log;
    FConfigCache FromDisk;
    Require(FromDisk.Reload(Filename));
    const std::vector<FString> DiskErrors = Log.GetTexts(TEXT("LogCore"));
    Log.Clear();
    FConfigCache FromText;
    FromText.LoadFromString(Filename, Text);
    Require(SameTexts(Log.GetTexts(TEXT("LogCore")), DiskErrors));

    // Section and key names taken from the input, so that reads hit what it set.
    TArray<FString> Lines;
    Text.ParseIntoArray(Lines, TEXT("\n"), true);
    ForEachSettingsName(Lines,
                        [&](const FString& Section, const FString& Name)
                        {
                            TArray<FString> DiskValues;
                            TArray<FString> TextValues;
                            Require(FromDisk.GetArray(*Section, *Name, DiskValues, Filename) ==
                                    FromText.GetArray(*Section, *Name, TextValues, Filename));
                            for (int32 Index = 0; Index < DiskValues.Num(); ++Index)
                            {
                                Require(DiskValues[Index].Equals(TextValues[Index], ECase::Sensitive));
                            }
                        });
    return 0;
}
