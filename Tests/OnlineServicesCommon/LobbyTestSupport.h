// Helpers of the lobby data suites: member records and snapshots to feed in,
// the warnings written to LogTemp and the captured lobby events as readable,
// exactly comparable text.
#pragma once

#include "Online/LobbiesCommonTypes.h"
#include "Online/LobbyEventCapture.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace QzLobbyTest
{
using namespace QZ::Online;
using FMemberRecords = TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberSnapshot>>;
using FLeaveReasons = TMap<FAccountIdHandle, ELobbyMemberLeaveReason>;

inline TSharedRef<FClientLobbyMemberSnapshot> MakeMember(FAccountIdHandle AccountId,
                                                         FLobbyAttributes Attributes = {})
{
    const TSharedRef<FClientLobbyMemberSnapshot> Member = MakeShared<FClientLobbyMemberSnapshot>();
    Member->AccountId = AccountId;
    Member->Attributes = std::move(Attributes);
    return Member;
}

// A snapshot with MaxMembers 4 and the public join policy.
inline FClientLobbySnapshot MakeSnapshot(FAccountIdHandle Owner, const TCHAR* Schema,
                                         FLobbyAttributes Attributes, TSet<FAccountIdHandle> Members)
{
    FClientLobbySnapshot Snapshot;
    Snapshot.OwnerAccountId = Owner;
    Snapshot.SchemaName = FName(Schema);
    Snapshot.MaxMembers = 4;
    Snapshot.JoinPolicy = ELobbyJoinPolicy::Public;
    Snapshot.Attributes = std::move(Attributes);
    Snapshot.Members = std::move(Members);
    return Snapshot;
}

// The accounts in their log form, in order.
inline std::vector<std::string> LogForms(const TArray<FAccountIdHandle>& Accounts)
{
    std::vector<std::string> Forms;
    for (const FAccountIdHandle AccountId : Accounts)
    {
        Forms.push_back(ToLogString(AccountId).ToUtf8());
    }
    return Forms;
}

// The LogTemp lines, in order; a line that is not a warning is marked so.
inline std::vector<std::string> LogTempWarnings(const QzTest::FLogCapture& Log)
{
    std::vector<std::string> Lines;
    for (const QzTest::FCapturedLine& Line : Log.GetLines())
    {
        if (Line.Category.Equals(TEXT("LogTemp"), ECase::Sensitive))
        {
            Lines.push_back((Line.Verbosity == ELogLevel::Warning ? "" : "(not a warning) ") +
                            Line.Text.ToUtf8());
        }
    }
    return Lines;
}

// How many times the ensure on Expression was reported.
inline int EnsureReports(const QzTest::FLogCapture& Log, const char* Expression)
{
    const FString Prefix = FString::FromUtf8(std::string("Ensure failed: ") + Expression + " [");
    const std::vector<QzTest::FCapturedLine> Lines = Log.GetLines();
    return static_cast<int>(std::count_if(Lines.begin(), Lines.end(),
                                          [&Prefix](const QzTest::FCapturedLine& Line)
                                          { return Line.Text.StartsWith(Prefix, ECase::Sensitive); }));
}

// Every captured event in sequence order, as "<Event> <member> <detail>", with
// accounts in their log form. Also expects every payload's lobby to be Lobby,
// the lobby data's own public record, and the sequence numbers to run from 0.
inline std::vector<std::string> EventTrace(const FLobbyEventCapture& Capture, const FLobby& Lobby)
{
    std::vector<std::pair<int32, std::string>> Entries;
    const auto Add = [&](const auto& Captured, std::string Text)
    {
        EXPECT_EQ(Captured.Event.Lobby.Get(), &Lobby) << Text;
        Entries.emplace_back(Captured.EventIndex, std::move(Text));
    };
    const auto Id = [](FAccountIdHandle AccountId)
    {
        return ToLogString(AccountId).ToUtf8();
    };
    const auto Keys = [](const TSet<FName>& Changed)
    {
        std::string Text;
        for (const FName Key : Changed)
        {
            Text += (Text.empty() ? "" : ",") + Key.ToString().ToUtf8();
        }
        return Text;
    };

    for (const auto& Entry : Capture.LobbyJoined)
    {
        Add(Entry, "LobbyJoined");
    }
    for (const auto& Entry : Capture.LobbyLeft)
    {
        Add(Entry, "LobbyLeft");
    }
    for (const auto& Entry : Capture.LobbyMemberJoined)
    {
        Add(Entry, "MemberJoined " + Id(Entry.Event.Member->AccountId));
    }
    for (const auto& Entry : Capture.LobbyMemberLeft)
    {
        Add(Entry, "MemberLeft " + Id(Entry.Event.Member->AccountId) + " " +
                       LexToString(Entry.Event.Reason).ToUtf8());
    }
    for (const auto& Entry : Capture.LobbyLeaderChanged)
    {
        Add(Entry, "LeaderChanged " + Id(Entry.Event.Leader->AccountId));
    }
    for (const auto& Entry : Capture.LobbySchemaChanged)
    {
        Add(Entry, "SchemaChanged");
    }
    for (const auto& Entry : Capture.LobbyAttributesChanged)
    {
        Add(Entry, "AttributesChanged " + Keys(Entry.Event.ChangedAttributes));
    }
    for (const auto& Entry : Capture.LobbyMemberAttributesChanged)
    {
        Add(Entry, "MemberAttributesChanged " + Id(Entry.Event.Member->AccountId) + " " +
                       Keys(Entry.Event.ChangedAttributes));
    }

    std::sort(Entries.begin(), Entries.end());
    std::vector<std::string> Trace;
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        EXPECT_EQ(Entries[Index].first, static_cast<int32>(Index)) << Entries[Index].second;
        Trace.push_back(std::move(Entries[Index].second));
    }
    EXPECT_EQ(Capture.NumEventsCaptured, static_cast<int32>(Trace.size()));
    return Trace;
}

inline std::vector<std::string> EventTrace(const FLobbyEventCapture& Capture,
                                           const FClientLobbyData& LobbyData)
{
    return EventTrace(Capture, LobbyData.GetPublicData());
}
} // namespace QzLobbyTest
