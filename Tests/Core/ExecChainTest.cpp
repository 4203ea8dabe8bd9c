/*
 * Offers console lines through FSelfRegisteringExec::StaticExec and compares who received them,
 * and in what order. Objects join the chain when constructed and leave it when destroyed, so the
 * scopes and resets in the tests decide who is on it. Each one writes to a shared journal before
 * it answers, and the walk ends at the first that answers true. StaticExec is handed no chain, so
 * an object that outlived its test would receive the lines of the next.
 */
#include "Core/Exec.h"
#include "Core/OutputDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Records each line it is offered in a shared journal, runs an optional action,
// then answers as configured.
class FRecordingExec final : public FSelfRegisteringExec
{
public:
    FRecordingExec(std::wstring InName, bool bInHandles, std::vector<std::wstring>& InJournal)
        : Name(std::move(InName)), bHandles(bInHandles), Journal(InJournal)
    {
    }

    bool Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar) override
    {
        Journal.push_back(Name + L":" + Cmd);
        LastWorld = World;
        Ar.Log(*FString(Name));
        if (Action)
        {
            // The action may destroy this object; take it out first.
            std::function<void()> Run = std::move(Action);
            Run();
        }
        return bHandles;
    }

    std::wstring Name;
    bool bHandles;
    // A reference, so the journal must outlive the object; the tests declare it first for that
    // reason.
    std::vector<std::wstring>& Journal;
    std::function<void()> Action;
    UWorld* LastWorld = nullptr;
};

class FReplies final : public FOutputDevice
{
public:
    void Serialize(const TCHAR* Text, ELogLevel, const FName&) override { Lines.push_back(Text); }
    std::vector<std::wstring> Lines;
};

TEST(ExecChainTest, OffersLineInRegistrationOrderUntilOneHandlesIt)
{
    std::vector<std::wstring> Journal;
    FReplies Replies;
    FRecordingExec A(L"A", false, Journal);
    FRecordingExec B(L"B", true, Journal);
    FRecordingExec C(L"C", false, Journal);

    // A made-up address, which the tests compare but do not dereference.
    UWorld* const World = reinterpret_cast<UWorld*>(0x1234);
    EXPECT_TRUE(FSelfRegisteringExec::StaticExec(World, TEXT("Line one"), Replies));
    EXPECT_EQ(Journal, (std::vector<std::wstring>{L"A:Line one", L"B:Line one"}));
    EXPECT_EQ(Replies.Lines, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(B.LastWorld, World);

    // With B declining, the same chain now passes the line on to C and the result turns false.
    B.bHandles = false;
    Journal.clear();
    EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, TEXT("Line two"), Replies));
    EXPECT_EQ(Journal, (std::vector<std::wstring>{L"A:Line two", L"B:Line two", L"C:Line two"}));

    Journal.clear();
    // A null line is refused before it reaches an object, whose Exec would append it to a string.
    EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, nullptr, Replies));
    EXPECT_TRUE(Journal.empty());
}

TEST(ExecChainTest, DestroyedObjectLeavesTheChain)
{
    std::vector<std::wstring> Journal;
    FOutputDeviceNull Null;
    FRecordingExec A(L"A", false, Journal);
    {
        // Answers true, so if it stayed on the chain it would end the walk before Later and turn
        // the result true.
        FRecordingExec Gone(L"Gone", true, Journal);
    }
    auto Later = std::make_unique<FRecordingExec>(L"Later", false, Journal);
    EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, TEXT("x"), Null));
    EXPECT_EQ(Journal, (std::vector<std::wstring>{L"A:x", L"Later:x"}));

    Later.reset();
    Journal.clear();
    EXPECT_FALSE(FSelfRegisteringExec::StaticExec(nullptr, TEXT("y"), Null));
    EXPECT_EQ(Journal, (std::vector<std::wstring>{L"A:y"}));
}
} // namespace
