/*
 * Pins down the string behaviour that other code leans on: comparison without case, typed
 * formatting, splitting, and string keys in a TMap. A last test covers what a TSharedRef holds
 * after it has been moved from.
 */
#include "Core/Core.h"

#include <gtest/gtest.h>

namespace
{
TEST(StringTest, EqualityAndHashIgnoreCase)
{
    const FString A(TEXT("LocalUserId"));
    const FString B(TEXT("localuserid"));
    EXPECT_EQ(A, B);
    // Strings that compare equal have to hash equal, or a hashed lookup could miss a key written
    // in another case.
    EXPECT_EQ(GetTypeHash(A), GetTypeHash(B));
    EXPECT_FALSE(A.Equals(B, ECase::Sensitive));
    EXPECT_NE(A, FString(TEXT("LocalUserIdX")));
}

TEST(StringTest, PrintfFormatsTypedArguments)
{
    struct FCase
    {
        FString Actual;
        const TCHAR* Expected;
    };
    // Some rows mix specifier and argument on purpose: %s takes the number 12 as text, and a %s
    // with no argument left stays in the output as written. The last row needs all 16 hex digits,
    // so it fails if the value is cut to 32 bits.
    const FCase Cases[] = {
        {FString::Printf(TEXT("%u: %s"), 3u, FString(TEXT("Name"))), TEXT("3: Name")},
        {FString::Printf(TEXT("Error %x"), uint64(42)), TEXT("Error 2a")},
        {FString::Printf(TEXT("%hhu"), uint8(255)), TEXT("255")},
        {FString::Printf(TEXT("%i,%d"), -5, int64(7)), TEXT("-5,7")},
        {FString::Printf(TEXT("%s result: %s"), TEXT("Login"), TEXT("x")), TEXT("Login result: x")},
        {FString::Printf(TEXT("100%%")), TEXT("100%")},
        {FString::Printf(TEXT("%s"), 12), TEXT("12")},
        {FString::Printf(TEXT("%s %s"), TEXT("one")), TEXT("one %s")},
        {FString::Printf(TEXT("%.2f"), 1.5), TEXT("1.50")},
        {FString::Printf(TEXT("%x"), uint64(0x100000010000000EULL)), TEXT("100000010000000e")},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Expected);
        // The comparison is case-sensitive because == would accept 2A where 2a is expected.
        EXPECT_TRUE(Case.Actual.Equals(Case.Expected, ECase::Sensitive)) << Case.Actual.ToUtf8();
    }
}

TEST(StringTest, ParseIntoArrayDropsEmptyParts)
{
    TArray<FString> Parts;
    EXPECT_EQ(FString(TEXT("a,,b")).ParseIntoArray(Parts, TEXT(","), true), 2);
    EXPECT_EQ(Parts[0], FString(TEXT("a")));
    EXPECT_EQ(Parts[1], FString(TEXT("b")));
    // Keeping empty parts counts the gap between the two commas, giving 3 instead of 2.
    EXPECT_EQ(FString(TEXT("a,,b")).ParseIntoArray(Parts, TEXT(","), false), 3);
}

TEST(StringTest, MapKeepsInsertionOrderOnReplace)
{
    TMap<FString, int32> Map;
    Map.Add(TEXT("b"), 1);
    Map.Add(TEXT("a"), 2);
    Map.Add(TEXT("B"), 3);
    TArray<int32> Values;
    for (const auto& Pair : Map)
    {
        Values.Add(Pair.Value);
    }
    // "B" equals the key "b", so the third Add replaces 1 with 3 in the first slot and adds no
    // entry.
    EXPECT_EQ(Values, (TArray<int32>{3, 2}));
}
} // namespace

namespace
{
TEST(SharedPointerTest, MovedFromSharedRefKeepsItsObject)
{
    TSharedRef<int> Source = MakeShared<int>(7);
    TSharedRef<int> Moved(std::move(Source));
    EXPECT_EQ(*Source, 7); // NOLINT(bugprone-use-after-move): a reference is never null
    TSharedRef<int> Assigned = MakeShared<int>(1);
    Assigned = std::move(Moved);
    EXPECT_EQ(*Moved, 7); // NOLINT(bugprone-use-after-move)
    // Source, Moved and Assigned all share the object holding 7, because both moves leave their
    // source with its reference.
    EXPECT_EQ(Source.GetSharedReferenceCount(), 3);
}
} // namespace
