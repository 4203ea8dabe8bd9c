// The operation data store: keys by (type, name) with names ignoring case,
// replacement and release of held values, the "LocalUserId" entry that
// creation stores for the records whose Params carry one, and the fatal check
// of GetRequiredOpData.
#include "Online/OnlineAsyncOpData.h"

#include "Core/Map.h"
#include "Online/Auth.h"
#include "Online/ExternalUI.h"
#include "Online/Friends.h"
#include "Online/Lobbies.h"
#include "Online/LobbiesFunctionalTestRecords.h"
#include "Online/OnlineAsyncOp.h"
#include "Online/Presence.h"
#include "Online/Privileges.h"
#include "Support/FatalCheckPattern.h"
#include "Support/LocaleSupport.h"
#include "Support/TestServices.h"
#include "TestComponents.h"
#include "TestOperations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace QZ::Online;
using namespace QzTest;

namespace
{
// Checks the operation data store from its keys up to the component call that fills it. It begins
// with key equality, hashes and type texts, then puts values into local stores with Set and reads
// them back with Get, watching addresses, reference counts and destructors to see what the store
// holds and when it lets go. The last two tests use real operations: one reads Op->Data through
// GetRequiredOpData, the other creates operations with a component's GetOp and looks at the entry
// found there. Each test builds its own store or services, so they can run in any order.
TEST(OnlineAsyncOpDataTest, KeysCompareTypeTextsByContentAndNamesIgnoringCase)
{
    const TCHAR* TypeText = GetOnlineAsyncOpDataTypeName<FAccountIdHandle>();
    // The copy has the same characters at another address, so a key comparison that looked at
    // pointers alone would fail the second case. It is declared before Cases because a key there
    // is built from its c_str() pointer.
    const std::wstring SameTextElsewhere(TypeText);
    const TCHAR* OtherType = GetOnlineAsyncOpDataTypeName<FLobbyIdHandle>();
    struct FCase
    {
        const char* Name;
        FOnlineAsyncOpDataKey A;
        FOnlineAsyncOpDataKey B;
        bool bEqual;
    };
    const FCase Cases[] = {
        {"same type, name in other case",
         {TypeText, TEXT("LocalUserId")},
         {TypeText, TEXT("localuserid")},
         true},
        {"type text in another buffer",
         {TypeText, TEXT("Id")},
         {SameTextElsewhere.c_str(), TEXT("Id")},
         true},
        {"both names empty", {TypeText, TEXT("")}, {TypeText, TEXT("")}, true},
        {"empty and non-empty name", {TypeText, TEXT("")}, {TypeText, TEXT("Id")}, false},
        {"other type, same name", {TypeText, TEXT("Id")}, {OtherType, TEXT("Id")}, false},
        {"other name", {TypeText, TEXT("Id")}, {TypeText, TEXT("Ids")}, false},
        {"no type text reads as the empty text", {}, {TEXT(""), TEXT("")}, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Case.A == Case.B, Case.bEqual);
        // Fixes the hash to one formula: the case-insensitive hash of the type text combined with
        // that of the name. A hash that minded case would tell "LocalUserId" from "localuserid"
        // although the keys compare equal, and a hashed lookup could then miss a stored entry.
        EXPECT_EQ(GetTypeHash(Case.B), HashCombine(FCrc::Strihash_DEPRECATED(Case.B.TypeName),
                                                   FCrc::Strihash_DEPRECATED(*Case.B.Key)));
        // Unequal keys may share a hash, so nothing is asked of them here. For the last case this
        // demands that a key without a type text hashes like one with the empty text.
        if (Case.bEqual)
        {
            EXPECT_EQ(GetTypeHash(Case.A), GetTypeHash(Case.B));
        }
    }
}

using OnlineAsyncOpDataLocaleTest = FLocaleTest;

TEST_F(OnlineAsyncOpDataLocaleTest, NamesCompareAndHashAlikeWhateverTheLocale)
{
    // The stated hash of an ASCII name, and of a key of it with the type "Type".
    EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("LocalUserId")), 0x795302D1u);
    EXPECT_EQ(FCrc::Strihash_DEPRECATED(TEXT("localuserid")), 0x795302D1u);
    EXPECT_EQ(GetTypeHash(FOnlineAsyncOpDataKey{TEXT("Type"), TEXT("LocalUserId")}), 0xA6B8CC8Du);

    FOnlineAsyncOpData Data;
    Data.Set(FString(TEXT("caf\u00e9")), FString(TEXT("set under C")));
    if (!UseUtf8Locale())
    {
        GTEST_SKIP() << "no UTF-8 locale on this machine";
    }

    const TCHAR* TypeText = GetOnlineAsyncOpDataTypeName<int32>();
    struct FCase
    {
        const TCHAR* A;
        const TCHAR* B;
        bool bEqual;
    };
    const FCase Cases[] = {
        {TEXT("caf\u00e9"), TEXT("CAF\u00c9"), false},
        {TEXT("caf\u00e9"), TEXT("CAF\u00e9"), true},
        {TEXT("LocalUserId"), TEXT("LOCALUSERID"), true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FString(Case.A).ToUtf8() + " / " + FString(Case.B).ToUtf8());
        const FOnlineAsyncOpDataKey A{TypeText, Case.A};
        const FOnlineAsyncOpDataKey B{TypeText, Case.B};
        EXPECT_EQ(A == B, Case.bEqual);
        if (Case.bEqual)
        {
            EXPECT_EQ(GetTypeHash(A), GetTypeHash(B));
        }
        TMap<FOnlineAsyncOpDataKey, int32> Keys;
        Keys.Add(A, 1);
        Keys.Add(B, 2);
        EXPECT_EQ(Keys.Num(), Case.bEqual ? 1 : 2);
    }

    const FString* Before = Data.Get<FString>(TEXT("CAF\u00e9"));
    ASSERT_NE(Before, nullptr);
    EXPECT_EQ(Before->GetStd(), L"set under C");
    Data.Set(FString(TEXT("caf\u00e9")), int32(1));
    ASSERT_NE(Data.Get<int32>(TEXT("CAF\u00e9")), nullptr);
    EXPECT_EQ(*Data.Get<int32>(TEXT("CAF\u00e9")), 1);
    // "CAFÉ" is another name: its own entry, found under its own spelling.
    EXPECT_EQ(Data.Get<int32>(TEXT("CAF\u00c9")), nullptr);
    Data.Set(FString(TEXT("CAF\u00c9")), int32(2));
    EXPECT_EQ(*Data.Get<int32>(TEXT("caf\u00e9")), 1);
    EXPECT_EQ(*Data.Get<int32>(TEXT("CAF\u00c9")), 2);
}

TEST(OnlineAsyncOpDataTest, TypeTextsAreOnePerType)
{
    EXPECT_EQ(GetOnlineAsyncOpDataTypeName<FString>(), GetOnlineAsyncOpDataTypeName<FString>());
    EXPECT_STRNE(GetOnlineAsyncOpDataTypeName<int32>(), GetOnlineAsyncOpDataTypeName<uint32>());
    EXPECT_STRNE(GetOnlineAsyncOpDataTypeName<FAccountIdHandle>(),
                 GetOnlineAsyncOpDataTypeName<FLobbyIdHandle>());
    // Two closure types that a compiler may spell alike.
    auto First = [Number = 1]
    {
        return Number;
    };
    auto Second = [Text = std::string("two")]
    {
        return Text;
    };
    EXPECT_STRNE(GetOnlineAsyncOpDataTypeName<decltype(First)>(),
                 GetOnlineAsyncOpDataTypeName<decltype(Second)>());

    FOnlineAsyncOpData Data;
    // Both closures go in under one name. If their types shared a text, the second Set would
    // replace the first entry and a Get could read one closure as the other; with separate texts
    // the two calls below still give 1 and "two".
    Data.Set(TEXT("Closure"), First);
    Data.Set(TEXT("Closure"), Second);
    ASSERT_NE(Data.Get<decltype(First)>(TEXT("Closure")), nullptr);
    ASSERT_NE(Data.Get<decltype(Second)>(TEXT("Closure")), nullptr);
    EXPECT_EQ((*Data.Get<decltype(First)>(TEXT("Closure")))(), 1);
    EXPECT_EQ((*Data.Get<decltype(Second)>(TEXT("Closure")))(), "two");
}

TEST(OnlineAsyncOpDataTest, LookupsByNameAndType)
{
    FOnlineAsyncOpData Data;
    const FAccountIdHandle Id(EOnlineServices::Null, 3);
    Data.Set(TEXT("LocalUserId"), Id);
    // The name is already taken by an account id, but the type is part of the key, so this adds a
    // second entry instead of replacing the first. The empty name on the next line is a valid key
    // as well.
    Data.Set(TEXT("LocalUserId"), FString(TEXT("text")));
    Data.Set(TEXT(""), int32(11));

    ASSERT_NE(Data.Get<FAccountIdHandle>(TEXT("localuserid")), nullptr);
    EXPECT_EQ(*Data.Get<FAccountIdHandle>(TEXT("localuserid")), Id);
    ASSERT_NE(Data.Get<FString>(TEXT("LOCALUSERID")), nullptr);
    EXPECT_TRUE(Data.Get<FString>(TEXT("LOCALUSERID"))->Equals(TEXT("text"), ECase::Sensitive));
    ASSERT_NE(Data.Get<int32>(TEXT("")), nullptr);
    EXPECT_EQ(*Data.Get<int32>(TEXT("")), 11);

    // Each of these misses has a near neighbour in the store: a known name with a type not stored
    // under it, uint32 where int32 is held, and a name one letter too long. A miss gives null;
    // there is no conversion between types.
    EXPECT_EQ(Data.Get<FLobbyIdHandle>(TEXT("LocalUserId")), nullptr);
    EXPECT_EQ(Data.Get<uint32>(TEXT("")), nullptr);
    EXPECT_EQ(Data.Get<int32>(TEXT("LocalUserId")), nullptr);
    EXPECT_EQ(Data.Get<FAccountIdHandle>(TEXT("LocalUserIds")), nullptr);

    const FOnlineAsyncOpData& ReadOnly = Data;
    // Comparing the pointers, not the values, shows that the const Get reaches the stored object
    // itself and not a copy.
    EXPECT_EQ(ReadOnly.Get<FAccountIdHandle>(TEXT("LocalUserId")),
              Data.Get<FAccountIdHandle>(TEXT("LocalUserId")));
}

TEST(OnlineAsyncOpDataTest, SecondSetReplacesAndReleasesTheValueHeld)
{
    FOnlineAsyncOpData Data;
    auto Old = MakeShared<int>(1);
    auto New = MakeShared<int>(2);
    Data.Set(TEXT("Capture"), Old);
    Data.Set(TEXT("Other"), Old);
    // Three owners: the local Old and one copy under each of the two names.
    EXPECT_EQ(Old.GetSharedReferenceCount(), 3);

    Data.Set(TEXT("CAPTURE"), New);
    // "CAPTURE" is the same key as "Capture", so the copy held there is destroyed and Old falls
    // from 3 to 2, its local and the one under "Other". New rises from 1 to 2.
    EXPECT_EQ(Old.GetSharedReferenceCount(), 2);
    EXPECT_EQ(New.GetSharedReferenceCount(), 2);
    ASSERT_NE(Data.Get<TSharedRef<int>>(TEXT("capture")), nullptr);
    EXPECT_EQ(**Data.Get<TSharedRef<int>>(TEXT("capture")), 2);

    // Replacing a value with a copy of itself.
    Data.Set(TEXT("Text"), FString(TEXT("a value too long for the small-string buffer")));
    // The argument refers to the very value being replaced. Set must have made its copy before it
    // destroys the old value, or it would read freed memory.
    Data.Set(TEXT("Text"), *Data.Get<FString>(TEXT("Text")));
    EXPECT_TRUE(
        Data.Get<FString>(TEXT("Text"))->Equals(TEXT("a value too long for the small-string buffer")));
}

// A value of stricter alignment than the allocator's default.
struct alignas(64) FWideValue
{
    int32 Number = 0;
};

// A value whose copy in the store reads the store when it is destroyed.
struct FStoreReader
{
    FStoreReader(const FOnlineAsyncOpData* InStore, std::vector<std::string>* InSeen)
        : Store(InStore), Seen(InSeen)
    {
    }
    // Only the copy constructor sets bHeld, so the temporary passed to Set says nothing when it
    // dies and just the copies report. Declaring this constructor also suppresses the implicit
    // move, so a move inside the store would count as a copy too.
    FStoreReader(const FStoreReader& Other) : Store(Other.Store), Seen(Other.Seen), bHeld(true) {}
    FStoreReader& operator=(const FStoreReader&) = delete;

    // Neither pointer owns anything: the store and the vector must both still be usable when a
    // held copy is destroyed.
    const FOnlineAsyncOpData* Store;
    std::vector<std::string>* Seen;
    bool bHeld = false;

    ~FStoreReader()
    {
        if (bHeld)
        {
            const FString* Text = Store->Get<FString>(TEXT("Text"));
            Seen->push_back(Text ? Text->ToUtf8() : "none");
        }
    }
};

TEST(OnlineAsyncOpDataTest, ValuesOfAnyAlignmentAndValuesThatReadTheStoreWhenReleased)
{
    // Declared outside the inner scope because the store's destructor releases the last reader,
    // which still writes to this vector.
    std::vector<std::string> Seen;
    {
        FOnlineAsyncOpData Data;
        Data.Set(TEXT("Wide"), FWideValue{7});
        const FWideValue* Wide = Data.Get<FWideValue>(TEXT("Wide"));
        ASSERT_NE(Wide, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Wide) % alignof(FWideValue), 0u);
        EXPECT_EQ(Wide->Number, 7);

        Data.Set(TEXT("Text"), FString(TEXT("first")));
        Data.Set(TEXT("Reader"), FStoreReader{&Data, &Seen});
        // The text changes before the reader is replaced, so the report shows which state of the
        // store the old reader saw.
        Data.Set(TEXT("Text"), FString(TEXT("second")));
        // Replaced, the old reader sees the store with the new value in place.
        Data.Set(TEXT("Reader"), FStoreReader{&Data, &Seen});
        // The first Set of "Reader" replaced nothing and the temporaries are silent, so the only
        // report so far comes from the replaced copy. The second held copy adds its own when the
        // scope ends.
        ASSERT_EQ(Seen.size(), 1u);
        EXPECT_EQ(Seen[0], "second");
    }
    // Released with the store, the reader finds it empty.
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[1], "none");
}

TEST(OnlineAsyncOpDataTest, RequiredDataIsReturnedOrStopsTheProcess)
{
    auto Services = FTestServices::Make();
    TSharedRef<FLogoutOp> Op = MakeLogoutOp(*Services);
    Op->Data.Set(TEXT("Count"), int32(4));
    // The result is a reference into the store, so the addition turns the stored 4 into 5. The
    // name is matched ignoring case here too.
    GetRequiredOpData<int32>(*Op, TEXT("count")) += 1;
    EXPECT_EQ(*Op->Data.Get<int32>(TEXT("Count")), 5);

    // A missing name and a known name asked for with another type both end in the fatal check.
    // EXPECT_DEATH runs the statement in a child process, so this process goes on.
    EXPECT_DEATH(GetRequiredOpData<int32>(*Op, TEXT("Missing")), FatalCheckPattern("Data"));
    EXPECT_DEATH(GetRequiredOpData<uint32>(*Op, TEXT("Count")), FatalCheckPattern("Data"));
}

// Creates Op through a component and returns what its data holds under
// "LocalUserId" as an account id.
template <typename Op>
std::optional<FAccountIdHandle> CreatedLocalUserId(FWidgetComponent& Component, FAccountIdHandle User)
{
    typename Op::Params Params;
    // For Params without the member this branch is not instantiated, which lets one template serve
    // records of both kinds.
    if constexpr (bParamsHaveLocalUserId<typename Op::Params>)
    {
        Params.LocalUserId = User;
    }
    TSharedRef<TOnlineAsyncOp<Op>> Operation = Component.GetOp<Op>(std::move(Params));
    // The single reference is the one returned, so the component keeps none of its own.
    EXPECT_EQ(Operation.GetSharedReferenceCount(), 1);
    EXPECT_EQ(Operation->Data.template Get<FLobbyIdHandle>(TEXT("LocalUserId")), nullptr);
    const FAccountIdHandle* Stored = Operation->Data.template Get<FAccountIdHandle>(TEXT("localuserid"));
    // The id is copied out because Operation is the last owner: its data, and the object Stored
    // points to, are gone once this function returns.
    return Stored ? std::optional<FAccountIdHandle>(*Stored) : std::nullopt;
}

TEST(OnlineAsyncOpDataTest, CreationStoresLocalUserIdExactlyForRecordsThatHaveOne)
{
    // Set by the setup callback passed to Make and checked after Init, since it stays null if that
    // callback never ran.
    FWidgetComponent* Component = nullptr;
    auto Services = FTestServices::Make(TEXT("Test"), [&Component](FTestServices& S)
                                        { Component = &S.AddComponent<FWidgetComponent>(S, "W", nullptr); });
    Services->Init();
    ASSERT_NE(Component, nullptr);

    using FCreate = std::optional<FAccountIdHandle> (*)(FWidgetComponent&, FAccountIdHandle);
    struct FCase
    {
        const char* Record;
        // Written out by hand for each record and not taken from bParamsHaveLocalUserId, so a
        // trait that wrongly answered false would show up as a missing entry.
        bool bStored;
        FCreate Create;
    };
    const FCase Cases[] = {
        {"FAuthGenerateAuthCode", true, &CreatedLocalUserId<FAuthGenerateAuthCode>},
        {"FAuthGenerateAuthToken", true, &CreatedLocalUserId<FAuthGenerateAuthToken>},
        {"FAuthLogin", false, &CreatedLocalUserId<FAuthLogin>},
        {"FAuthLogout", true, &CreatedLocalUserId<FAuthLogout>},
        {"FExternalUIShowFriendsUI", true, &CreatedLocalUserId<FExternalUIShowFriendsUI>},
        {"FExternalUIShowLoginUI", false, &CreatedLocalUserId<FExternalUIShowLoginUI>},
        {"FAddFriend", true, &CreatedLocalUserId<FAddFriend>},
        {"FQueryFriends", true, &CreatedLocalUserId<FQueryFriends>},
        {"FQueryPresence", true, &CreatedLocalUserId<FQueryPresence>},
        {"FUpdatePresence", true, &CreatedLocalUserId<FUpdatePresence>},
        {"FQueryUserPrivilege", true, &CreatedLocalUserId<FQueryUserPrivilege>},
        {"FCreateLobby", true, &CreatedLocalUserId<FCreateLobby>},
        {"FDeclineLobbyInvitation", true, &CreatedLocalUserId<FDeclineLobbyInvitation>},
        {"FFindLobbies", true, &CreatedLocalUserId<FFindLobbies>},
        {"FFunctionalTestLobbies", false, &CreatedLocalUserId<FFunctionalTestLobbies>},
        {"FInviteLobbyMember", true, &CreatedLocalUserId<FInviteLobbyMember>},
        {"FJoinLobby", true, &CreatedLocalUserId<FJoinLobby>},
        {"FKickLobbyMember", true, &CreatedLocalUserId<FKickLobbyMember>},
        {"FLeaveLobby", true, &CreatedLocalUserId<FLeaveLobby>},
        {"FModifyLobbyAttributes", true, &CreatedLocalUserId<FModifyLobbyAttributes>},
        {"FModifyLobbyJoinPolicy", true, &CreatedLocalUserId<FModifyLobbyJoinPolicy>},
        {"FModifyLobbyMemberAttributes", true, &CreatedLocalUserId<FModifyLobbyMemberAttributes>},
        {"FModifyLobbySchema", false, &CreatedLocalUserId<FModifyLobbySchema>},
        {"FPromoteLobbyMember", true, &CreatedLocalUserId<FPromoteLobbyMember>},
        {"FRestoreLobbies", false, &CreatedLocalUserId<FRestoreLobbies>},
    };
    uint32 Number = 100;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Record);
        // Every record gets its own id, 101 for the first up to 125 for the last, so a value left
        // from an earlier case cannot match.
        const FAccountIdHandle User(EOnlineServices::Null, ++Number);
        const std::optional<FAccountIdHandle> Stored = Case.Create(*Component, User);
        ASSERT_EQ(Stored.has_value(), Case.bStored);
        if (Stored)
        {
            EXPECT_EQ(*Stored, User);
        }
    }
}
} // namespace
