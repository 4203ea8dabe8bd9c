#include "Core/Config.h"

#include "ConfigParser.h"
#include "Core/KeptUntilExit.h"
#include "Core/Logging.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

struct FConfigCache::FFile
{
    QzConfigDetail::FConfigTable Table;
};

namespace
{
enum class EReadResult
{
    Read,
    CannotRead,
    TooLarge,
};

// Closes a file descriptor when it goes.
class FScopedDescriptor
{
public:
    explicit FScopedDescriptor(int InDescriptor) : Descriptor(InDescriptor) {}
    ~FScopedDescriptor()
    {
        if (Descriptor >= 0)
        {
            ::close(Descriptor);
        }
    }
    // A copy would close the same descriptor twice.
    FScopedDescriptor(const FScopedDescriptor&) = delete;
    FScopedDescriptor& operator=(const FScopedDescriptor&) = delete;

    int Get() const { return Descriptor; }

private:
    int Descriptor;
};

// Reads the whole file as bytes, but never more than one byte beyond the
// limit, so that an endless source (a pipe, a device) is refused rather than
// followed. A regular file larger than the limit is refused unread.
EReadResult ReadFileBytes(const FString& Filename, std::string& OutBytes)
{
    // A name with a zero character would name a different file once handed to
    // the operating system.
    if (Filename.GetStd().find(L'\0') != std::wstring::npos)
    {
        return EReadResult::CannotRead;
    }
    // Opened before it is examined, so the checks below concern the very file that is read, even
    // if the name is given to another one meanwhile.
    const FScopedDescriptor File(::open(Filename.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC));
    struct stat Status = {};
    if (File.Get() < 0 || ::fstat(File.Get(), &Status) != 0 || S_ISDIR(Status.st_mode))
    {
        return EReadResult::CannotRead;
    }
    constexpr size_t MaxBytes = static_cast<size_t>(FConfigCache::MaxFileBytes);
    // A regular file is read in one go, its size plus the one byte that shows
    // its end; anything else (or a file that grew) in steps.
    constexpr size_t StepBytes = 64 * 1024;
    // Stays 0 for anything but a regular file, so each read then asks for StepBytes.
    size_t ExpectedBytes = 0;
    if (S_ISREG(Status.st_mode))
    {
        if (Status.st_size > FConfigCache::MaxFileBytes)
        {
            return EReadResult::TooLarge;
        }
        ExpectedBytes = static_cast<size_t>(Status.st_size) + 1;
        OutBytes.reserve(ExpectedBytes);
    }
    while (OutBytes.size() <= MaxBytes)
    {
        const size_t Size = OutBytes.size();
        // At least 1, because the loop holds Size at or below MaxBytes; a request for 0 bytes
        // would look like the end of the file. A 10-byte file asks for 11 and gets 10, then asks
        // for 1 and gets 0, which ends the reading.
        const size_t Wanted =
            std::min(Size < ExpectedBytes ? ExpectedBytes - Size : StepBytes, MaxBytes + 1 - Size);
        OutBytes.resize(Size + Wanted);
        const ssize_t Read = ::read(File.Get(), OutBytes.data() + Size, Wanted);
        // Keeps only the bytes that arrived. After an interrupted read the size is unchanged and
        // the loop asks again.
        OutBytes.resize(Size + static_cast<size_t>(Read > 0 ? Read : 0));
        if (Read == 0)
        {
            return EReadResult::Read;
        }
        if (Read < 0 && errno != EINTR)
        {
            return EReadResult::CannotRead;
        }
    }
    // Reached only with MaxBytes + 1 bytes in hand; a source of exactly MaxBytes still meets its
    // end inside the loop.
    return EReadResult::TooLarge;
}

FString TooLargeError(const FString& Filename)
{
    return FString::Printf(
        TEXT("Settings file '%s' is larger than the limit of %lld bytes; it reads as empty"), Filename,
        FConfigCache::MaxFileBytes);
}

// The number of bytes FString::ToUtf8 makes of Text, counted up to one beyond
// the limit.
int64 Utf8SizeUpToLimit(const FString& Text)
{
    int64 Size = 0;
    for (const TCHAR Character : Text.GetStd())
    {
        // The cast turns a negative character into a large value, which counts 3 like others above
        // 0x10FFFF. For example, the characters U+0061, U+00E9 and U+20AC count 1 + 2 + 3 = 6.
        const uint32 CodePoint = static_cast<uint32>(Character);
        Size += CodePoint < 0x80                                ? 1
                : CodePoint < 0x800                             ? 2
                : (CodePoint < 0x10000 || CodePoint > 0x10FFFF) ? 3
                                                                : 4;
        if (Size > FConfigCache::MaxFileBytes)
        {
            break;
        }
    }
    return Size;
}

void LogErrors(const TArray<FString>& Errors)
{
    for (const FString& Error : Errors)
    {
        QZ_LOG(LogCore, Error, TEXT("%s"), Error);
    }
}

// Parses the file from disk into OutTable; false when it cannot be read or is
// too large (OutTable then stays empty).
bool LoadFromDisk(const FString& Filename, QzConfigDetail::FConfigTable& OutTable, TArray<FString>& OutErrors)
{
    std::string Bytes;
    switch (ReadFileBytes(Filename, Bytes))
    {
        case EReadResult::Read:
            QzConfigDetail::ParseConfigBytes(Filename, Bytes, OutTable, OutErrors);
            return true;
        case EReadResult::TooLarge:
            OutErrors.Add(TooLargeError(Filename));
            return false;
        case EReadResult::CannotRead:
            break;
    }
    OutErrors.Add(FString::Printf(TEXT("Cannot read settings file '%s'; it reads as empty"), Filename));
    return false;
}
} // namespace

// Defaulted here, where FFile is complete, because destroying a unique_ptr to it needs the full
// type.
FConfigCache::FConfigCache() = default;
FConfigCache::~FConfigCache() = default;

// The caller must hold Mutex, and may use the returned reference only while it does, since another
// thread could then replace or drop the table.
const FConfigCache::FFile& FConfigCache::FindOrLoad(const FString& Filename, TArray<FString>& Diagnostics)
{
    // An unknown name gets a null entry here, which marks the file as not loaded yet.
    std::unique_ptr<FFile>& Slot = Files[Filename.GetStd()];
    if (!Slot)
    {
        Slot = std::make_unique<FFile>();
        // An empty name never goes to disk; it gets an empty table without an error.
        if (!Filename.IsEmpty())
        {
            LoadFromDisk(Filename, Slot->Table, Diagnostics);
        }
    }
    return *Slot;
}

const FConfigCache::FFile* FConfigCache::FindFile(const TCHAR* Section, const TCHAR* Key,
                                                  const FString& Filename, TArray<FString>& Diagnostics)
{
    // Checked before loading, so a null name neither reads the disk nor adds a table.
    if (!Section || !Key)
    {
        return nullptr;
    }
    return &FindOrLoad(Filename, Diagnostics);
}

bool FConfigCache::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename)
{
    TArray<FString> Diagnostics;
    bool bFound = false;
    {
        std::lock_guard Lock(Mutex);
        if (const FFile* File = FindFile(Section, Key, Filename, Diagnostics))
        {
            bFound = File->Table.GetFirst(Section, Key, Value);
        }
    }
    // Logged after the lock is released, so that code reached through the log can read settings
    // without meeting a mutex this thread already holds.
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
        if (const FFile* File = FindFile(Section, Key, Filename, Diagnostics))
        {
            Found = File->Table.GetAll(Section, Key);
        }
    }
    LogErrors(Diagnostics);
    // Replaced even when nothing is found, which empties Values. Waiting until the lookup is over
    // lets Section, Key or Filename refer to a string inside the old Values.
    Values = std::move(Found);
    return Values.Num();
}

void FConfigCache::LoadFromString(const FString& Filename, const FString& Text)
{
    TArray<FString> Diagnostics;
    auto File = std::make_unique<FFile>();
    // Measured as UTF-8, so that text meets the same limit in bytes as a file on disk. Text beyond
    // it still replaces the table, with an empty one.
    if (Utf8SizeUpToLimit(Text) > MaxFileBytes)
    {
        Diagnostics.Add(TooLargeError(Filename));
    }
    else
    {
        QzConfigDetail::ParseConfigText(Filename, Text, File->Table, Diagnostics);
    }
    {
        std::lock_guard Lock(Mutex);
        // Parsing was done on a table no other thread can see, so lookups wait only for this
        // exchange.
        Files[Filename.GetStd()] = std::move(File);
    }
    LogErrors(Diagnostics);
}

bool FConfigCache::Reload(const FString& Filename)
{
    TArray<FString> Diagnostics;
    auto File = std::make_unique<FFile>();
    // An empty name counts as read. When loading fails, the empty table still takes the place of
    // the old one, so earlier values do not survive a failed reload.
    const bool bRead = Filename.IsEmpty() || LoadFromDisk(Filename, File->Table, Diagnostics);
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
    // The next lookup loads the file from disk again, even if its table came from LoadFromString.
    Files.erase(Filename.GetStd());
}

namespace
{
// Kept until the process ends: destructors that run during exit may read settings.
TKeptUntilExit<FConfigCache> GConfigStorage;
} // namespace

FConfigCache* GConfig = &*GConfigStorage;
FString GEngineIni;
