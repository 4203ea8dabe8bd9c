/*
 * Checks in which order an event's handlers run and what adding, unbinding, moving or destroying
 * subscriptions does, also in the middle of a broadcast. Most rules are short scenarios: handlers
 * append to one text record, each broadcast closes with a bar, and the finished record is compared
 * with the expected one. Separate tests cover the checks that stop the process and the rule about
 * which thread may unbind.
 */
#include "Online/OnlineEvent.h"
#include "Support/FatalCheckPattern.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace QZ::Online;

struct FPayload
{
    int32 Value = 0;
};
using FSignature = void(const FPayload&);

// Holds one event the way components and operations hold theirs.
class FEventOwner
{
public:
    // The returned event is built from a pointer to Changed, the same storage Raise broadcasts on,
    // so handlers added through it are reached by later raises.
    TOnlineEvent<FSignature> OnChanged() { return TOnlineEvent<FSignature>(&Changed); }
    void Raise(const FPayload& Payload) { Changed->Broadcast(Payload); }
    int32 NumEntries() const { return Changed->NumEntries(); }

private:
    // Subscriptions must not keep this storage alive: the case that resets the owner expects the
    // handlers to be destroyed while their subscriptions still exist.
    TSharedRef<TOnlineEventStorage<FSignature>> Changed = MakeOnlineEventStorage<FSignature>();
};

// One scenario: an owner, named subscriptions and the record of what ran.
// Broadcast() writes "|" after each broadcast; Note() adds a fact of the case.
struct FScenario
{
    // Held by pointer so that a case can destroy the owner early. It is declared before
    // Subscriptions and so destroyed after them, which lets leftover subscriptions unbind from a
    // live event.
    TUniquePtr<FEventOwner> Owner = MakeUnique<FEventOwner>();
    // Its address matters more than its value: FListener compares it to tell a passed reference
    // from a copy.
    FPayload Payload{7};
    std::string Record;
    std::map<std::string, FOnlineEventSubscription> Subscriptions;

    // Facts are separated by single spaces with none in front, so handlers C, B, A and the bar
    // give "C B A |".
    void Note(const std::string& Fact) { Record += Record.empty() ? Fact : " " + Fact; }

    // A handler that notes its name.
    void Add(const std::string& Name)
    {
        // The handler captures this, so the scenario must stay at its address while the handler is
        // bound. Reusing a name assigns over the old subscription, which unbinds its handler.
        Subscriptions[Name] = Owner->OnChanged().Add([this, Name](const FPayload&) { Note(Name); });
    }

    void Broadcast()
    {
        Owner->Raise(Payload);
        Note("|");
    }

    void NoteEntries() { Note("entries=" + std::to_string(Owner->NumEntries())); }
};

// A subscriber that listens through a member function.
struct FListener
{
    FScenario* Scenario = nullptr;
    void OnChanged(const FPayload& Payload)
    {
        // Equal addresses show that the payload reached the member function by reference all the
        // way from Raise.
        Scenario->Note(&Payload == &Scenario->Payload ? "member:caller's-payload" : "member:copied-payload");
    }
};

struct FEventCase
{
    const char* Name;
    // A plain function pointer, so the scenario lambdas in the table cannot capture and get their
    // state through the parameter.
    void (*Run)(FScenario&);
    const char* Expected;
};

const FEventCase EventCases[] = {
    {"handlers run from the last added down",
     [](FScenario& S)
     {
         S.Add("A");
         S.Add("B");
         S.Add("C");
         S.Broadcast();
     },
     "C B A |"},
    {"an event without handlers does nothing",
     [](FScenario& S)
     {
         S.Broadcast();
         S.NoteEntries();
     },
     "| entries=0"},
    {"a handler unbinds one not yet reached",
     [](FScenario& S)
     {
         S.Add("A");
         S.Add("B");
         S.Subscriptions["C"] = S.Owner->OnChanged().Add(
             [&S](const FPayload&)
             {
                 S.Note("C");
                 // The walk goes C, B, A, so A is still ahead when C unbinds it and must be
                 // skipped in this same broadcast.
                 S.Subscriptions["A"].Unbind();
             });
         S.Broadcast();
         // A's entry stayed in place, empty, until the broadcast ended; then
         // the last entry (C) took its place.
         S.NoteEntries();
         // The entries are now C, B; walking from the last one gives B, then C.
         S.Broadcast();
     },
     "C B | entries=2 B C |"},
    {"a handler unbinds itself and then reads what it captured",
     [](FScenario& S)
     {
         S.Add("A");
         // Long enough to need heap memory, so reading it after the handler was destroyed would
         // touch freed memory instead of an intact inline buffer.
         const std::string Captured = "captured state that lives on the heap, beyond any small buffer";
         const std::vector<int32> Numbers{1, 2, 3};
         S.Subscriptions["Self"] = S.Owner->OnChanged().Add(
             [&S, Captured, Numbers](const FPayload&)
             {
                 // The event has to keep the running handler alive until it returns, because the
                 // next line still reads its captures.
                 S.Subscriptions["Self"].Unbind();
                 S.Note(Captured.substr(0, 8) + ":" + std::to_string(Numbers.back()));
             });
         S.Broadcast();
         S.Broadcast();
     },
     "captured:3 A | A |"},
    {"a handler destroys its own subscription and then reads what it captured",
     [](FScenario& S)
     {
         S.Add("A");
         const std::string Captured = "captured state that lives on the heap, beyond any small buffer";
         S.Subscriptions["Self"] = S.Owner->OnChanged().Add(
             [&S, Captured](const FPayload&)
             {
                 // Unlike the case above, the subscription object itself is destroyed while its
                 // handler runs; the captured text must still outlive the call.
                 S.Subscriptions.erase("Self");
                 S.Note(Captured.substr(0, 8));
             });
         S.Broadcast();
         S.Broadcast();
     },
     "captured A | A |"},
    {"a handler added during a broadcast runs from the next one, first",
     [](FScenario& S)
     {
         S.Add("A");
         S.Subscriptions["Adder"] = S.Owner->OnChanged().Add(
             [&S](const FPayload&)
             {
                 S.Note("Adder");
                 // Adds Late once only. Without this test the second broadcast would replace
                 // Late's subscription and change the entries again.
                 if (!S.Subscriptions.count("Late"))
                 {
                     // Late goes behind the entry where the running walk began, so the first
                     // broadcast misses it and the next one starts with it.
                     S.Add("Late");
                 }
             });
         S.Broadcast();
         S.Broadcast();
     },
     "Adder A | Late Adder A |"},
    {"unbinding twice removes one handler only",
     [](FScenario& S)
     {
         S.Add("A");
         S.Add("B");
         S.Subscriptions["A"].Unbind();
         // After the first call B has moved into A's old place, so a second removal by position
         // would wrongly take B.
         S.Subscriptions["A"].Unbind();
         S.Note(S.Subscriptions["A"].IsBound() ? "bound" : "unbound");
         S.Broadcast();
     },
     "unbound B |"},
    {"unbinding after the owner is gone does nothing",
     [](FScenario& S)
     {
         std::shared_ptr<int32> Resource = std::make_shared<int32>(1);
         // Resource is moved into the handler, so this weak pointer expires once the handler is
         // destroyed.
         const std::weak_ptr<int32> Watch = Resource;
         S.Subscriptions["A"] =
             S.Owner->OnChanged().Add([Resource = std::move(Resource)](const FPayload&) {});
         S.Add("B");
         // Both subscriptions outlive the event from here on; the later Unbind must cope with
         // storage that no longer exists.
         S.Owner.reset();
         // The owner's storage took the handlers and what they captured with it.
         S.Note(Watch.expired() ? "released" : "kept");
         S.Subscriptions["A"].Unbind();
         S.Note(S.Subscriptions["A"].IsBound() ? "bound" : "unbound");
     },
     "released unbound"},
    {"a moved-from subscription unbinds nothing, the moved-to one removes the handler",
     [](FScenario& S)
     {
         S.Add("A");
         {
             FOnlineEventSubscription MovedTo = std::move(S.Subscriptions["A"]);
             // Destroys the moved-from subscription, which must leave the handler bound: the
             // broadcast that follows still records A. The end of the block destroys MovedTo and
             // so removes it.
             S.Subscriptions.erase("A");
             S.Broadcast();
         }
         S.Broadcast();
     },
     "A | |"},
    {"move assignment unbinds the handler held before",
     [](FScenario& S)
     {
         S.Add("A");
         S.Add("B");
         // A's handler is dropped and the name "A" now controls B's handler. Erasing "B" later
         // therefore changes nothing, while unbinding "A" silences the event.
         S.Subscriptions["A"] = std::move(S.Subscriptions["B"]);
         S.Broadcast();
         S.Subscriptions.erase("B");
         S.Broadcast();
         S.Subscriptions["A"].Unbind();
         S.Broadcast();
     },
     "B | B | |"},
    {"unbinding the middle of three moves the last into its place",
     [](FScenario& S)
     {
         S.Add("A");
         S.Add("B");
         S.Add("C");
         // A, B, C becomes A, C, which runs as C, A.
         S.Subscriptions["B"].Unbind();
         S.NoteEntries();
         S.Broadcast();
     },
     "entries=2 C A |"},
    {"unbinding the first of three moves the last into its place",
     [](FScenario& S)
     {
         S.Add("A");
         S.Add("B");
         S.Add("C");
         // A, B, C becomes C, B, so the remaining handlers run as B, C: removal does not keep the
         // order of adding.
         S.Subscriptions["A"].Unbind();
         S.Broadcast();
     },
     "B C |"},
    {"a member function receives the caller's payload",
     [](FScenario& S)
     {
         static FListener Listener;
         // The listener is static and outlives the scenario, so its pointer has to be set anew
         // before the broadcast.
         Listener.Scenario = &S;
         S.Subscriptions["Member"] = S.Owner->OnChanged().Add(&Listener, &FListener::OnChanged);
         S.Broadcast();
         S.Subscriptions["Member"].Unbind();
         S.Broadcast();
     },
     "member:caller's-payload | |"},
};

TEST(OnlineEventTest, BroadcastAndSubscriptionRules)
{
    for (const FEventCase& Case : EventCases)
    {
        SCOPED_TRACE(Case.Name);
        // A fresh scenario for each row, so no handler or record carries over.
        FScenario Scenario;
        Case.Run(Scenario);
        EXPECT_EQ(Scenario.Record, Case.Expected);
    }
}

TEST(OnlineEventDeathTest, MemberHandlerNeedsObjectAndFunction)
{
    // One condition covers both arguments, so the same pattern serves a null object and a null
    // method.
    const std::string Pattern = QzTest::FatalCheckPattern("InUserObject != nullptr && MethodPtr != nullptr");
    FEventOwner Owner;
    FListener Listener;
    void (FListener::*NoMethod)(const FPayload&) = nullptr;
    FListener* NoObject = nullptr;
    EXPECT_DEATH((void)Owner.OnChanged().Add(NoObject, &FListener::OnChanged), Pattern);
    EXPECT_DEATH((void)Owner.OnChanged().Add(&Listener, NoMethod), Pattern);
}

TEST(OnlineEventThreadsDeathTest, UnbindingALiveEventOffTheGameThreadStops)
{
    // The event is built inside the death statement and still lives when the other thread unbinds,
    // which is what makes the thread check apply.
    const std::string Pattern = QzTest::FatalCheckPattern("IsInGameThread()");
    EXPECT_DEATH(
        {
            FEventOwner Owner;
            FOnlineEventSubscription Subscription = Owner.OnChanged().Add([](const FPayload&) {});
            std::thread([&Subscription] { Subscription.Unbind(); }).join();
        },
        Pattern);
}

TEST(OnlineEventThreadsTest, SubscriptionOfAGoneEventIsReleasedOnAnyThread)
{
    TUniquePtr<FEventOwner> Owner = MakeUnique<FEventOwner>();
    FOnlineEventSubscription Subscription = Owner->OnChanged().Add([](const FPayload&) {});
    // With the event gone there is no handler list left to change, so the same call that stops the
    // process above is allowed from another thread.
    Owner.reset();
    std::thread([&Subscription] { Subscription.Unbind(); }).join();
    EXPECT_FALSE(Subscription.IsBound());
}
} // namespace
