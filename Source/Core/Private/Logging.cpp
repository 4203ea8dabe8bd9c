/*
 * Passes each log text to the registered output devices in the order they were added, and aborts
 * the process after a fatal one. One mutex guards the device list and stays held while devices
 * write, so threads take turns. Write does not compare the level with the category's verbosity;
 * that filtering is left to its callers.
 */
#include "Core/Logging.h"

#include "Core/KeptUntilExit.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

QZ_DEFINE_LOG_CATEGORY(LogTemp);
QZ_DEFINE_LOG_CATEGORY(LogCore);

const TCHAR* LexToString(ELogLevel Level)
{
    switch (Level)
    {
        case ELogLevel::Fatal:
            return L"Fatal";
        case ELogLevel::Error:
            return L"Error";
        case ELogLevel::Warning:
            return L"Warning";
        case ELogLevel::Display:
            return L"Display";
        case ELogLevel::Log:
            return L"Log";
        case ELogLevel::Verbose:
            return L"Verbose";
        case ELogLevel::VeryVerbose:
            return L"VeryVerbose";
        default:
            return L"None";
    }
}

FLogCategoryBase::FLogCategoryBase(const TCHAR* InName, ELogLevel InDefaultVerbosity,
                                   ELogLevel InCompileTimeVerbosity)
    : CategoryName(InName), DefaultVerbosity(InDefaultVerbosity),
      CompileTimeVerbosity(InCompileTimeVerbosity),
      Verbosity(std::min(InDefaultVerbosity, InCompileTimeVerbosity))
{
}

void FLogCategoryBase::SetVerbosity(ELogLevel NewVerbosity)
{
    // The smaller value wins, so no run-time setting passes the compile-time limit. Relaxed order
    // is enough because the level publishes no other data.
    Verbosity.store(std::min(NewVerbosity, CompileTimeVerbosity), std::memory_order_relaxed);
}

namespace
{
struct FDevices
{
    // Recursive, because a device may log or change the list from inside Serialize, while its
    // thread already holds the lock in Write.
    std::recursive_mutex Mutex;
    std::vector<FOutputDevice*> List;

    static FDevices& Get()
    {
        // Kept until the process ends: destructors that run during exit may log.
        static TKeptUntilExit<FDevices> Devices;
        return *Devices;
    }
};
} // namespace

void FLogSystem::AddOutputDevice(FOutputDevice* Device)
{
    FDevices& Devices = FDevices::Get();
    std::lock_guard Lock(Devices.Mutex);
    if (Device && std::find(Devices.List.begin(), Devices.List.end(), Device) == Devices.List.end())
    {
        Devices.List.push_back(Device);
    }
}

void FLogSystem::RemoveOutputDevice(FOutputDevice* Device)
{
    FDevices& Devices = FDevices::Get();
    // Waits for a Write on another thread to finish, so after the return no other thread is still
    // using Device through this list.
    std::lock_guard Lock(Devices.Mutex);
    Devices.List.erase(std::remove(Devices.List.begin(), Devices.List.end(), Device), Devices.List.end());
}

void FLogSystem::Write(const FLogCategoryBase& Category, ELogLevel Verbosity, const char* /*File*/,
                       int /*Line*/, const FString& Text)
{
    {
        FDevices& Devices = FDevices::Get();
        std::lock_guard Lock(Devices.Mutex);
        // A device may remove itself while it writes; walk a snapshot.
        const std::vector<FOutputDevice*> Snapshot = Devices.List;
        for (FOutputDevice* Device : Snapshot)
        {
            // An earlier device may have removed this one, and it may be gone; only the pointer is
            // compared before the call.
            if (std::find(Devices.List.begin(), Devices.List.end(), Device) != Devices.List.end())
            {
                Device->Serialize(*Text, Verbosity, Category.GetCategoryName());
            }
        }
    }
    if (Verbosity == ELogLevel::Fatal)
    {
        std::abort();
    }
}
