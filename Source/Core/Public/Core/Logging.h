// Log categories and the log macro.
//
// A category has a name, a default verbosity and a compile-time maximum. A line
// is written only when its verbosity is at most the category's current
// verbosity; QZ_LOG does not even format the line otherwise, and lines above the
// compile-time maximum are compiled out.
//
//   QZ_DECLARE_LOG_CATEGORY(LogFoo, Log, VeryVerbose);   // in a header
//   QZ_DEFINE_LOG_CATEGORY(LogFoo);                       // in one source file
//   QZ_LOG(LogFoo, Warning, TEXT("%s failed"), *Name);
//
// Lines go to every output device added to the log system (FLogSystem), in the
// order added. Writing is thread-safe. A Fatal line aborts the process after it
// has been written.
//
// Lifetime: the list of devices is kept until the process ends
// (Core/KeptUntilExit.h), so destructors that run during exit may log. A device
// in static storage removes itself before it goes.
#pragma once

#include "Core/LogLevel.h"
#include "Core/Name.h"
#include "Core/OutputDevice.h"
#include "Core/String.h"

#include <atomic>
#include <type_traits>

class FLogCategoryBase
{
public:
    FLogCategoryBase(const TCHAR* InName, ELogLevel InDefaultVerbosity, ELogLevel InCompileTimeVerbosity);

    const FName& GetCategoryName() const { return CategoryName; }
    ELogLevel GetVerbosity() const { return Verbosity.load(std::memory_order_relaxed); }
    ELogLevel GetDefaultVerbosity() const { return DefaultVerbosity; }
    ELogLevel GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }
    // Sets the current verbosity, capped at the compile-time maximum.
    void SetVerbosity(ELogLevel NewVerbosity);
    void ResetVerbosity() { SetVerbosity(DefaultVerbosity); }
    bool IsSuppressed(ELogLevel Level) const { return Level == ELogLevel::None || Level > GetVerbosity(); }

private:
    FName CategoryName;
    ELogLevel DefaultVerbosity;
    ELogLevel CompileTimeVerbosity;
    std::atomic<ELogLevel> Verbosity;
};

class FLogSystem
{
public:
    // Devices are not owned; remove a device before destroying it.
    static void AddOutputDevice(FOutputDevice* Device);
    static void RemoveOutputDevice(FOutputDevice* Device);

    // Writes one line to every device. File and Line name the logging site.
    static void Write(const FLogCategoryBase& Category, ELogLevel Verbosity, const char* File, int Line,
                      const FString& Text);
};

#define QZ_DECLARE_LOG_CATEGORY(Name, DefaultVerbosity, CompileTimeVerbosity)                                \
    struct FLogCategory##Name : public ::FLogCategoryBase                                                    \
    {                                                                                                        \
        static constexpr ::ELogLevel CompileTimeLevel = ::ELogLevel::CompileTimeVerbosity;                   \
        FLogCategory##Name()                                                                                 \
            : ::FLogCategoryBase(TEXT(#Name), ::ELogLevel::DefaultVerbosity,                                 \
                                 ::ELogLevel::CompileTimeVerbosity)                                          \
        {                                                                                                    \
        }                                                                                                    \
    };                                                                                                       \
    extern FLogCategory##Name Name

#define QZ_DEFINE_LOG_CATEGORY(Name) FLogCategory##Name Name

// True when a line of that verbosity would be written now.
#define QZ_LOG_ACTIVE(Category, Verbosity)                                                                   \
    (::ELogLevel::Verbosity <= std::remove_cvref_t<decltype(Category)>::CompileTimeLevel &&                  \
     !(Category).IsSuppressed(::ELogLevel::Verbosity))

#define QZ_LOG(Category, Verbosity, Format, ...)                                                             \
    do                                                                                                       \
    {                                                                                                        \
        if constexpr (::ELogLevel::Verbosity <= std::remove_cvref_t<decltype(Category)>::CompileTimeLevel)   \
        {                                                                                                    \
            if (!(Category).IsSuppressed(::ELogLevel::Verbosity))                                            \
            {                                                                                                \
                ::FLogSystem::Write(Category, ::ELogLevel::Verbosity, __FILE__, __LINE__,                    \
                                    ::FString::Printf(Format __VA_OPT__(, ) __VA_ARGS__));                   \
            }                                                                                                \
        }                                                                                                    \
    } while (false)

// The engine's general category, and the core's own.
QZ_DECLARE_LOG_CATEGORY(LogTemp, Log, VeryVerbose);
QZ_DECLARE_LOG_CATEGORY(LogCore, Log, VeryVerbose);
