// The operation cache's settings: how long an operation's result may be kept.
//
// Every service object holds one FOnlineAsyncOpCache (its member OpCache). In
// this module it is settings machinery only: FOnlineAsyncOpCacheConfig holds the
// cache settings of one operation, read along that operation's settings
// sections, and ConfigLoader reads one. Init installs the loader, which runs
// the service object's LoadConfig(Record, Sections): override expansion, then
// every section in order, a later section's key winning. Nothing in the module
// calls the loader or stores or reads a cached result; operations are created
// without consulting the cache.
//
// Keys, each named after its member:
//   CacheExpiration     "Duration" or "Never" (any case); any other text,
//                       also the empty one, reads as Default
//   CacheExpirySeconds  a number of seconds
//   bCacheError         a boolean text ("True", "yes", "1", ...)
//
// Ownership: the cache refers back to the service object that owns it and is
// destroyed with it, its storage first, then the loader. Game thread only.
#pragma once

#include "Core/Array.h"
#include "Core/Callable.h"
#include "Core/CoreTypes.h"
#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineConfigProvider.h"
#include "Online/OnlineMeta.h"

namespace QZ::Online
{
class FOnlineServicesCommon;

enum class EOnlineAsyncOpCacheExpiration : uint8
{
    Default = 0,
    Duration = 1,
    Never = 2,
};

// Reads CacheExpiration from one section: "Duration" gives Duration, "Never"
// Never, compared without case, any other text Default. Returns whether the
// key was found; a missing key leaves Value alone.
bool GetValue(IOnlineConfigProvider& Provider, const TCHAR* Section, const TCHAR* Key,
              EOnlineAsyncOpCacheExpiration& Value);

// The cache settings of one operation.
struct FOnlineAsyncOpCacheConfig
{
    EOnlineAsyncOpCacheExpiration CacheExpiration = EOnlineAsyncOpCacheExpiration::Default;
    double CacheExpirySeconds = 0.0;
    bool bCacheError = false;
};

class FOnlineAsyncOpCache
{
public:
    // Loads a record along an operation's section list; true when any key was read.
    using FConfigLoader = TUniqueCallable<bool(FOnlineAsyncOpCacheConfig&, const TArray<FString>&)>;

    explicit FOnlineAsyncOpCache(FOnlineServicesCommon& InServices) : Services(InServices) {}
    FOnlineAsyncOpCache(const FOnlineAsyncOpCache&) = delete;
    FOnlineAsyncOpCache& operator=(const FOnlineAsyncOpCache&) = delete;

    FOnlineServicesCommon& Services;
    // Empty until the service object's Init installs it.
    FConfigLoader ConfigLoader;

private:
    // This cache, sharing the service object's reference count.
    TSharedRef<FOnlineAsyncOpCache> GetSharedThis();

    // Storage for cached operations, by cache key; kept empty in this module.
    TMap<FString, TWeakPtr<FOnlineAsyncOp>> PendingOps;
    TMap<FString, TSharedRef<FOnlineAsyncOp>> CachedOps;
};
} // namespace QZ::Online

QZ_ONLINE_FIELDS(QZ::Online::FOnlineAsyncOpCacheConfig, CacheExpiration, CacheExpirySeconds, bCacheError);
