/*
 * Checks a result that holds either an ok value or an error, never both. The first test builds
 * results by copy, move and assignment and compares what the accessors report. The second follows
 * a shared pointer's use count to see when the held value is released. The last reads the wrong
 * alternative in a child process and expects the fatal message.
 */
#include "Online/OnlineResult.h"
#include "Online/OnlineErrorDefinitions.h"
#include "Support/FatalCheckPattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace
{
using namespace QZ::Online;

// The least an operation needs here: the result type is built from its nested Result record.
struct FTestOp
{
    struct Params
    {
    };
    struct Result
    {
        FString Value;
        // Its use count shows how many results hold the value at a given moment.
        std::shared_ptr<int32> Resource;
    };
};

using FTestResult = TOnlineResult<FTestOp>;

// Passes a temporary, so the result is built by moving the value in.
FTestResult MakeOk(const TCHAR* Value)
{
    return FTestResult(FTestOp::Result{FString(Value), nullptr});
}

TEST(OnlineResultTest, HoldsExactlyOneAlternative)
{
    // This and Error are const, so the rows that use them have to take the copying constructors.
    const FTestOp::Result OkValue{FString(TEXT("copied")), nullptr};
    const FOnlineError Error = Errors::NotImplemented();
    struct FCase
    {
        const char* Name;
        std::function<FTestResult()> Make;
        const char* OkText; // null when the case holds the error
        uint64 ErrorCode;
    };
    const FCase Cases[] = {
        {"ok by copy", [&] { return FTestResult(OkValue); }, "copied", 0},
        {"ok by move", [] { return MakeOk(TEXT("moved")); }, "moved", 0},
        {"error by copy", [&] { return FTestResult(Error); }, nullptr, Errors::ErrorCode::NotImplemented},
        {"error by move", [] { return FTestResult(Errors::Canceled()); }, nullptr,
         Errors::ErrorCode::Canceled},
        {"ok moved as a whole",
         []
         {
             FTestResult Source = MakeOk(TEXT("whole"));
             FTestResult Moved(std::move(Source));
             return Moved;
         },
         "whole", 0},
        {"error assigned over ok",
         [&]
         {
             FTestResult Result = MakeOk(TEXT("replaced"));
             // The assignment has to destroy the held ok value and switch to the error
             // alternative.
             Result = FTestResult(Error);
             return Result;
         },
         nullptr, Errors::ErrorCode::NotImplemented},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FTestResult Result = Case.Make();
        // A const view of the same object, to reach the const overloads of the accessors.
        const FTestResult& Const = Result;
        const bool bOk = Case.OkText != nullptr;

        EXPECT_EQ(Result.IsOk(), bOk);
        EXPECT_EQ(Result.IsError(), !bOk);
        EXPECT_EQ(Result.TryGetOkValue() != nullptr, bOk);
        EXPECT_EQ(Const.TryGetOkValue() != nullptr, bOk);
        EXPECT_EQ(Result.TryGetErrorValue() != nullptr, !bOk);
        EXPECT_EQ(Const.TryGetErrorValue() != nullptr, !bOk);
        // The getters may be called only for the held alternative, since the other one stops the
        // process.
        if (bOk)
        {
            EXPECT_EQ(Const.GetOkValue().Value.ToUtf8(), Case.OkText);
            // Equal addresses show that both accessors refer to the one held value and not to a
            // copy.
            EXPECT_EQ(&Result.GetOkValue(), Result.TryGetOkValue());
        }
        else
        {
            EXPECT_EQ(Const.GetErrorValue().GetErrorCode(), Case.ErrorCode);
            EXPECT_EQ(&Result.GetErrorValue(), Result.TryGetErrorValue());
        }
    }
}

TEST(OnlineResultTest, ReleasesTheHeldValueExactlyWhenReplacedOrDestroyed)
{
    const std::shared_ptr<int32> Resource = std::make_shared<int32>(7);
    {
        FTestResult Result(FTestOp::Result{FString(TEXT("held")), Resource});
        FTestResult Copy = Result;
        // The three owners are the local Resource, Result and Copy.
        EXPECT_EQ(Resource.use_count(), 3);
        // Replacing the ok value by an error must release its reference at once, which takes the
        // count from 3 to 2.
        Result = FTestResult(Errors::Unknown());
        EXPECT_EQ(Resource.use_count(), 2);
        // Through the base, as holders of the result type may destroy it.
        std::unique_ptr<TResult<FTestOp::Result, FOnlineError>> Base =
            std::make_unique<FTestResult>(std::move(Copy));
        // Moving Copy handed its reference on, so the count is still 2: the local Resource and
        // Base.
        EXPECT_EQ(Base->GetOkValue().Resource, Resource);
        // Destroys the derived result through a base pointer, so the base needs a virtual
        // destructor.
        Base.reset();
        EXPECT_EQ(Resource.use_count(), 1);
    }
    // The block's end destroyed Result and the moved-from Copy; neither holds a reference any
    // more, so the count must not drop again.
    EXPECT_EQ(Resource.use_count(), 1);
}

TEST(OnlineResultDeathTest, ReadingTheOtherAlternativeStopsTheProcess)
{
    // The pattern takes in the failed condition and the message, so a stop for some other reason
    // does not pass.
    const std::string OkPattern = QzTest::FatalCheckPattern(
        "IsOk()", "It is an error to call GetOkValue() on a TResult that does not hold an ok value. "
                  "Please either check IsOk() or use TryGetOkValue");
    const std::string ErrorPattern = QzTest::FatalCheckPattern(
        "IsError()", "It is an error to call GetErrorValue() on a TResult that does not hold an error value. "
                     "Please either check IsError() or use TryGetErrorValue");
    struct FCase
    {
        const char* Name;
        std::function<void()> Read;
        // Refers to one of the two strings above, which outlive the table.
        const std::string& Pattern;
    };
    const FCase Cases[] = {
        {"GetOkValue on an error",
         []
         {
             // Built inside the lambda, so both building and reading happen in the child process.
             FTestResult Result(Errors::NotImplemented());
             Result.GetOkValue();
         },
         OkPattern},
        {"const GetOkValue on an error",
         []
         {
             const FTestResult Result(Errors::NotImplemented());
             Result.GetOkValue();
         },
         OkPattern},
        {"GetErrorValue on an ok value",
         []
         {
             FTestResult Result = MakeOk(TEXT("ok"));
             Result.GetErrorValue();
         },
         ErrorPattern},
        {"const GetErrorValue on an ok value",
         []
         {
             const FTestResult Result = MakeOk(TEXT("ok"));
             Result.GetErrorValue();
         },
         ErrorPattern},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The child dies and this process goes on, so one run covers all the rows.
        EXPECT_DEATH(Case.Read(), Case.Pattern);
    }
}
} // namespace
