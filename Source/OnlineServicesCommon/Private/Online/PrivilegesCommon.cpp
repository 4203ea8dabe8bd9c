/*
 * Default privileges component: its one query fails as not implemented, and the same query is
 * offered as a console command.
 */
#include "Online/PrivilegesCommon.h"

#include "NotImplementedAnswers.h"
#include "Online/OnlineExecHandler.h"
#include "Online/OnlineServicesCommon.h"

#include <utility>

namespace QZ::Online
{
// The base receives the name "Permission", which differs from the class name.
FPrivilegesCommon::FPrivilegesCommon(FOnlineServicesCommon& InServices)
    : TOnlineComponent(TEXT("Permission"), InServices)
{
}

TOnlineAsyncOpHandle<FQueryUserPrivilege>
FPrivilegesCommon::QueryUserPrivilege(FQueryUserPrivilege::Params&& Params)
{
    return Private::FailNotImplemented<FQueryUserPrivilege>(*this, std::move(Params));
}

void FPrivilegesCommon::RegisterCommands()
{
    // Naming the interface's virtual method makes the command run a derived class's override.
    RegisterExecCommand(*this, &IPrivileges::QueryUserPrivilege);
}
} // namespace QZ::Online
