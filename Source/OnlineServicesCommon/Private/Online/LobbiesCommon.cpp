/*
 * Gives the lobbies component its base behaviour: lobby operations fail as not implemented, and
 * the two synchronous getters return that answer directly. The events are real. Their storages sit
 * together in LobbyEvents, each accessor exposes one of them, and the functional test receives the
 * whole set. Initialize must run before the schema registry and default schema made there can be
 * used. The functional test is the one call with logic of its own, since it needs the
 * authentication interface from the same services object.
 */
#include "Online/LobbiesCommon.h"

#include "NotImplementedAnswers.h"
#include "Online/Auth.h"
#include "Online/LobbiesFunctionalTest.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Online/OnlineExecHandler.h"
#include "Online/OnlineServicesCommon.h"

#include <utility>

namespace QZ::Online
{
// Unlike the components that own a single event, this one makes no event storage in its
// initialiser list; LobbyEvents is default constructed with its own.
FLobbiesCommon::FLobbiesCommon(FOnlineServicesCommon& InServices)
    : TOnlineComponent(TEXT("Lobbies"), InServices)
{
}

TOnlineAsyncOpHandle<FCreateLobby> FLobbiesCommon::CreateLobby(FCreateLobby::Params&& Params)
{
    // The handler gets this component and the moved parameters, so the caller must not rely on the
    // contents of Params afterwards. The other asynchronous lobby calls follow the same pattern.
    return Private::FailNotImplemented<FCreateLobby>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FFindLobbies> FLobbiesCommon::FindLobbies(FFindLobbies::Params&& Params)
{
    return Private::FailNotImplemented<FFindLobbies>(*this, std::move(Params));
}

// The Params of RestoreLobbies and ModifyLobbySchema hold no LocalUserId, so
// their operations are made without a "LocalUserId" entry.
TOnlineAsyncOpHandle<FRestoreLobbies> FLobbiesCommon::RestoreLobbies(FRestoreLobbies::Params&& Params)
{
    return Private::FailNotImplemented<FRestoreLobbies>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FJoinLobby> FLobbiesCommon::JoinLobby(FJoinLobby::Params&& Params)
{
    return Private::FailNotImplemented<FJoinLobby>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FLeaveLobby> FLobbiesCommon::LeaveLobby(FLeaveLobby::Params&& Params)
{
    return Private::FailNotImplemented<FLeaveLobby>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FInviteLobbyMember>
FLobbiesCommon::InviteLobbyMember(FInviteLobbyMember::Params&& Params)
{
    return Private::FailNotImplemented<FInviteLobbyMember>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FDeclineLobbyInvitation>
FLobbiesCommon::DeclineLobbyInvitation(FDeclineLobbyInvitation::Params&& Params)
{
    return Private::FailNotImplemented<FDeclineLobbyInvitation>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FKickLobbyMember> FLobbiesCommon::KickLobbyMember(FKickLobbyMember::Params&& Params)
{
    return Private::FailNotImplemented<FKickLobbyMember>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FPromoteLobbyMember>
FLobbiesCommon::PromoteLobbyMember(FPromoteLobbyMember::Params&& Params)
{
    return Private::FailNotImplemented<FPromoteLobbyMember>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FModifyLobbySchema>
FLobbiesCommon::ModifyLobbySchema(FModifyLobbySchema::Params&& Params)
{
    return Private::FailNotImplemented<FModifyLobbySchema>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FModifyLobbyJoinPolicy>
FLobbiesCommon::ModifyLobbyJoinPolicy(FModifyLobbyJoinPolicy::Params&& Params)
{
    return Private::FailNotImplemented<FModifyLobbyJoinPolicy>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FModifyLobbyAttributes>
FLobbiesCommon::ModifyLobbyAttributes(FModifyLobbyAttributes::Params&& Params)
{
    return Private::FailNotImplemented<FModifyLobbyAttributes>(*this, std::move(Params));
}

TOnlineAsyncOpHandle<FModifyLobbyMemberAttributes>
FLobbiesCommon::ModifyLobbyMemberAttributes(FModifyLobbyMemberAttributes::Params&& Params)
{
    return Private::FailNotImplemented<FModifyLobbyMemberAttributes>(*this, std::move(Params));
}

TOnlineResult<FGetJoinedLobbies> FLobbiesCommon::GetJoinedLobbies(FGetJoinedLobbies::Params&& /*Params*/)
{
    // Returns an error rather than an empty list, so a caller can tell an unsupported query from
    // an account that has joined no lobby.
    return Private::NotImplementedResult<FGetJoinedLobbies>();
}

TOnlineResult<FGetReceivedInvitations>
FLobbiesCommon::GetReceivedInvitations(FGetReceivedInvitations::Params&& /*Params*/)
{
    return Private::NotImplementedResult<FGetReceivedInvitations>();
}

TOnlineEvent<void(const FLobbyJoined&)> FLobbiesCommon::OnLobbyJoined()
{
    // Points at the member inside LobbyEvents, the same object that FunctionalTest passes on, so
    // listeners added here and the test scenario share one storage. The other event accessors do
    // the same for their own members.
    return TOnlineEvent<void(const FLobbyJoined&)>(&LobbyEvents.OnLobbyJoined);
}

TOnlineEvent<void(const FLobbyLeft&)> FLobbiesCommon::OnLobbyLeft()
{
    return TOnlineEvent<void(const FLobbyLeft&)>(&LobbyEvents.OnLobbyLeft);
}

TOnlineEvent<void(const FLobbyMemberJoined&)> FLobbiesCommon::OnLobbyMemberJoined()
{
    return TOnlineEvent<void(const FLobbyMemberJoined&)>(&LobbyEvents.OnLobbyMemberJoined);
}

TOnlineEvent<void(const FLobbyMemberLeft&)> FLobbiesCommon::OnLobbyMemberLeft()
{
    return TOnlineEvent<void(const FLobbyMemberLeft&)>(&LobbyEvents.OnLobbyMemberLeft);
}

TOnlineEvent<void(const FLobbyLeaderChanged&)> FLobbiesCommon::OnLobbyLeaderChanged()
{
    return TOnlineEvent<void(const FLobbyLeaderChanged&)>(&LobbyEvents.OnLobbyLeaderChanged);
}

TOnlineEvent<void(const FLobbySchemaChanged&)> FLobbiesCommon::OnLobbySchemaChanged()
{
    return TOnlineEvent<void(const FLobbySchemaChanged&)>(&LobbyEvents.OnLobbySchemaChanged);
}

TOnlineEvent<void(const FLobbyAttributesChanged&)> FLobbiesCommon::OnLobbyAttributesChanged()
{
    return TOnlineEvent<void(const FLobbyAttributesChanged&)>(&LobbyEvents.OnLobbyAttributesChanged);
}

TOnlineEvent<void(const FLobbyMemberAttributesChanged&)> FLobbiesCommon::OnLobbyMemberAttributesChanged()
{
    return TOnlineEvent<void(const FLobbyMemberAttributesChanged&)>(
        &LobbyEvents.OnLobbyMemberAttributesChanged);
}

TOnlineEvent<void(const FLobbyInvitationAdded&)> FLobbiesCommon::OnLobbyInvitationAdded()
{
    return TOnlineEvent<void(const FLobbyInvitationAdded&)>(&LobbyEvents.OnLobbyInvitationAdded);
}

TOnlineEvent<void(const FLobbyInvitationRemoved&)> FLobbiesCommon::OnLobbyInvitationRemoved()
{
    return TOnlineEvent<void(const FLobbyInvitationRemoved&)>(&LobbyEvents.OnLobbyInvitationRemoved);
}

// Runs the lobby scenario against this component, using the authentication interface to go with
// it. When the services have no such interface, the caller still gets an operation handle, but one
// that carries the missing interface error.
TOnlineAsyncOpHandle<FFunctionalTestLobbies>
FLobbiesCommon::FunctionalTest(FFunctionalTestLobbies::Params&& Params)
{
    if (IAuth* Auth = Services.Get<IAuth>())
    {
        // Params is not used on this path; the scenario gets the two interfaces and the event set,
        // and its own handle goes back to the caller.
        return RunLobbyFunctionalTest(*Auth, *this, LobbyEvents);
    }
    // Errors are reported through an operation because the return type is a handle, so the failure
    // path must make one too.
    const TSharedRef<TOnlineAsyncOp<FFunctionalTestLobbies>> Operation =
        GetOp<FFunctionalTestLobbies>(std::move(Params));
    // Set before the handle is handed out, so the caller receives an operation whose outcome is
    // already decided.
    Operation->SetError(Errors::MissingInterface());
    return Operation->GetHandle();
}

void FLobbiesCommon::Initialize()
{
    // The base class goes first, so its own setup is done before this class adds to it. An
    // override in a subclass should call this method in turn, or the two schema objects below are
    // not made.
    TOnlineComponent::Initialize();
    // Both objects are made anew on each call, so a second Initialize would replace them and
    // whatever the registry had gathered.
    SchemaRegistry = MakeShared<FLobbySchemaRegistry>();
    DefaultSchema = MakeShared<FLobbySchema>();
}

void FLobbiesCommon::RegisterCommands()
{
    // The interface pointers reach a subclass's overrides through virtual dispatch. A new
    // interface method needs its own line here to get a command.
    RegisterExecCommand(*this, &ILobbies::CreateLobby);
    RegisterExecCommand(*this, &ILobbies::FindLobbies);
    RegisterExecCommand(*this, &ILobbies::RestoreLobbies);
    RegisterExecCommand(*this, &ILobbies::JoinLobby);
    RegisterExecCommand(*this, &ILobbies::LeaveLobby);
    RegisterExecCommand(*this, &ILobbies::InviteLobbyMember);
    RegisterExecCommand(*this, &ILobbies::DeclineLobbyInvitation);
    RegisterExecCommand(*this, &ILobbies::KickLobbyMember);
    RegisterExecCommand(*this, &ILobbies::PromoteLobbyMember);
    RegisterExecCommand(*this, &ILobbies::ModifyLobbySchema);
    RegisterExecCommand(*this, &ILobbies::ModifyLobbyJoinPolicy);
    RegisterExecCommand(*this, &ILobbies::ModifyLobbyAttributes);
    RegisterExecCommand(*this, &ILobbies::ModifyLobbyMemberAttributes);
    RegisterExecCommand(*this, &ILobbies::GetJoinedLobbies);
    RegisterExecCommand(*this, &ILobbies::GetReceivedInvitations);
    // The lobby scenario against this back end comes last.
    RegisterExecCommand(*this, &FLobbiesCommon::FunctionalTest);
}
} // namespace QZ::Online
