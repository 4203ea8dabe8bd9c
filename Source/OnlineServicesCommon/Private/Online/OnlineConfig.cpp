/*
 * Loads the sample record by passing the name "Test" to the general LoadConfig.
 */
#include "Online/OnlineConfig.h"

namespace QZ::Online
{
bool LoadConfigSampleRecord(IOnlineConfigProvider& Provider, FOnlineConfigSampleRecord& Record)
{
    return LoadConfig(Provider, FString(TEXT("Test")), Record);
}
} // namespace QZ::Online
