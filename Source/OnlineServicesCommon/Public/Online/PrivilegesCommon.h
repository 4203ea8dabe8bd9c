// FPrivilegesCommon: the default privileges component, addressed as
// "Permission" on the console and in settings sections.
//
// It grants nothing and refuses nothing: QueryUserPrivilege returns a handle
// whose operation has already failed with Errors::NotImplemented. It has no
// event.
//
// Console command: "QueryUserPrivilege".
//
// Construct it with the service object, which must already be owned by a shared
// reference, from the service object's RegisterComponents. Game thread only.
#pragma once

#include "Online/OnlineComponent.h"
#include "Online/Privileges.h"

namespace QZ::Online
{
class FOnlineServicesCommon;

class FPrivilegesCommon : public TOnlineComponent<IPrivileges>
{
public:
    explicit FPrivilegesCommon(FOnlineServicesCommon& InServices);

    // IPrivileges
    TOnlineAsyncOpHandle<FQueryUserPrivilege>
    QueryUserPrivilege(FQueryUserPrivilege::Params&& Params) override;

    // TOnlineComponent
    void RegisterCommands() override;
};
} // namespace QZ::Online
