// The invocation list of TDelegateMulticast: calling order, removal during and
// outside a broadcast, additions during a broadcast, and its handles.
#include "Core/MulticastDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// A list whose handlers are named by one letter. Each handler records its name
// and the pass it ran in ("B2": handler B in the second broadcast), then runs
// its action, if it has one.
class FRecordingList
{
public:
    using FAction = std::function<void(FRecordingList&, int32 Pass)>;

    // Adding a name again overwrites its stored handle, so the earlier handler would stay in the
    // list with no way to remove it by name; the tests use each name once per recorder.
    void Add(char Name, FAction Action = {})
    {
        // The handler captures this, so a recorder has to stay where it is while its list can
        // still broadcast.
        Handles[Name] = List.AddCallable(
            [this, Name, Action = std::move(Action)](int32 Pass)
            {
                Calls.push_back(std::string(1, Name) + std::to_string(Pass));
                if (Action)
                {
                    Action(*this, Pass);
                }
            });
    }

    // The handle stays in the map after removal, so a second call passes the list a stale handle;
    // at() throws for a name that was never added.
    bool Remove(char Name) { return List.Remove(Handles.at(Name)); }

    TDelegateMulticast<void(int32)> List;
    std::map<char, FDelegateHandle> Handles;
    std::vector<std::string> Calls;
};

// An action that runs only in the first broadcast.
FRecordingList::FAction InFirstPass(std::function<void(FRecordingList&)> Action)
{
    // Turns an action without a pass number into an FAction. It relies on the tests numbering
    // their broadcasts from 1; a first broadcast with another number would skip the action.
    return [Action = std::move(Action)](FRecordingList& Recorder, int32 Pass)
    {
        if (Pass == 1)
        {
            Action(Recorder);
        }
    };
}

TEST(MulticastDelegateTest, InvocationListRules)
{
    // Arrange fills the list before the first broadcast. ExpectedCalls joins the calls of all
    // passes, and ExpectedEntries is read after the last one and would count entries that are
    // still empty.
    struct FCase
    {
        const char* Name;
        std::function<void(FRecordingList&)> Arrange;
        int32 Passes;
        std::vector<std::string> ExpectedCalls;
        int32 ExpectedEntries;
    };
    const FCase Cases[] = {
        {"handlers run from the last added down",
         [](FRecordingList& R)
         {
             R.Add('A');
             R.Add('B');
             R.Add('C');
         },
         2,
         {"C1", "B1", "A1", "C2", "B2", "A2"},
         3},
        {"a handler removed before it is reached does not run; its entry leaves afterwards",
         [](FRecordingList& R)
         {
             R.Add('A');
             R.Add('B');
             R.Add('C', InFirstPass(
                            [](FRecordingList& Self)
                            {
                                // Entries are [A, B, C] and C, at index 2, runs first, so A at
                                // index 0 is still ahead of the loop. After the pass the list is
                                // [C, B], which read from the end gives B2, then C2.
                                EXPECT_TRUE(Self.Remove('A'));
                                // Emptied in place while the broadcast runs.
                                EXPECT_EQ(Self.List.NumEntries(), 3);
                            }));
         },
         // A's empty entry was swap-removed: C moved into its place.
         2,
         {"C1", "B1", "B2", "C2"},
         2},
        {"a handler removed after it ran is gone from the next broadcast",
         [](FRecordingList& R)
         {
             // A runs last, when the loop has already passed C at index 2. C's entry is dropped
             // when the second pass reaches it, so a count of 2 needs both passes.
             R.Add('A', InFirstPass([](FRecordingList& Self) { EXPECT_TRUE(Self.Remove('C')); }));
             R.Add('B');
             R.Add('C');
         },
         2,
         {"C1", "B1", "A1", "B2", "A2"},
         2},
        {"a handler that removes itself runs no more",
         [](FRecordingList& R)
         {
             R.Add('A');
             R.Add('B', [](FRecordingList& Self, int32) { EXPECT_TRUE(Self.Remove('B')); });
         },
         2,
         {"B1", "A1", "A2"},
         1},
        {"a handler added during a broadcast runs first in the next one",
         [](FRecordingList& R)
         {
             R.Add('A');
             // D lands at index 2 while the loop is at index 1 and moving down, so the first pass
             // does not meet it. Without InFirstPass the second pass would add another D.
             R.Add('B', InFirstPass([](FRecordingList& Self) { Self.Add('D'); }));
         },
         2,
         {"B1", "A1", "D2", "B2", "A2"},
         3},
        {"removing the middle handler outside a broadcast",
         [](FRecordingList& R)
         {
             R.Add('A');
             R.Add('B');
             R.Add('C');
             EXPECT_TRUE(R.Remove('B'));
         },
         1,
         {"C1", "A1"},
         2},
        {"removing the first handler moves the last into its place",
         [](FRecordingList& R)
         {
             R.Add('A');
             R.Add('B');
             R.Add('C');
             // Here the way the gap is closed shows: moving C into A's place gives [C, B] and the
             // calls B1, C1, while shifting the entries down would give [B, C] and C1, B1.
             EXPECT_TRUE(R.Remove('A'));
         },
         1,
         {"B1", "C1"},
         2},
        {"no handlers", [](FRecordingList&) {}, 1, {}, 0},
        {"unknown, zero and already removed handles remove nothing",
         [](FRecordingList& R)
         {
             R.Add('A');
             R.Add('B');
             R.Add('C');
             TDelegateMulticast<void(int32)> Other;
             // Other's first handle must not match A, the first handler of R.List, which it would
             // if each list counted its ids from the same start.
             const FDelegateHandle Foreign = Other.AddCallable([](int32) {});
             EXPECT_FALSE(R.List.Remove(Foreign));
             EXPECT_FALSE(R.List.Remove(FDelegateHandle()));
             const FDelegateHandle Extra = R.List.AddCallable([](int32) {});
             EXPECT_TRUE(R.List.Remove(Extra));
             EXPECT_FALSE(R.List.Remove(Extra));
         },
         1,
         {"C1", "B1", "A1"},
         3},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FRecordingList Recorder;
        Case.Arrange(Recorder);
        for (int32 Pass = 1; Pass <= Case.Passes; ++Pass)
        {
            Recorder.List.Broadcast(Pass);
            EXPECT_FALSE(Recorder.List.IsBroadcasting());
        }
        EXPECT_EQ(Recorder.Calls, Case.ExpectedCalls);
        EXPECT_EQ(Recorder.List.NumEntries(), Case.ExpectedEntries);
        EXPECT_EQ(Recorder.List.IsBound(), Case.ExpectedEntries > 0);
    }
}

// An entry emptied behind the loop stays in its place until a broadcast reaches
// it, and that place decides the calling order until then.
TEST(MulticastDelegateTest, EntryEmptiedBehindTheLoopStaysUntilABroadcastReachesIt)
{
    FRecordingList Recorder;
    Recorder.Add('A');
    Recorder.Add('B', InFirstPass([](FRecordingList& Self) { EXPECT_TRUE(Self.Remove('C')); }));
    Recorder.Add('C');
    Recorder.Add('D');

    Recorder.List.Broadcast(1);
    EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"D1", "C1", "B1", "A1"}));
    EXPECT_EQ(Recorder.List.NumEntries(), 4) << "C ran before B removed it: its entry stays, empty";

    Recorder.Add('E');
    Recorder.Calls.clear();
    // Entries are now [A, B, empty, D, E]. E and D run, the loop then moves E from index 4 into
    // index 2 without calling it again, and B and A follow. The result [A, B, E, D] is why the
    // third pass starts with D.
    Recorder.List.Broadcast(2);
    EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"E2", "D2", "B2", "A2"}));
    // This broadcast reached the empty entry: E moved into its place.
    EXPECT_EQ(Recorder.List.NumEntries(), 4);

    Recorder.Calls.clear();
    Recorder.List.Broadcast(3);
    EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"D3", "E3", "B3", "A3"}));
}

TEST(MulticastDelegateTest, HandlesAreFreshAndNonZero)
{
    // Both lists add in turn, so ids counted per list would collide in the first round.
    TDelegateMulticast<void()> First;
    TDelegateMulticast<void()> Second;
    std::vector<uint64> Seen;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        for (TDelegateMulticast<void()>* List : {&First, &Second})
        {
            const FDelegateHandle Handle = List->AddCallable([] {});
            EXPECT_TRUE(Handle.IsValid());
            EXPECT_NE(Handle.GetID(), 0u);
            Seen.push_back(Handle.GetID());
        }
    }
    // A removed handle is not handed out again.
    const FDelegateHandle Removed = First.AddCallable([] {});
    ASSERT_TRUE(First.Remove(Removed));
    Seen.push_back(Removed.GetID());
    Seen.push_back(First.AddCallable([] {}).GetID());

    for (size_t Index = 0; Index < Seen.size(); ++Index)
    {
        for (size_t Later = Index + 1; Later < Seen.size(); ++Later)
        {
            EXPECT_NE(Seen[Index], Seen[Later]) << "handles " << Index << " and " << Later;
        }
    }
}

struct FPayload
{
    int32 Value = 0;
};

struct FListener
{
    void OnEvent(const FPayload& Payload)
    {
        // Keeps the address, not a copy: the test compares it with the caller's payload to show
        // that nothing was copied on the way.
        Seen = &Payload;
        ++Calls;
    }
    const FPayload* Seen = nullptr;
    int32 Calls = 0;
};

TEST(MulticastDelegateTest, HandlersReceiveTheCallersArgumentsByReference)
{
    TDelegateMulticast<void(const FPayload&)> List;
    FListener Listener;
    List.AddRaw(&Listener, &FListener::OnEvent);
    const FPayload* SeenByCallable = nullptr;
    List.AddCallable([&SeenByCallable](const FPayload& Payload) { SeenByCallable = &Payload; });

    const FPayload Payload{7};
    List.Broadcast(Payload);

    EXPECT_EQ(Listener.Calls, 1);
    EXPECT_EQ(Listener.Seen, &Payload);
    EXPECT_EQ(SeenByCallable, &Payload);
}

TEST(MulticastDelegateDeathTest, RawHandlerNeedsObjectAndMethod)
{
    TDelegateMulticast<void(const FPayload&)> List;
    FListener Listener;
    // EXPECT_DEATH runs the call in a child process, so List here is still empty for the second
    // check. Each call nulls one half of the pair; the casts give the null pointers their types.
    EXPECT_DEATH(List.AddRaw(static_cast<FListener*>(nullptr), &FListener::OnEvent),
                 "Fatal check failed: InUserObject != nullptr && MethodPtr != nullptr");
    EXPECT_DEATH(List.AddRaw(&Listener, static_cast<void (FListener::*)(const FPayload&)>(nullptr)),
                 "Fatal check failed: InUserObject != nullptr && MethodPtr != nullptr");
}
} // namespace
