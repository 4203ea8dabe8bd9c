// The values a Params record starts with: a console command that reads no
// field, or a field that fails to read, runs its operation with these.
#include "Online/Auth.h"
#include "Online/ExternalUI.h"
#include "Online/Lobbies.h"
#include "Online/Privileges.h"

#include <gtest/gtest.h>

namespace
{
using namespace QZ::Online;

// Unset ids start in two ways: a platform user id at -1, an account or lobby handle at raw 0, the
// value its IsValid refuses.
TEST(ParamsStartingValuesTest, NumbersEnumerationsAndIds)
{
    struct FCase
    {
        const char* Field;
        // Ids, enumerations, counts and flags are all widened to one integer type so that a single
        // table can hold them; an optional that is not set counts as 0.
        int64 Actual;
        int64 Expected;
    };
    // Two starting values are neither zero nor -1: both join policies start at 2, and a lobby
    // search asks for 20 results. Changing one of them changes what a command without fields does.
    const FCase Cases[] = {
        {"FAuthLogin PlatformUserId", FAuthLogin::Params().PlatformUserId.GetInternalId(), -1},
        {"FAuthGetAccountByPlatformUserId PlatformUserId",
         FAuthGetAccountByPlatformUserId::Params().PlatformUserId.GetInternalId(), -1},
        {"FExternalUIShowLoginUI PlatformUserId",
         FExternalUIShowLoginUI::Params().PlatformUserId.GetInternalId(), -1},
        {"FAuthLogout LocalUserId", FAuthLogout::Params().LocalUserId.GetRawValue(), 0},
        {"FAuthLogout bForgetCredentials", FAuthLogout::Params().bForgetCredentials, 0},
        {"FQueryUserPrivilege Privilege", static_cast<int64>(FQueryUserPrivilege::Params().Privilege), 0},
        {"FCreateLobby MaxMembers", FCreateLobby::Params().MaxMembers, 0},
        {"FCreateLobby JoinPolicy", static_cast<int64>(FCreateLobby::Params().JoinPolicy), 2},
        {"FModifyLobbyJoinPolicy JoinPolicy", static_cast<int64>(FModifyLobbyJoinPolicy::Params().JoinPolicy),
         2},
        {"FFindLobbies MaxResults", FFindLobbies::Params().MaxResults, 20},
        {"FFindLobbies Filters", FFindLobbies::Params().Filters.Num(), 0},
        {"FFindLobbies TargetUser set", FFindLobbies::Params().TargetUser.IsSet(), 0},
        {"FFindLobbies LobbyId set", FFindLobbies::Params().LobbyId.IsSet(), 0},
        {"FLeaveLobby LobbyId", FLeaveLobby::Params().LobbyId.GetRawValue(), 0},
        {"FLobbySearchFilter Comparison", static_cast<int64>(FLobbySearchFilter().Comparison), 0},
    };
    for (const FCase& Case : Cases)
    {
        // Names the field, because a failure would otherwise show two bare numbers.
        SCOPED_TRACE(Case.Field);
        EXPECT_EQ(Case.Actual, Case.Expected);
    }
}

// Covers the fields that have no number to compare: texts, names, containers and the token
// variant.
TEST(ParamsStartingValuesTest, TextsAndContainersStartEmpty)
{
    const FAuthLogin::Params Login;
    EXPECT_TRUE(Login.CredentialsType.IsEmpty());
    EXPECT_TRUE(Login.CredentialsId.IsEmpty());
    EXPECT_TRUE(Login.Scopes.IsEmpty());
    // The console never reads the token: it must start as the empty text.
    ASSERT_EQ(Login.CredentialsToken.index(), 0u);
    EXPECT_TRUE(std::get<FString>(Login.CredentialsToken).IsEmpty());

    const FCreateLobby::Params Create;
    // Names are tested for the none value, while the containers below are tested for having no
    // elements.
    EXPECT_TRUE(Create.LocalName.IsNone());
    EXPECT_TRUE(Create.SchemaName.IsNone());
    EXPECT_TRUE(Create.Attributes.IsEmpty());
    EXPECT_TRUE(Create.LocalUsers.IsEmpty());
}
} // namespace
