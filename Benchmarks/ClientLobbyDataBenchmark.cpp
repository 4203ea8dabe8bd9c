// Cost of applying a service snapshot to FClientLobbyData, per member, as the
// lobby grows.
//
// The snapshot reports N members with 4 attributes each (and 4 lobby
// attributes). The lobby has one local member, so that the update raises its
// events, each reaching one counting handler:
//   - Join: a new lobby data whose only member is the local one takes the
//     snapshot: N - 1 members join, the local one's attributes change;
//   - Update: a lobby that already holds the N members takes a snapshot in
//     which every attribute value differs from the last one: N member
//     attribute events.
// Each iteration builds its input (the update consumes it), so the baseline,
// measured in the same run, builds the same three input maps (snapshot, member
// records, leave reasons) and applies nothing. After the usual table the
// program prints the time per member of each and the ratio to the baseline;
// linear growth shows as flat per-member times.
#include "Online/LobbiesCommonTypes.h"

#include "BenchmarkTimes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace QZ::Online;
using FMemberRecords = TMap<FAccountIdHandle, TSharedRef<FClientLobbyMemberSnapshot>>;
using FLeaveReasons = TMap<FAccountIdHandle, ELobbyMemberLeaveReason>;

constexpr int32 NumAttributes = 4;
const FLobbyIdHandle LobbyId(EOnlineServices::Null, 1);

// Names and values made once, so that no iteration interns a name.
struct FInputUniverse
{
    explicit FInputUniverse(int32 NumMembers)
    {
        for (int32 Index = 0; Index < NumMembers; ++Index)
        {
            Accounts.push_back(FAccountIdHandle(EOnlineServices::Null, static_cast<uint32>(Index + 1)));
        }
        for (int32 Index = 0; Index < NumAttributes; ++Index)
        {
            Keys.push_back(FName(*FString::Printf(TEXT("Attribute%d"), Index)));
            for (int32 Generation = 0; Generation < 2; ++Generation)
            {
                Values[Generation].push_back(
                    FLobbyVariant(FString::Printf(TEXT("Value%d.%d"), Index, Generation)));
            }
        }
    }

    std::vector<FAccountIdHandle> Accounts;
    std::vector<FName> Keys;
    std::vector<FLobbyVariant> Values[2];
};

struct FSnapshotInput
{
    FClientLobbySnapshot Snapshot;
    FMemberRecords MemberRecords;
    FLeaveReasons LeaveReasons;
};

FLobbyAttributes MakeAttributes(const FInputUniverse& U, int32 Generation)
{
    FLobbyAttributes Attributes;
    Attributes.Reserve(NumAttributes);
    for (int32 Index = 0; Index < NumAttributes; ++Index)
    {
        Attributes.Add(U.Keys[static_cast<size_t>(Index)], U.Values[Generation][static_cast<size_t>(Index)]);
    }
    return Attributes;
}

FSnapshotInput BuildInput(const FInputUniverse& U, int32 Generation)
{
    FSnapshotInput Input;
    const int32 NumMembers = static_cast<int32>(U.Accounts.size());
    Input.Snapshot.OwnerAccountId = U.Accounts[0];
    Input.Snapshot.SchemaName = U.Keys[0];
    Input.Snapshot.MaxMembers = NumMembers;
    Input.Snapshot.JoinPolicy = ELobbyJoinPolicy::Public;
    Input.Snapshot.Attributes = MakeAttributes(U, Generation);
    Input.Snapshot.Members.Reserve(NumMembers);
    Input.MemberRecords.Reserve(NumMembers);
    for (const FAccountIdHandle AccountId : U.Accounts)
    {
        Input.Snapshot.Members.Add(AccountId);
        const TSharedRef<FClientLobbyMemberSnapshot> Record = MakeShared<FClientLobbyMemberSnapshot>();
        Record->AccountId = AccountId;
        Record->Attributes = MakeAttributes(U, Generation);
        Input.MemberRecords.Add(AccountId, Record);
    }
    return Input;
}

// One handler on every event the updates raise, counting them.
struct FEventCounter
{
    explicit FEventCounter(FLobbyEvents& Events)
    {
        const auto Count = [this](const auto&)
        {
            ++NumEvents;
        };
        Subscriptions.push_back(TOnlineEvent<void(const FLobbyJoined&)>(&Events.OnLobbyJoined).Add(Count));
        Subscriptions.push_back(TOnlineEvent<void(const FLobbyLeft&)>(&Events.OnLobbyLeft).Add(Count));
        Subscriptions.push_back(
            TOnlineEvent<void(const FLobbyMemberJoined&)>(&Events.OnLobbyMemberJoined).Add(Count));
        Subscriptions.push_back(
            TOnlineEvent<void(const FLobbyMemberLeft&)>(&Events.OnLobbyMemberLeft).Add(Count));
        Subscriptions.push_back(
            TOnlineEvent<void(const FLobbyLeaderChanged&)>(&Events.OnLobbyLeaderChanged).Add(Count));
        Subscriptions.push_back(
            TOnlineEvent<void(const FLobbySchemaChanged&)>(&Events.OnLobbySchemaChanged).Add(Count));
        Subscriptions.push_back(
            TOnlineEvent<void(const FLobbyAttributesChanged&)>(&Events.OnLobbyAttributesChanged).Add(Count));
        Subscriptions.push_back(
            TOnlineEvent<void(const FLobbyMemberAttributesChanged&)>(&Events.OnLobbyMemberAttributesChanged)
                .Add(Count));
    }

    int64 NumEvents = 0;
    std::vector<FOnlineEventSubscription> Subscriptions;
};

void JoinLocalMember(FClientLobbyData& LobbyData, FAccountIdHandle AccountId, FLobbyEvents& Events)
{
    FClientLobbyDataChanges Changes;
    Changes.MutatedMembers.Add(AccountId, MakeShared<FClientLobbyMemberDataChanges>());
    LobbyData.ApplyLobbyUpdateFromLocalChanges(std::move(Changes), Events);
}

FApplyLobbyUpdateResult Apply(FClientLobbyData& LobbyData, FSnapshotInput&& Input, FLobbyEvents& Events)
{
    return LobbyData.ApplyLobbyUpdateFromServiceSnapshot(
        std::move(Input.Snapshot), std::move(Input.MemberRecords), std::move(Input.LeaveReasons), &Events);
}

void BuildInputBaseline(benchmark::State& State)
{
    const FInputUniverse U(static_cast<int32>(State.range(0)));
    for (auto _ : State)
    {
        FSnapshotInput Input = BuildInput(U, 0);
        benchmark::DoNotOptimize(Input);
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void SnapshotJoin(benchmark::State& State)
{
    const FInputUniverse U(static_cast<int32>(State.range(0)));
    FLobbyEvents Events;
    FEventCounter Counter(Events);
    for (auto _ : State)
    {
        FSnapshotInput Input = BuildInput(U, 0);
        FClientLobbyData LobbyData(LobbyId);
        JoinLocalMember(LobbyData, U.Accounts[0], Events);
        FApplyLobbyUpdateResult Result = Apply(LobbyData, std::move(Input), Events);
        benchmark::DoNotOptimize(Result);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
    State.counters["events"] =
        benchmark::Counter(static_cast<double>(Counter.NumEvents), benchmark::Counter::kAvgIterations);
}

void SnapshotUpdate(benchmark::State& State)
{
    const FInputUniverse U(static_cast<int32>(State.range(0)));
    FLobbyEvents Events;
    FClientLobbyData LobbyData(LobbyId);
    JoinLocalMember(LobbyData, U.Accounts[0], Events);
    Apply(LobbyData, BuildInput(U, 0), Events);
    FEventCounter Counter(Events);
    int32 Generation = 0;
    for (auto _ : State)
    {
        Generation = 1 - Generation;
        FApplyLobbyUpdateResult Result = Apply(LobbyData, BuildInput(U, Generation), Events);
        benchmark::DoNotOptimize(Result);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
    State.counters["events"] =
        benchmark::Counter(static_cast<double>(Counter.NumEvents), benchmark::Counter::kAvgIterations);
}

// The console table, then per N: nanoseconds per member of the baseline and of
// each update, with each update's ratio to the baseline.
class FPerMemberReporter final : public FTimeKeepingReporter
{
public:
    void Finalize() override
    {
        FTimeKeepingReporter::Finalize();
        // Run names are "<benchmark>/<members>".
        std::map<long, std::map<std::string, double>> PerMember;
        for (const auto& [Name, Nanoseconds] : GetTimes())
        {
            const size_t Slash = Name.rfind('/');
            if (Slash != std::string::npos)
            {
                const long NumMembers = std::stol(Name.substr(Slash + 1));
                PerMember[NumMembers][Name.substr(0, Slash)] = Nanoseconds / static_cast<double>(NumMembers);
            }
        }
        std::printf("\n%8s %18s %16s %8s %16s %8s\n", "members", "baseline ns/member", "join ns/member",
                    "ratio", "update ns/member", "ratio");
        for (const auto& [NumMembers, Times] : PerMember)
        {
            const auto Baseline = Times.find("BuildInputBaseline");
            const auto Join = Times.find("SnapshotJoin");
            const auto Update = Times.find("SnapshotUpdate");
            if (Baseline == Times.end() || Join == Times.end() || Update == Times.end() ||
                Baseline->second <= 0.0)
            {
                continue;
            }
            std::printf("%8ld %18.1f %16.1f %7.2fx %16.1f %7.2fx\n", NumMembers, Baseline->second,
                        Join->second, Join->second / Baseline->second, Update->second,
                        Update->second / Baseline->second);
        }
        std::fflush(stdout);
    }
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    for (const auto& [Name, Function] :
         {std::pair{"BuildInputBaseline", &BuildInputBaseline}, std::pair{"SnapshotJoin", &SnapshotJoin},
          std::pair{"SnapshotUpdate", &SnapshotUpdate}})
    {
        benchmark::RegisterBenchmark(Name, Function)->RangeMultiplier(8)->Range(8, 4096);
    }
    FPerMemberReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
