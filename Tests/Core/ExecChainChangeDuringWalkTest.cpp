// The console chain while a line is being handled: objects leave, join and walk
// the chain again from inside Exec.
#include "Core/Exec.h"
#include "Core/OutputDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
class FRecordingExec final : public FSelfRegisteringExec
{
public:
    FRecordingExec(std::wstring InName, std::vector<std::wstring>& InJournal)
        : Name(std::move(InName)), Journal(InJournal)
    {
    }

    bool Exec(UWorld*, const TCHAR* Cmd, FOutputDevice&) override
    {
        Journal.push_back(Name + L":" + Cmd);
        if (Action)
        {
            // The action may destroy this object; take it out first.
            std::function<void()> Run = std::move(Action);
            Run();
        }
        return false;
    }

    std::wstring Name;
    std::vector<std::wstring>& Journal;
    std::function<void()> Action;
};

class ExecChainChangeDuringWalkTest : public testing::Test
{
protected:
    bool Run(const TCHAR* Line) { return FSelfRegisteringExec::StaticExec(nullptr, Line, Null); }

    std::vector<std::wstring> Journal;
    FOutputDeviceNull Null;
};

TEST_F(ExecChainChangeDuringWalkTest, ObjectRemovedDuringWalkIsNotCalled)
{
    FRecordingExec A(L"A", Journal);
    auto B = std::make_unique<FRecordingExec>(L"B", Journal);
    FRecordingExec C(L"C", Journal);
    A.Action = [&]
    {
        B.reset();
    };

    EXPECT_FALSE(Run(TEXT("x")));
    EXPECT_EQ(Journal, (std::vector<std::wstring>{L"A:x", L"C:x"}));
}

TEST_F(ExecChainChangeDuringWalkTest, ObjectRemovingItselfDoesNotStopTheWalk)
{
    auto A = std::make_unique<FRecordingExec>(L"A", Journal);
    FRecordingExec B(L"B", Journal);
    A->Action = [&]
    {
        A.reset();
    };

    EXPECT_FALSE(Run(TEXT("x")));
    EXPECT_FALSE(Run(TEXT("y")));
    EXPECT_EQ(Journal, (std::vector<std::wstring>{L"A:x", L"B:x", L"B:y"}));
}

TEST_F(ExecChainChangeDuringWalkTest, ObjectAddedDuringWalkGetsTheNextLine)
{
    FRecordingExec A(L"A", Journal);
    std::vector<std::unique_ptr<FRecordingExec>> Added;
    // Enough joiners to make the chain's storage grow during the walk.
    A.Action = [&]
    {
        for (int32 Index = 0; Index < 64; ++Index)
        {
            Added.push_back(std::make_unique<FRecordingExec>(L"N" + std::to_wstring(Index), Journal));
        }
    };
    FRecordingExec B(L"B", Journal);

    EXPECT_FALSE(Run(TEXT("x")));
    EXPECT_EQ(Journal, (std::vector<std::wstring>{L"A:x", L"B:x"}));

    Journal.clear();
    EXPECT_FALSE(Run(TEXT("y")));
    ASSERT_EQ(Journal.size(), 66u);
    EXPECT_EQ(Journal[1], L"B:y");
    EXPECT_EQ(Journal[2], L"N0:y");
    EXPECT_EQ(Journal.back(), L"N63:y");
}

TEST_F(ExecChainChangeDuringWalkTest, NestedWalkAndRemovalInsideIt)
{
    FRecordingExec A(L"A", Journal);
    auto B = std::make_unique<FRecordingExec>(L"B", Journal);
    FRecordingExec C(L"C", Journal);
    FRecordingExec* RawB = B.get();
    // A runs an inner line; while it passes B, B is destroyed, so the outer
    // walk must skip B as well.
    A.Action = [&]
    {
        Run(TEXT("inner"));
    };
    RawB->Action = [&]
    {
        B.reset();
    };

    EXPECT_FALSE(Run(TEXT("outer")));
    EXPECT_EQ(Journal,
              (std::vector<std::wstring>{L"A:outer", L"A:inner", L"B:inner", L"C:inner", L"C:outer"}));

    Journal.clear();
    EXPECT_FALSE(Run(TEXT("after")));
    EXPECT_EQ(Journal, (std::vector<std::wstring>{L"A:after", L"C:after"}));
}
} // namespace
