/*
 * Checks the errors that the Errors factories build and how FOnlineError prints, copies, nests and
 * compares them. A table holds the expected code, identifier, text and log line of each factory
 * under test, and the tests that loop over it call the factories through a function pointer.
 * Passing an error into a factory makes it the inner error of the new one, which is how the longer
 * chains here are built. Sharing is checked through pointer equality and reference counts, because
 * equal contents alone would not show it. The last test copies and wraps one error on several
 * threads and expects the counts to return to where they began.
 */
#include "Online/OnlineErrorDefinitions.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace QZ::Online;

using FFactory = FOnlineError (*)(TOptional<FOnlineError>);

// Returns a std::string so that comparing with a literal compares characters; two plain char
// pointers would be compared by address.
std::string Utf8(const FString& Text)
{
    return Text.ToUtf8();
}

struct FFactoryCase
{
    const char* Name;
    // A function pointer carries no default arguments, so calls through the table have to pass {}
    // where a direct call such as Errors::Canceled() can leave the argument out.
    FFactory Factory;
    uint64 Code;
    const char* ErrorId;
    // Key of the display text inside the namespace "OnlineErrors". It is separate from ErrorId and
    // may be spelled differently, as in "Canceled" against "cancelled".
    const char* Key;
    const char* Text;
    const char* LogString;
};

// LogString spells the code out as a literal, so a changed constant fails here even though the
// Code column would follow it. The upper 32 bits are the same in each row and the lower 32 bits
// tell the errors apart: Canceled is 0x10000001 followed by 0x00000010.
const FFactoryCase FactoryCases[] = {
    {"RequestFailure", &Errors::RequestFailure, Errors::ErrorCode::RequestFailure, "request_failure",
     "RequestFailure", "Failed to send request", "Error [0x1000000100000002]: request_failure"},
    {"InvalidUser", &Errors::InvalidUser, Errors::ErrorCode::InvalidUser, "invalid_user", "InvalidUser",
     "No valid user", "Error [0x1000000100000004]: invalid_user"},
    {"NotImplemented", &Errors::NotImplemented, Errors::ErrorCode::NotImplemented, "not_implemented",
     "NotImplemented", "Not implemented", "Error [0x100000010000000E]: not_implemented"},
    {"MissingInterface", &Errors::MissingInterface, Errors::ErrorCode::MissingInterface, "missing_interface",
     "MissingInterface", "Interface not found", "Error [0x100000010000000F]: missing_interface"},
    {"Canceled", &Errors::Canceled, Errors::ErrorCode::Canceled, "cancelled", "Canceled",
     "Operation was cancelled", "Error [0x1000000100000010]: cancelled"},
    {"Unknown", &Errors::Unknown, Errors::ErrorCode::Unknown, "unknown", "Unknown", "Unknown Error",
     "Error [0x1000000100000011]: unknown"},
};

TEST(OnlineErrorTest, FactoriesBuildTheirFixedCodeIdentifierAndText)
{
    for (const FFactoryCase& Case : FactoryCases)
    {
        SCOPED_TRACE(Case.Name);
        // The empty braces make an unset optional, which is why no inner error is expected below.
        const FOnlineError Error = Case.Factory({});

        EXPECT_EQ(Error.GetErrorCode(), Case.Code);
        // Shifting out the low half leaves the shared part: 0x1000000100000010 >> 32 is
        // 0x10000001.
        EXPECT_EQ(Error.GetErrorCode() >> 32, 0x10000001u);
        ASSERT_TRUE(Error.GetDetails().IsValid());
        EXPECT_FALSE(Error.GetInner().IsValid());
        EXPECT_EQ(Utf8(Error.GetErrorId()), Case.ErrorId);

        const FText Text = Error.GetText();
        EXPECT_EQ(Utf8(Text.ToString()), Case.Text);
        EXPECT_EQ(Utf8(Text.GetNamespace()), "OnlineErrors");
        EXPECT_EQ(Utf8(Text.GetKey()), Case.Key);

        // With the prefix, the code is printed as sixteen upper-case hex digits before the
        // identifier; without it, the identifier stands alone.
        EXPECT_EQ(Utf8(Error.ToLogString(true)), Case.LogString);
        EXPECT_EQ(Utf8(Error.ToLogString(false)), Case.ErrorId);
    }
}

// The codes of the chain are joined by dashes, but the identifier comes from the outermost error
// only.
TEST(OnlineErrorTest, LogFormListsTheWholeChainOutermostFirst)
{
    struct FCase
    {
        const char* Name;
        FOnlineError Error;
        const char* WithPrefix;
        const char* WithoutPrefix;
    };
    // An inner error without details still contributes its code.
    const FOnlineError Bare(42, nullptr);
    // The innermost call in each expression is the innermost error, so its code is printed last.
    // Bare's code 42 is 0x2A and is padded to sixteen digits like the others.
    const FCase Cases[] = {
        {"two levels", Errors::Canceled(Errors::RequestFailure()),
         "Error [0x1000000100000010-0x1000000100000002]: cancelled", "cancelled"},
        {"three levels", Errors::Unknown(Errors::Canceled(Errors::RequestFailure())),
         "Error [0x1000000100000011-0x1000000100000010-0x1000000100000002]: unknown", "unknown"},
        {"inner without details", Errors::NotImplemented(Bare),
         "Error [0x100000010000000E-0x000000000000002A]: not_implemented", "not_implemented"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Utf8(Case.Error.ToLogString(true)), Case.WithPrefix);
        EXPECT_EQ(Utf8(Case.Error.ToLogString(false)), Case.WithoutPrefix);
    }
}

// With no details to name the error, code 0 prints "Success" and other codes print as lower-case
// hex without padding, so 42 becomes "Error 2a". The prefix flag makes no difference and the
// identifier is empty.
TEST(OnlineErrorTest, ErrorsWithoutDetailsPrintSuccessOrTheirCode)
{
    struct FCase
    {
        uint64 Code;
        TSharedPtr<const FOnlineError> Inner;
        const char* Expected;
    };
    const FCase Cases[] = {
        {0, nullptr, "Success"},
        {42, nullptr, "Error 2a"},
        {Errors::ErrorCode::NotImplemented, nullptr, "Error 100000010000000e"},
        // Without details the chain is not printed.
        {0, MakeShared<FOnlineError>(Errors::Canceled()), "Success"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Expected);
        const FOnlineError Error(Case.Code, nullptr, Case.Inner);
        EXPECT_EQ(Utf8(Error.ToLogString(true)), Case.Expected);
        EXPECT_EQ(Utf8(Error.ToLogString(false)), Case.Expected);
        EXPECT_EQ(Utf8(Error.GetErrorId()), "");
    }
}

TEST(OnlineErrorTest, EachCallMakesNewDetailsAndCopiesShareThem)
{
    const FOnlineError First = Errors::NotImplemented();
    const FOnlineError Second = Errors::NotImplemented();
    EXPECT_NE(First.GetDetails(), Second.GetDetails());

    const FOnlineError Copy = First;
    EXPECT_EQ(Copy.GetDetails(), First.GetDetails());
    // The two owners are First and Copy. The exact count also relies on GetDetails not handing out
    // a new owning pointer, which would be counted as a third.
    EXPECT_EQ(First.GetDetails().GetSharedReferenceCount(), 2);

    // The wrapped copy shares the inner error's details and its own chain.
    const FOnlineError Middle = Errors::Canceled(Errors::RequestFailure());
    // The inner error is a separate FOnlineError object made from Middle, so the checks compare
    // the pointers inside it and not the address of Middle itself.
    const FOnlineError Outer = Errors::Unknown(Middle);
    ASSERT_TRUE(Outer.GetInner().IsValid());
    EXPECT_EQ(Outer.GetInner()->GetDetails(), Middle.GetDetails());
    EXPECT_EQ(Outer.GetInner()->GetInner(), Middle.GetInner());
    EXPECT_NE(Outer.GetDetails(), Middle.GetDetails());
}

TEST(OnlineErrorTest, ErrorsOfOneKindShareTheirTextButNotTheirDetails)
{
    for (const FFactoryCase& Case : FactoryCases)
    {
        SCOPED_TRACE(Case.Name);
        const FOnlineError First = Case.Factory({});
        // First goes in as the inner error to show that wrapping does not change which text is
        // used.
        const FOnlineError Second = Case.Factory(First);
        EXPECT_NE(First.GetDetails(), Second.GetDetails());
        // The display text, its namespace and its key are one text, made once.
        const FText FirstText = First.GetText();
        // Both texts are kept in locals so that they live while the addresses of their strings are
        // compared.
        const FText SecondText = Second.GetText();
        // Comparing addresses is stricter than comparing contents: two separately made texts with
        // the same words would fail.
        EXPECT_EQ(&FirstText.ToString(), &SecondText.ToString());
        EXPECT_EQ(&FirstText.GetKey(), &SecondText.GetKey());
        EXPECT_EQ(Utf8(SecondText.ToString()), Case.Text);
    }
}

// GetErrorId takes an error but must answer with the identifier of the details themselves. The
// arguments cover the same error, another kind, one without details and a chain.
TEST(OnlineErrorTest, DetailsIgnoreTheErrorTheyAreGiven)
{
    const FOnlineError Error = Errors::Canceled();
    const FOnlineError Others[] = {Error, Errors::NotImplemented(), FOnlineError(0, nullptr),
                                   Errors::Unknown(Errors::RequestFailure())};
    for (const FOnlineError& Other : Others)
    {
        SCOPED_TRACE(Utf8(Other.ToLogString(true)));
        EXPECT_EQ(Utf8(Error.GetDetails()->GetErrorId(Other)), "cancelled");
    }
}

TEST(OnlineErrorTest, CopiedDetailsOutliveTheirOriginal)
{
    const FOnlineError Factory = Errors::MissingInterface();
    // The downcast is valid only while the factories store an FOnlineErrorDetails. The reference
    // points into Factory, which must therefore stay alive until the copy is made.
    const auto& FactoryDetails = static_cast<const FOnlineErrorDetails&>(*Factory.GetDetails());
    auto Own = MakeUnique<FOnlineErrorDetails>(FString(TEXT("backend_error")),
                                               FText::FromString(TEXT("Something of the back end's own")));
    const FOnlineErrorDetails OwnCopy(*Own);
    const FOnlineErrorDetails FactoryCopy(FactoryDetails);
    // The original goes away before the copies are read, so a copy that merely pointed at its
    // strings would be left dangling.
    Own.reset();
    EXPECT_EQ(Utf8(OwnCopy.GetErrorId(Factory)), "backend_error");
    EXPECT_EQ(Utf8(OwnCopy.GetText().ToString()), "Something of the back end's own");
    EXPECT_EQ(Utf8(FactoryCopy.GetErrorId(Factory)), "missing_interface");
    EXPECT_EQ(Utf8(FactoryCopy.GetText().ToString()), "Interface not found");
}

TEST(OnlineErrorTest, ErrorsOfOneFactoryCompareEqual)
{
    for (const FFactoryCase& Case : FactoryCases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_TRUE(Case.Factory({}) == Case.Factory({}));
        // Equality ignores the inner error, and since each call makes new details it cannot depend
        // on their address either.
        EXPECT_TRUE(Case.Factory({}) == Case.Factory(Errors::Unknown()));
        for (const FFactoryCase& OtherCase : FactoryCases)
        {
            // Rows are told apart by address, so each factory is compared with all the others but
            // not with itself.
            if (&OtherCase != &Case)
            {
                EXPECT_FALSE(Case.Factory({}) == OtherCase.Factory({})) << OtherCase.Name;
            }
        }
    }
}

TEST(OnlineErrorThreadsTest, CopiesAreReleasedOnAnyThread)
{
    const FOnlineError Shared = Errors::Canceled(Errors::RequestFailure());
    constexpr int32 NumThreads = 4;
    std::vector<std::thread> Threads;
    for (int32 Thread = 0; Thread < NumThreads; ++Thread)
    {
        Threads.emplace_back(
            [&Shared]()
            {
                for (int32 Round = 0; Round < 1000; ++Round)
                {
                    // Each round takes and drops references to the same details and inner error
                    // from several threads at once, which needs atomic counting.
                    const FOnlineError Copy = Shared;
                    const FOnlineError Wrapped = Errors::Unknown(Copy);
                    EXPECT_EQ(Wrapped.GetInner()->GetDetails(), Shared.GetDetails());
                }
            });
    }
    for (std::thread& Thread : Threads)
    {
        // Joining comes before the counts are read. It also keeps Shared, captured by reference,
        // alive for the threads, and a std::thread destroyed while still joinable would end the
        // program.
        Thread.join();
    }
    // Only Shared itself is left as an owner. A lost increment or decrement in the loops would
    // show up as a different number.
    EXPECT_EQ(Shared.GetDetails().GetSharedReferenceCount(), 1);
    EXPECT_EQ(Shared.GetInner().GetSharedReferenceCount(), 1);
}
} // namespace
