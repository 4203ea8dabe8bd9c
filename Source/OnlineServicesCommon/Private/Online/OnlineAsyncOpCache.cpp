/*
 * Reads a cache expiration from config text and lets the cache hand out shared references to
 * itself.
 */
#include "Online/OnlineAsyncOpCache.h"

#include "Online/OnlineServicesCommon.h"

namespace QZ::Online
{
bool GetValue(IOnlineConfigProvider& Provider, const TCHAR* Section, const TCHAR* Key,
              EOnlineAsyncOpCacheExpiration& Value)
{
    FString Text;
    if (!Provider.GetValue(Section, Key, Text))
    {
        return false;
    }
    if (Text.Equals(TEXT("Duration"), ECase::Ignore))
    {
        Value = EOnlineAsyncOpCacheExpiration::Duration;
    }
    else if (Text.Equals(TEXT("Never"), ECase::Ignore))
    {
        Value = EOnlineAsyncOpCacheExpiration::Never;
    }
    else
    {
        // Unrecognised text still counts as found and selects Default; only a missing key leaves
        // Value untouched.
        Value = EOnlineAsyncOpCacheExpiration::Default;
    }
    return true;
}

TSharedRef<FOnlineAsyncOpCache> FOnlineAsyncOpCache::GetSharedThis()
{
    // Shares the ownership count of Services, so a holder keeps the services object alive.
    return TSharedRef<FOnlineAsyncOpCache>(Services.AsShared(), this);
}
} // namespace QZ::Online
