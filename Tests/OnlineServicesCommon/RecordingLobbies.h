// A lobby back end for tests: every operation records the Params it was given
// and, for asynchronous ones, the "LocalUserId" entry of the operation it made
// with the component's GetOp, then answers "not implemented" as the defaults do.
#pragma once

#include "Core/Optional.h"
#include "Core/String.h"
#include "Online/LobbiesCommon.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/OnlineErrorDefinitions.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace QzLobbyTest
{
using namespace QZ::Online;

// Answers every overridden lobby call with NotImplemented while keeping what a test needs to check
// the call. Asynchronous overrides go through Record, which also makes an operation with GetOp and
// reads its data; the two synchronous ones go through RecordSync. Both append the Params to the
// vector of that operation's type in ParamsSeen and one FCall to Calls. Tests read Calls for the
// order across operations and ParamsOf for the arguments of one operation. No lock guards these
// containers, so calls must not overlap on several threads.
class FRecordingLobbies : public FLobbiesCommon
{
public:
    using FLobbiesCommon::FLobbiesCommon;

    // One call, in call order.
    struct FCall
    {
        // Op::Name as UTF-8, so that tests can compare it with plain narrow strings.
        std::string Operation;
        // The operation's "LocalUserId" entry; unset when it has none (and for
        // synchronous operations, which make no operation).
        TOptional<FAccountIdHandle> LocalUserIdEntry;
    };

    // Selects the vector by its type, so an Op whose Params are not listed in ParamsSeen fails to
    // compile. The vector is empty until the operation is called. The returned reference sees
    // later calls, but a reference to one element may dangle after the next call of the same
    // operation.
    template <typename Op>
    const std::vector<typename Op::Params>& ParamsOf() const
    {
        return std::get<std::vector<typename Op::Params>>(ParamsSeen);
    }

    template <typename Op>
    using THandle = TOnlineAsyncOpHandle<Op>;
    template <typename Op>
    using TResult = TOnlineResult<Op>;

    THandle<FCreateLobby> CreateLobby(FCreateLobby::Params&& P) override
    {
        return Record<FCreateLobby>(std::move(P));
    }
    THandle<FFindLobbies> FindLobbies(FFindLobbies::Params&& P) override
    {
        return Record<FFindLobbies>(std::move(P));
    }
    THandle<FRestoreLobbies> RestoreLobbies(FRestoreLobbies::Params&& P) override
    {
        return Record<FRestoreLobbies>(std::move(P));
    }
    THandle<FJoinLobby> JoinLobby(FJoinLobby::Params&& P) override
    {
        return Record<FJoinLobby>(std::move(P));
    }
    THandle<FLeaveLobby> LeaveLobby(FLeaveLobby::Params&& P) override
    {
        return Record<FLeaveLobby>(std::move(P));
    }
    THandle<FInviteLobbyMember> InviteLobbyMember(FInviteLobbyMember::Params&& P) override
    {
        return Record<FInviteLobbyMember>(std::move(P));
    }
    THandle<FDeclineLobbyInvitation> DeclineLobbyInvitation(FDeclineLobbyInvitation::Params&& P) override
    {
        return Record<FDeclineLobbyInvitation>(std::move(P));
    }
    THandle<FKickLobbyMember> KickLobbyMember(FKickLobbyMember::Params&& P) override
    {
        return Record<FKickLobbyMember>(std::move(P));
    }
    THandle<FPromoteLobbyMember> PromoteLobbyMember(FPromoteLobbyMember::Params&& P) override
    {
        return Record<FPromoteLobbyMember>(std::move(P));
    }
    THandle<FModifyLobbySchema> ModifyLobbySchema(FModifyLobbySchema::Params&& P) override
    {
        return Record<FModifyLobbySchema>(std::move(P));
    }
    THandle<FModifyLobbyJoinPolicy> ModifyLobbyJoinPolicy(FModifyLobbyJoinPolicy::Params&& P) override
    {
        return Record<FModifyLobbyJoinPolicy>(std::move(P));
    }
    THandle<FModifyLobbyAttributes> ModifyLobbyAttributes(FModifyLobbyAttributes::Params&& P) override
    {
        return Record<FModifyLobbyAttributes>(std::move(P));
    }
    THandle<FModifyLobbyMemberAttributes>
    ModifyLobbyMemberAttributes(FModifyLobbyMemberAttributes::Params&& P) override
    {
        return Record<FModifyLobbyMemberAttributes>(std::move(P));
    }
    TResult<FGetJoinedLobbies> GetJoinedLobbies(FGetJoinedLobbies::Params&& P) override
    {
        return RecordSync<FGetJoinedLobbies>(std::move(P));
    }
    TResult<FGetReceivedInvitations> GetReceivedInvitations(FGetReceivedInvitations::Params&& P) override
    {
        return RecordSync<FGetReceivedInvitations>(std::move(P));
    }

    // Positions here differ from those in ParamsOf. After CreateLobby, JoinLobby, CreateLobby,
    // this holds three entries and ParamsOf<FCreateLobby>() two, so Calls[2] belongs to element 1
    // there.
    std::vector<FCall> Calls;

private:
    template <typename Op>
    THandle<Op> Record(typename Op::Params&& InParams)
    {
        // InParams is a named reference, so push_back copies it. The copy has to come before the
        // move into GetOp, which may leave InParams empty.
        std::get<std::vector<typename Op::Params>>(ParamsSeen).push_back(InParams);
        const TSharedRef<TOnlineAsyncOp<Op>> Operation = GetOp<Op>(std::move(InParams));
        // A null Entry means that the operation has no such value; it is recorded as an unset
        // optional instead of being dereferenced.
        const FAccountIdHandle* Entry =
            Operation->Data.template Get<FAccountIdHandle>(FString(TEXT("LocalUserId")));
        Calls.push_back(FCall{FString(Op::Name).ToUtf8(),
                              Entry ? TOptional<FAccountIdHandle>(*Entry) : TOptional<FAccountIdHandle>()});
        // The error is set without queueing the operation, so the caller needs no frame to run
        // before the handle has its answer.
        Operation->SetError(Errors::NotImplemented());
        return Operation->GetHandle();
    }

    template <typename Op>
    TResult<Op> RecordSync(typename Op::Params&& InParams)
    {
        // No operation is made here, so the Params are only copied, and the empty braces below
        // leave LocalUserIdEntry unset.
        std::get<std::vector<typename Op::Params>>(ParamsSeen).push_back(InParams);
        Calls.push_back(FCall{FString(Op::Name).ToUtf8(), {}});
        return TResult<Op>(Errors::NotImplemented());
    }

    // One vector for each operation overridden above. A new override needs its Params type added
    // here, and each type must appear once, because std::get by type does not compile for a
    // missing or repeated one.
    std::tuple<std::vector<FCreateLobby::Params>, std::vector<FFindLobbies::Params>,
               std::vector<FRestoreLobbies::Params>, std::vector<FJoinLobby::Params>,
               std::vector<FLeaveLobby::Params>, std::vector<FInviteLobbyMember::Params>,
               std::vector<FDeclineLobbyInvitation::Params>, std::vector<FKickLobbyMember::Params>,
               std::vector<FPromoteLobbyMember::Params>, std::vector<FModifyLobbySchema::Params>,
               std::vector<FModifyLobbyJoinPolicy::Params>, std::vector<FModifyLobbyAttributes::Params>,
               std::vector<FModifyLobbyMemberAttributes::Params>, std::vector<FGetJoinedLobbies::Params>,
               std::vector<FGetReceivedInvitations::Params>>
        ParamsSeen;
};
} // namespace QzLobbyTest
