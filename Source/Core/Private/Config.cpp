#include "Core/Config.h"

#include "ConfigParser.h"
#include "Core/Logging.h"

#include <cstdio>
#include <filesystem>
#include <string>

struct FConfigCache::FFile
{
    QzConfigDetail::FSections Sections;
};

namespace
{
// Reads the whole file as bytes; false when it cannot be opened or read.
bool ReadFileBytes(const FString& Filename, std::string& OutBytes)
{
    // A name with a zero character would name a different file once handed to
    // the operating system.
    if (Filename.GetStd().find(L'\0') != std::wstring::npos)
    {
        return false;
    }
    const std::string Path = Filename.ToUtf8();
    std::error_code Error;
    if (std::filesystem::is_directory(Path, Error))
    {
        return false;
    }
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (!File)
    {
        return false;
    }
    char Buffer[16384];
    size_t Read = 0;
    while ((Read = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0)
    {
        OutBytes.append(Buffer, Read);
    }
    const bool bFailed = std::ferror(File) != 0;
    std::fclose(File);
    return !bFailed;
}

void LogErrors(const TArray<FString>& Errors)
{
    for (const FString& Error : Errors)
    {
        QZ_LOG(LogCore, Error, TEXT("%s"), Error);
    }
}

// Parses the file from disk into OutSections; false when it cannot be read.
bool LoadFromDisk(const FString& Filename, QzConfigDetail::FSections& OutSections, TArray<FString>& OutErrors)
{
    std::string Bytes;
    if (!ReadFileBytes(Filename, Bytes))
    {
        OutErrors.Add(FString::Printf(TEXT("Cannot read settings file '%s'; it reads as empty"), Filename));
        return false;
    }
    QzConfigDetail::ParseConfigText(Filename, FString::FromUtf8(Bytes), OutSections, OutErrors);
    return true;
}
} // namespace

FConfigCache::FConfigCache() = default;
FConfigCache::~FConfigCache() = default;

const FConfigCache::FFile& FConfigCache::FindOrLoad(const FString& Filename, TArray<FString>& Diagnostics)
{
    std::unique_ptr<FFile>& Slot = Files[Filename.GetStd()];
    if (!Slot)
    {
        Slot = std::make_unique<FFile>();
        if (!Filename.IsEmpty())
        {
            LoadFromDisk(Filename, Slot->Sections, Diagnostics);
        }
    }
    return *Slot;
}

const TArray<FString>* FConfigCache::FindValues(const TCHAR* Section, const TCHAR* Key,
                                                const FString& Filename, TArray<FString>& Diagnostics)
{
    if (!Section || !Key)
    {
        return nullptr;
    }
    const FFile& File = FindOrLoad(Filename, Diagnostics);
    const QzConfigDetail::FSection* Found = File.Sections.Find(FString(Section));
    return Found ? Found->Find(FString(Key)) : nullptr;
}

bool FConfigCache::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename)
{
    TArray<FString> Diagnostics;
    bool bFound = false;
    {
        std::lock_guard Lock(Mutex);
        if (const TArray<FString>* Values = FindValues(Section, Key, Filename, Diagnostics))
        {
            Value = (*Values)[0];
            bFound = true;
        }
    }
    LogErrors(Diagnostics);
    return bFound;
}

int32 FConfigCache::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Values,
                             const FString& Filename)
{
    TArray<FString> Diagnostics;
    TArray<FString> Found;
    {
        std::lock_guard Lock(Mutex);
        if (const TArray<FString>* Stored = FindValues(Section, Key, Filename, Diagnostics))
        {
            Found = *Stored;
        }
    }
    LogErrors(Diagnostics);
    Values = std::move(Found);
    return Values.Num();
}

void FConfigCache::LoadFromString(const FString& Filename, const FString& Text)
{
    TArray<FString> Diagnostics;
    auto File = std::make_unique<FFile>();
    QzConfigDetail::ParseConfigText(Filename, Text, File->Sections, Diagnostics);
    {
        std::lock_guard Lock(Mutex);
        Files[Filename.GetStd()] = std::move(File);
    }
    LogErrors(Diagnostics);
}

bool FConfigCache::Reload(const FString& Filename)
{
    TArray<FString> Diagnostics;
    auto File = std::make_unique<FFile>();
    const bool bRead = Filename.IsEmpty() || LoadFromDisk(Filename, File->Sections, Diagnostics);
    {
        std::lock_guard Lock(Mutex);
        Files[Filename.GetStd()] = std::move(File);
    }
    LogErrors(Diagnostics);
    return bRead;
}

void FConfigCache::Forget(const FString& Filename)
{
    std::lock_guard Lock(Mutex);
    Files.erase(Filename.GetStd());
}

namespace
{
FConfigCache GConfigStorage;
} // namespace

FConfigCache* GConfig = &GConfigStorage;
FString GEngineIni;
