// The scenario's waiting helpers: joining futures, sleeping on the core ticker
// and waiting for an invitation. Time moves only through RunCoreFrame.
#include "Core/Frame.h"
#include "Core/Future.h"
#include "Online/LobbiesFunctionalTest.h"
#include "Online/OnlineErrorDefinitions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using namespace QZ::Online;
using namespace QZ::Online::LobbiesFunctionalTest;

// Drives the helpers by hand: promises are fulfilled, invitations raised and frames run one step
// at a time, with the future inspected between the steps. The futures of the sleeping and
// invitation helpers become ready only inside a core frame, so those tests check that nothing is
// ready before the frame and look at the result after it. Joining needs no frame and follows the
// promises directly, and with no input there is nothing to wait for.
TEST(LobbyScenarioJoinFuturesTest, AnEmptyArrayIsReadyAtOnce)
{
    TAsyncFuture<TArray<int32>> Joined = JoinFutures(TArray<TAsyncFuture<int32>>());
    ASSERT_TRUE(Joined.IsReady());
    EXPECT_TRUE(Joined.Get().IsEmpty());
}

TEST(LobbyScenarioJoinFuturesTest, CollectsEveryValueInCompletionOrder)
{
    TAsyncPromise<int32> Promises[2];
    TArray<TAsyncFuture<int32>> Futures;
    // The array holds a pending future, a ready one and another pending one, so its order differs
    // from the order in which the values arrive.
    Futures.Add(Promises[0].TakeFuture());
    Futures.Add(MakeFulfilledFuture(7));
    Futures.Add(Promises[1].TakeFuture());
    TAsyncFuture<TArray<int32>> Joined = JoinFutures(std::move(Futures));

    Promises[1].Fulfil(2);
    EXPECT_FALSE(Joined.IsReady());
    Promises[0].Fulfil(0);
    ASSERT_TRUE(Joined.IsReady());
    // 7 was ready when joining began, 2 came next and 0 last. Array order would have given 0, 7,
    // 2.
    EXPECT_EQ(Joined.Get(), (TArray<int32>{7, 2, 0}));
}

TEST(LobbyScenarioSleepTest, ZeroSecondsEndAtTheNextTickNeverAtOnce)
{
    TAsyncFuture<void> Slept = AwaitSleepFor(0.0);
    EXPECT_FALSE(Slept.IsReady());
    // A frame of zero length still ticks, and that tick is what ends the sleep.
    RunCoreFrame(0.0f);
    EXPECT_TRUE(Slept.IsReady());
}

TEST(LobbyScenarioSleepTest, EndsOnceItsSecondsHavePassed)
{
    TAsyncFuture<void> Slept = AwaitSleepFor(2.5);
    RunCoreFrame(1.0f);
    RunCoreFrame(1.0f);
    // Two frames add up to 2.0 seconds, short of 2.5. The third brings the sum to 3.0 and ends the
    // sleep.
    EXPECT_FALSE(Slept.IsReady());
    RunCoreFrame(1.0f);
    EXPECT_TRUE(Slept.IsReady());
}

// Holds two accounts and two lobbies, so a test can vary one half of the match at a time. Each
// test gets a new fixture and so begins with no handler attached.
class LobbyScenarioInvitationTest : public testing::Test
{
protected:
    const FAccountIdHandle Invited{EOnlineServices::Null, 2};
    const FAccountIdHandle Other{EOnlineServices::Null, 3};
    const FLobbyIdHandle Lobby{EOnlineServices::Null, 10};
    const FLobbyIdHandle OtherLobby{EOnlineServices::Null, 11};
    FLobbyEvents Events;

    // Fills in only the lobby id of the record, because the await is matched on the account and
    // the lobby alone.
    void RaiseInvitation(FAccountIdHandle AccountId, FLobbyIdHandle LobbyId)
    {
        const TSharedRef<FLobby> Record = MakeShared<FLobby>();
        Record->LobbyId = LobbyId;
        Events.OnLobbyInvitationAdded->Broadcast(FLobbyInvitationAdded{AccountId, 0, Record});
    }
    // Nothing else in these tests subscribes to this event, so a bound storage means that the
    // await still has its handler attached.
    bool IsListening() const { return Events.OnLobbyInvitationAdded->IsBound(); }
};

// Invitations for another account or another lobby do not end the await; the
// matching one does, at the next tick.
TEST_F(LobbyScenarioInvitationTest, UnrelatedInvitationsAreIgnoredUntilTheMatchingOne)
{
    TAsyncFuture<FInvitationResult> Awaited = AwaitInvitation(Events, Invited, Lobby, 10.0f);
    // Right lobby but wrong account here, right account but wrong lobby in the next line: both
    // halves have to match.
    RaiseInvitation(Other, Lobby);
    RaiseInvitation(Invited, OtherLobby);
    RunCoreFrame(1.0f);
    EXPECT_FALSE(Awaited.IsReady());
    EXPECT_TRUE(IsListening());

    RaiseInvitation(Invited, Lobby);
    // The match removes the handler at once, but the future stays pending until a frame runs, even
    // one of zero length.
    EXPECT_FALSE(Awaited.IsReady());
    EXPECT_FALSE(IsListening());
    RunCoreFrame(0.0f);
    ASSERT_TRUE(Awaited.IsReady());
    ASSERT_TRUE(Awaited.Get().IsOk());
    EXPECT_EQ(Awaited.Get().GetOkValue(), Lobby);

    // The timeout was removed: passing it fulfils nothing a second time.
    RunCoreFrame(20.0f);
    EXPECT_TRUE(Awaited.Get().IsOk());
}

TEST_F(LobbyScenarioInvitationTest, AMatchingInvitationAfterTheTimeoutChangesNothing)
{
    TAsyncFuture<FInvitationResult> Awaited = AwaitInvitation(Events, Invited, Lobby, 10.0f);
    RunCoreFrame(9.5f);
    EXPECT_FALSE(Awaited.IsReady());
    // 9.5 and 0.5 add up to exactly 10, so reaching the timeout is enough and it need not be
    // exceeded.
    RunCoreFrame(0.5f);
    ASSERT_TRUE(Awaited.IsReady());
    ASSERT_TRUE(Awaited.Get().IsError());
    // A timeout is reported as a NotImplemented error without an inner error.
    EXPECT_EQ(Awaited.Get().GetErrorValue().GetErrorCode(), Errors::ErrorCode::NotImplemented);
    EXPECT_FALSE(Awaited.Get().GetErrorValue().GetInner().IsValid());
    EXPECT_FALSE(IsListening());

    RaiseInvitation(Invited, Lobby);
    RunCoreFrame(0.0f);
    // The late invitation found no handler, so the error from the timeout still stands.
    EXPECT_EQ(Awaited.Get().GetErrorValue().GetErrorCode(), Errors::ErrorCode::NotImplemented);
}
} // namespace
