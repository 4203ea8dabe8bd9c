// Registers the six default components of the common layer on a test service
// object, from its register hook:
//
//   auto Services = QzTest::FTestServices::Make(TEXT("Test"), [](QzTest::FTestServices& S)
//                                               { QzTest::AddDefaultComponents(S); });
//
// AuthType replaces FAuthCommon, for tests of a derived authentication component.
#pragma once

#include "Online/AuthCommon.h"
#include "Online/ConnectivityCommon.h"
#include "Online/ExternalUICommon.h"
#include "Online/FriendsCommon.h"
#include "Online/PresenceCommon.h"
#include "Online/PrivilegesCommon.h"
#include "Support/TestServices.h"

namespace QzTest
{
template <typename AuthType = QZ::Online::FAuthCommon>
AuthType& AddDefaultComponents(FTestServices& Services)
{
    AuthType& Auth = Services.AddComponent<AuthType>(Services);
    Services.AddComponent<QZ::Online::FConnectivityCommon>(Services);
    Services.AddComponent<QZ::Online::FExternalUICommon>(Services);
    Services.AddComponent<QZ::Online::FFriendsCommon>(Services);
    Services.AddComponent<QZ::Online::FPresenceCommon>(Services);
    Services.AddComponent<QZ::Online::FPrivilegesCommon>(Services);
    return Auth;
}
} // namespace QzTest
