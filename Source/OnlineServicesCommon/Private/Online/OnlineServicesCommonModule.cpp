/*
 * Defines the module's log category and an entry point returning a new default module object.
 */
#include "Online/OnlineServicesCommonModule.h"

#include "Online/OnlineServicesLog.h"

QZ_DEFINE_LOG_CATEGORY(LogOnlineServices);

extern "C" FModuleBase* InitializeModule()
{
    return new FDefaultModule();
}
