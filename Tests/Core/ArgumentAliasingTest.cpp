// Members that take an input and an output of the same type, called with one
// object in both roles (or an input that lives inside the output): the result
// is the one separate objects give. The texts are long enough to live on the
// heap, so that reading one after it was freed is a sanitizer report.
#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/Optional.h"
#include "Core/Parse.h"
#include "Core/String.h"
#include "Support/FatalCheckPattern.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QzTest;

namespace
{
// A heap-held text: Word followed by a tail that no SSO buffer holds.
FString Long(const TCHAR* Word)
{
    return FString(Word) + TEXT(" and a tail long enough to live on the heap");
}

void ExpectTexts(const TArray<FString>& Actual, const TArray<FString>& Expected)
{
    ASSERT_EQ(Actual.Num(), Expected.Num());
    for (int32 Index = 0; Index < Actual.Num(); ++Index)
    {
        EXPECT_TRUE(Actual[Index].Equals(Expected[Index], ECase::Sensitive))
            << Index << ": " << Actual[Index].ToUtf8();
    }
}

TEST(ArgumentAliasingTest, StringSplitAndParseIntoArrayReadTheirInputsBeforeWriting)
{
    const FString Key = Long(TEXT("key"));
    const FString Value = Long(TEXT("value"));
    const FString Line = Key + TEXT("=") + Value;
    struct FCase
    {
        const char* Call;
        std::function<TArray<FString>()> Run;
        TArray<FString> Expected;
    };
    const FCase Cases[] = {
        {"S.Split(Delim, &S, &Rest)",
         [&]
         {
             FString Text = Line;
             FString Rest;
             EXPECT_TRUE(Text.Split(TEXT("="), &Text, &Rest));
             return TArray<FString>{Text, Rest};
         },
         {Key, Value}},
        {"S.Split(Delim, &Left, &S)",
         [&]
         {
             FString Text = Line;
             FString Left;
             EXPECT_TRUE(Text.Split(TEXT("="), &Left, &Text));
             return TArray<FString>{Left, Text};
         },
         {Key, Value}},
        {"S.Split(Delim, &Delim, &Rest)",
         [&]
         {
             const FString Text = Key + Long(TEXT("|")) + Value;
             FString Delimiter = Long(TEXT("|"));
             FString Rest;
             EXPECT_TRUE(Text.Split(Delimiter, &Delimiter, &Rest));
             return TArray<FString>{Delimiter, Rest};
         },
         {Key, Value}},
        {"S.Split(Delim, &Left, &Delim)",
         [&]
         {
             const FString Text = Key + Long(TEXT("|")) + Value;
             FString Delimiter = Long(TEXT("|"));
             FString Left;
             EXPECT_TRUE(Text.Split(Delimiter, &Left, &Delimiter));
             return TArray<FString>{Left, Delimiter};
         },
         {Key, Value}},
        {"Parts[0].ParseIntoArray(Parts, \",\")",
         [&]
         {
             TArray<FString> Parts{Key + TEXT(",") + Value, Long(TEXT("old"))};
             EXPECT_EQ(Parts[0].ParseIntoArray(Parts, TEXT(",")), 2);
             return Parts;
         },
         {Key, Value}},
        {"Text.ParseIntoArray(Parts, *Parts[1])",
         [&]
         {
             const FString Delimiter = Long(TEXT(";"));
             const FString Text = Key + Delimiter + Value;
             TArray<FString> Parts{Long(TEXT("old")), Delimiter};
             EXPECT_EQ(Text.ParseIntoArray(Parts, *Parts[1]), 2);
             return Parts;
         },
         {Key, Value}},
        {"Parts[0].ParseIntoArray(Parts, nullptr) keeps the whole text",
         [&]
         {
             TArray<FString> Parts{Line};
             EXPECT_EQ(Parts[0].ParseIntoArray(Parts, nullptr), 1);
             return Parts;
         },
         {Line}},
        {"S += S, S.Append(*S, Len)",
         [&]
         {
             FString Twice = Key;
             Twice += Twice;
             FString Appended = Key;
             Appended.Append(*Appended, Appended.Len());
             return TArray<FString>{Twice, Appended};
         },
         {Key + Key, Key + Key}},
        {"FParse::Value(*Line, Label, Line)",
         [&]
         {
             FString Text = FString(TEXT("Name=")) + Key.Left(3) + TEXT(" Other=1");
             EXPECT_TRUE(FParse::Value(*Text, TEXT("Name="), Text));
             return TArray<FString>{Text};
         },
         {FString(TEXT("key"))}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Call);
        ExpectTexts(Case.Run(), Case.Expected);
    }
}

TEST(ArgumentAliasingTest, ArrayMembersTakeTheirOwnElements)
{
    const FString X = Long(TEXT("x"));
    const FString Y = Long(TEXT("y"));
    const FString Z = Long(TEXT("z"));

    // Remove(A[0]): the removal moves elements, the one Item refers to among them.
    TArray<FString> Removed{X, Y, X, Z, X};
    EXPECT_EQ(Removed.Remove(Removed[0]), 3);
    ExpectTexts(Removed, {Y, Z});
    TArray<FString> RemovedLast{Y, X, Z, X};
    EXPECT_EQ(RemovedLast.Remove(RemovedLast[3]), 2);
    ExpectTexts(RemovedLast, {Y, Z});
    TArray<bool> Bools{true, false, true, false};
    EXPECT_EQ(Bools.Remove(Bools[1]), 2);
    EXPECT_EQ(Bools, (TArray<bool>{true, true}));

    // Add and Insert of an element while the storage moves.
    TArray<FString> Grown{X};
    for (int32 Round = 0; Round < 5; ++Round)
    {
        Grown.Add(Grown[0]);
        Grown.Insert(Grown.Last(), 0);
        EXPECT_EQ(Grown.AddUnique(Grown[1]), 0);
    }
    EXPECT_EQ(Grown.Num(), 11);
    EXPECT_EQ(Grown.Remove(X), 11);

    TArray<FString> Doubled{X, Y};
    Doubled.Append(Doubled);
    ExpectTexts(Doubled, {X, Y, X, Y});
}

TEST(ArgumentAliasingTest, MapAndOptionalMembersTakeTheirOwnContents)
{
    const FString Key = Long(TEXT("key"));
    const FString Value = Long(TEXT("value"));
    const FString Other = Long(TEXT("other"));

    // RemoveAndCopyValue(K, K): the key is used before the value lands in it.
    TMap<FString, FString> Map{{Key, Value}, {Value, Other}};
    FString Both = Key;
    EXPECT_TRUE(Map.RemoveAndCopyValue(Both, Both));
    EXPECT_TRUE(Both.Equals(Value, ECase::Sensitive));
    EXPECT_EQ(Map.GetKeys(), TArray<FString>{Value});
    EXPECT_TRUE(Map.FindChecked(Value).Equals(Other, ECase::Sensitive));

    // A key or value taken from the map itself, while the map grows.
    TMap<FString, FString> Grown{{Key, Value}};
    for (int32 Index = 0; Index < 40; ++Index)
    {
        Grown.Add(Long(*FString::Printf(TEXT("%d"), Index)), Grown.FindChecked(Key));
    }
    Grown.Add(Grown.GetKeys()[3], Grown.FindChecked(Key));
    EXPECT_EQ(Grown.Num(), 41);
    EXPECT_TRUE(Grown.FindChecked(Long(TEXT("39"))).Equals(Value, ECase::Sensitive));
    // Remove given the key the map holds: the entry, key included, goes.
    const FString& HeldKey = Grown.begin()->Key;
    EXPECT_EQ(Grown.Remove(HeldKey), 1);
    EXPECT_EQ(Grown.Num(), 40);
    EXPECT_FALSE(Grown.Contains(Key));

    // Emplace(*Opt): the new value is made before the old one goes.
    TOptional<FString> Optional(Value);
    Optional.Emplace(*Optional);
    EXPECT_TRUE(Optional->Equals(Value, ECase::Sensitive));
    Optional.Emplace(Optional->Mid(0, 5));
    EXPECT_TRUE(Optional->Equals(TEXT("value"), ECase::Sensitive));
}

TEST(ArgumentAliasingDeathTest, ATokenReadIntoTheLineItReadsStops)
{
    EXPECT_DEATH(
        {
            FString Line = Long(TEXT("first second"));
            const TCHAR* Cursor = *Line;
            FParse::Token(Cursor, Line, false);
        },
        FatalCheckPattern("Before(Str, *Arg) || Before(*Arg + Arg.Len(), Str)",
                          "FParse::Token reads a line that its own output holds"));
}
} // namespace
