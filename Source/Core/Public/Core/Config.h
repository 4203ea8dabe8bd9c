// FConfigCache: the settings cache over ini files.
//
// Settings live in ini files, read on first use and kept by file name:
//
//   ; a comment line (also '#')
//   [OnlineServices.Test.Lobbies FunctionalTest Override]
//   Key=Value          value trimmed of blanks at both ends; may be empty
//   Key=Second         a repeated key adds a value: the key is now a list
//   +Key=Third         '+' appends to the list as well
//
// Section names and keys compare without regard to case, by the ASCII fold of
// Core/String.h, so a name reads the same whatever the locale is or was when the
// file was read; section names may hold dots and blanks (only the blanks at both
// ends are dropped). Blanks are the space and '\t', '\n', '\v', '\f', '\r',
// whatever the locale (a value keeps a U+3000 at its ends). Blank lines are
// skipped. A value is the text after the first '=' and is never interpreted: no
// quotes, escapes or trailing comments. A UTF-8 byte order mark is ignored.
//
// Failures never stop a read:
// - A file that cannot be read logs one error line (LogCore, Error) naming it and
//   is cached as empty, so the error is not repeated on later reads.
// - So does a file larger than MaxFileBytes: the error line names the file and
//   the limit. At most MaxFileBytes + 1 bytes are read from any file, so a pipe
//   or a device that never ends is refused, not followed. A text given to
//   LoadFromString is held to the same limit (its size in UTF-8).
// - A malformed line (a key before any section or after a malformed header, a
//   line without '=', an empty key, a section header that does not end with ']'
//   or has an empty name) logs an error line naming the file and the line number
//   and is skipped; the lines that did parse are kept.
// - The empty file name names no file: reads from it find nothing and log
//   nothing (GEngineIni is empty until the host sets it).
//
// Ownership and threads: the cache owns copies of everything it has read, kept
// compact (a typical file takes less than twice its size); the values handed
// out are copies. Every member is thread-safe. Log lines are written after the
// cache's lock is released, so an output device may read settings. The cache
// that GConfig points to is kept until the process ends (Core/KeptUntilExit.h),
// so destructors that run during exit may read settings.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/String.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class FConfigCache
{
public:
    // The largest settings file the cache reads, in bytes (64 MiB): hundreds of
    // times the largest real settings file, yet what a file of that size takes
    // in memory, while read and after, stays within a few hundred MiB.
    static constexpr int64 MaxFileBytes = int64(64) * 1024 * 1024;

    FConfigCache();
    ~FConfigCache();
    FConfigCache(const FConfigCache&) = delete;
    FConfigCache& operator=(const FConfigCache&) = delete;

    // True, and Value set to the key's first value, when Section holds Key in
    // Filename; otherwise false with Value unchanged. Loads the file on first use.
    bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename);

    // Replaces the contents of Values with every value of Key in Section, in file
    // order, and returns their number (0, with Values emptied, when the key is
    // missing). Loads the file on first use.
    int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Values, const FString& Filename);

    // Parses Text as the contents of Filename, replacing whatever the cache held
    // under that name; the disk is not touched. Malformed lines are reported as
    // for a file read from disk.
    void LoadFromString(const FString& Filename, const FString& Text);

    // Reads Filename from disk now, replacing what the cache held under that
    // name. False (after the error line) when the file cannot be read; the file
    // then reads as empty. The empty name reads as empty and answers true.
    bool Reload(const FString& Filename);

    // Drops Filename from the cache; the next read loads it from disk again.
    void Forget(const FString& Filename);

private:
    struct FFile;

    // Finds Filename, loading it from disk on first use. Call with Mutex held;
    // error lines land in Diagnostics, for the caller to log after unlocking.
    const FFile& FindOrLoad(const FString& Filename, TArray<FString>& Diagnostics);
    // The file to look the key up in, or null (loading nothing) when Section or
    // Key is null. Call with Mutex held.
    const FFile* FindFile(const TCHAR* Section, const TCHAR* Key, const FString& Filename,
                          TArray<FString>& Diagnostics);

    std::mutex Mutex;
    // By file name as given, case-sensitive like the file system.
    std::map<std::wstring, std::unique_ptr<FFile>> Files;
};

// The process-wide settings cache. Valid from the moment the core library is
// loaded until the process ends.
extern FConfigCache* GConfig;

// The name of the main settings file. Empty until the host sets it.
extern FString GEngineIni;
