// Walks over arrays, maps and sets whose body adds or removes elements: the
// step after the change stops the process with the one walk message, before the
// walk reads anything more; changes that leave the walk at once, and value
// replacements, are allowed.
#include "Core/Array.h"
#include "Core/Map.h"
#include "Core/String.h"
#include "Support/FatalCheckPattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace QzTest;

namespace
{
// FatalCheckPattern joins this message with one of the two expressions below, and a death case
// passes only if the process stops with that text. A change to the wording of the check must be
// made here too.
constexpr const char* WalkMessage = "container changed during a walk over it; make the change after the walk";
constexpr const char* ArrayExpression = "Array->Revision == RevisionAtStart";
// Maps and sets are both expected to stop with this expression; arrays have their own.
constexpr const char* TableExpression = "Table->Revision == RevisionAtStart";

// Heap-held texts, so that a walk reading freed storage is a sanitizer report.
FString Text(int32 Index)
{
    return FString::Printf(TEXT("an element long enough to live on the heap, number %d"), Index);
}

TArray<FString> MakeArray()
{
    TArray<FString> Array;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Array.Add(Text(Index));
    }
    return Array;
}

// Each value is the number in its key, so a walk can rebuild the key of an entry as
// Text(Pair.Value).
TMap<FString, int32> MakeMap()
{
    TMap<FString, int32> Map;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Map.Add(Text(Index), Index);
    }
    return Map;
}

TSet<FString> MakeSet()
{
    TSet<FString> Set;
    for (int32 Index = 0; Index < 4; ++Index)
    {
        Set.Add(Text(Index));
    }
    return Set;
}

TEST(ContainerChangeDuringWalkDeathTest, AddingOrRemovingDuringAWalkStopsAtTheNextStep)
{
    struct FCase
    {
        const char* Name;
        const char* Expression;
        std::function<void()> Walk;
    };
    // Each walk builds its own container and has four elements to visit, so a change in the first
    // pass is followed by another step, where the check must stop it. A walk that ran to its end
    // would fail the case.
    const FCase Cases[] = {
        {"array, elements added (the storage moves)", ArrayExpression,
         []
         {
             TArray<FString> Array = MakeArray();
             for (const FString& Element : Array)
             {
                 static_cast<void>(Element);
                 for (int32 Index = 0; Index < 64; ++Index)
                 {
                     // Growing from 4 to 68 elements moves the storage, so Element must not be
                     // read after the first Add.
                     Array.Add(Text(Index));
                 }
             }
         }},
        {"array, an element removed", ArrayExpression,
         []
         {
             TArray<FString> Array = MakeArray();
             for (FString& Element : Array)
             {
                 Element.Reset();
                 Array.RemoveAt(0);
             }
         }},
        {"array, one element popped and another added: the count stays", ArrayExpression,
         []
         {
             TArray<FString> Array = MakeArray();
             for (const FString& Element : Array)
             {
                 static_cast<void>(Element);
                 // Num is 4 again after the Add, so comparing counts would miss this change; the
                 // revision must show it.
                 Array.Pop();
                 Array.Add(Text(9));
             }
         }},
        {"array, assigned an array of the same size", ArrayExpression,
         []
         {
             TArray<FString> Array = MakeArray();
             for (const FString& Element : Array)
             {
                 static_cast<void>(Element);
                 Array = MakeArray();
             }
         }},
        {"array walked as const, changed through another path", ArrayExpression,
         []
         {
             TArray<FString> Array = MakeArray();
             const TArray<FString>& Walked = Array;
             for (const FString& Element : Walked)
             {
                 // Walked is the same array seen as const, so the const walk has to notice a
                 // change made through Array.
                 Array.Empty();
                 static_cast<void>(Element);
             }
         }},
        {"map, keys added", TableExpression,
         []
         {
             TMap<FString, int32> Map = MakeMap();
             for (TKeyValue<FString, int32>& Pair : Map)
             {
                 // The key is copied because the Add calls can move the entry that Pair refers to.
                 const FString Key = Pair.Key;
                 for (int32 Index = 0; Index < 64; ++Index)
                 {
                     Map.Add(Key + FString::Printf(TEXT(" %d"), Index), Index);
                 }
             }
         }},
        {"map, a key removed", TableExpression,
         []
         {
             TMap<FString, int32> Map = MakeMap();
             for (const TKeyValue<FString, int32>& Pair : Map)
             {
                 // In the first pass the value is 0, so this removes Text(3), an entry the walk
                 // has not reached yet.
                 Map.Remove(Text(3 - Pair.Value));
             }
         }},
        {"map, one key removed and another added", TableExpression,
         []
         {
             TMap<FString, int32> Map = MakeMap();
             for (const TKeyValue<FString, int32>& Pair : Map)
             {
                 const int32 Value = Pair.Value;
                 Map.Remove(Text(Value));
                 Map.Add(Text(Value + 100), Value);
             }
         }},
        {"map, assigned a map of the same history", TableExpression,
         []
         {
             TMap<FString, int32> Map = MakeMap();
             const TMap<FString, int32> Other = MakeMap();
             for (const TKeyValue<FString, int32>& Pair : Map)
             {
                 static_cast<void>(Pair);
                 // Other was filled by the same four Add calls, so neither its count nor its
                 // contents tell it from Map; the assignment itself has to count as a change.
                 Map = Other;
             }
         }},
        {"set, elements added", TableExpression,
         []
         {
             TSet<FString> Set = MakeSet();
             for (const FString& Element : Set)
             {
                 Set.Add(Element + TEXT(" again"));
             }
         }},
        {"set, emptied", TableExpression,
         []
         {
             TSet<FString> Set = MakeSet();
             for (const FString& Element : Set)
             {
                 static_cast<void>(Element);
                 // With no elements left, the next step must still stop the process and not pass
                 // for a normal end of the walk.
                 Set.Empty();
             }
         }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // EXPECT_DEATH runs the walk in a child process, so the stop ends only that child and the
        // loop goes on to the next case.
        EXPECT_DEATH(Case.Walk(), FatalCheckPattern(Case.Expression, WalkMessage));
    }
}

TEST(ContainerChangeDuringWalkTest, AChangeThatEndsTheWalkAtOnceIsAllowed)
{
    TArray<FString> Array = MakeArray();
    for (int32 Index = 0; const FString& Element : Array)
    {
        if (Element == Text(1))
        {
            // The break leaves before the walk takes another step, so the check never sees the
            // removal. Element must not be used after this line.
            Array.RemoveAt(Index);
            break;
        }
        ++Index;
    }
    EXPECT_EQ(Array, (TArray<FString>{Text(0), Text(2), Text(3)}));

    TMap<FString, int32> Map = MakeMap();
    for (const TKeyValue<FString, int32>& Pair : Map)
    {
        if (Pair.Value == 2)
        {
            // The key passed in belongs to the entry being removed, and Pair is not read again
            // afterwards.
            Map.Remove(Pair.Key);
            Map.Add(Text(9), 9);
            break;
        }
    }
    // The new key comes last: it does not take the place that Text(2) left.
    EXPECT_EQ(Map.GetKeys(), (TArray<FString>{Text(0), Text(1), Text(3), Text(9)}));
}

TEST(ContainerChangeDuringWalkTest, ReplacingValuesDuringAMapWalkVisitsEveryEntryOnce)
{
    TMap<FString, int32> Map = MakeMap();
    std::vector<int32> Seen;
    for (const TKeyValue<FString, int32>& Pair : Map)
    {
        // Copied first, because the Add below overwrites the value Pair refers to.
        const int32 Value = Pair.Value;
        Seen.push_back(Value);
        // The key is already present, so Add only replaces its value, which leaves the walk valid.
        Map.Add(Text(Value), Value + 10);
        Map.Add(Text(0), 100);
    }
    EXPECT_EQ(Seen, (std::vector<int32>{0, 1, 2, 3}));
    EXPECT_EQ(Map.GetKeys(), (TArray<FString>{Text(0), Text(1), Text(2), Text(3)}));
    // The first pass stores 10 and then 100 under Text(0), and later passes store 100 again;
    // Text(3) gets 3 + 10 = 13.
    EXPECT_EQ(Map.FindRef(Text(0)), 100);
    EXPECT_EQ(Map.FindRef(Text(3)), 13);
}
} // namespace
