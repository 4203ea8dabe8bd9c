/*
 * Checks 32-bit handles that carry a services kind in the top 8 bits and a number in the low 24,
 * for accounts and lobbies alike. The tests cover packing and unpacking, the default handle, the
 * reader that turns text into a kind, and the limit above which a number stops the process.
 */
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineServicesType.h"
#include "Support/FatalCheckPattern.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace QZ::Online;

TEST(OnlineIdHandleTest, PacksKindAboveTheHandleNumber)
{
    struct FCase
    {
        EOnlineServices Kind;
        uint32 Number;
        uint32 Raw;
        // The number as read back, which is the low 24 bits of Number: 0x01000005 gives 5.
        uint32 Handle;
        bool bValid;
        const char* LogString;
    };
    // The raw value is the kind shifted left by 24 bits, combined with the number: Custom is 3, so
    // 42 gives 0x03000000 + 0x2A = 0x0300002A. Validity depends on the number alone, so Local with
    // 0 is invalid although its raw value is not zero.
    const FCase Cases[] = {
        {EOnlineServices::Null, 1, 0x00000001u, 1, true, "Null:1"},
        {EOnlineServices::Local, 0, 0x01000000u, 0, false, "Local:0"},
        {EOnlineServices::Platform, 0x00FFFFFFu, 0x02FFFFFFu, 0x00FFFFFFu, true, "Platform:16777215"},
        {EOnlineServices::Custom, 42, 0x0300002Au, 42, true, "Custom:42"},
        // Bits above the low 24 never reach the kind.
        {EOnlineServices::Local, 0x01000005u, 0x01000005u, 5, true, "Local:5"},
        {EOnlineServices::Null, 0xFEFFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, true, "Null:16777215"},
        {static_cast<EOnlineServices>(200), 7, 0xC8000007u, 7, true, "200:7"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.LogString);
        const FAccountIdHandle Account(Case.Kind, Case.Number);
        EXPECT_EQ(Account.GetRawValue(), Case.Raw);
        EXPECT_EQ(Account.GetOnlineServicesType(), Case.Kind);
        EXPECT_EQ(Account.GetHandle(), Case.Handle);
        EXPECT_EQ(Account.IsValid(), Case.bValid);
        EXPECT_EQ(ToLogString(Account).ToUtf8(), Case.LogString);

        // The lobby handle is a type of its own but must pack and print by the same rules.
        const FLobbyIdHandle Lobby(Case.Kind, Case.Number);
        EXPECT_EQ(Lobby.GetRawValue(), Case.Raw);
        EXPECT_EQ(ToLogString(Lobby).ToUtf8(), Case.LogString);
    }
}

TEST(OnlineIdHandleTest, DefaultHandleIsInvalidAndDistinctFromEveryKind)
{
    // Raw 0 is also what kind Null with number 0 packs to, which is why the default handle prints
    // as "Null:0".
    const FAccountIdHandle Default;
    EXPECT_FALSE(Default.IsValid());
    EXPECT_EQ(Default.GetRawValue(), 0u);
    EXPECT_EQ(ToLogString(Default).ToUtf8(), "Null:0");

    const FAccountIdHandle NullOne(EOnlineServices::Null, 1);
    // Same number under another kind: raw 0x01000001 against 0x00000001, so the two must differ.
    const FAccountIdHandle LocalOne(EOnlineServices::Local, 1);
    EXPECT_FALSE(NullOne == LocalOne);
    EXPECT_TRUE(NullOne == FAccountIdHandle(EOnlineServices::Null, 1));
    EXPECT_FALSE(Default == NullOne);
}

TEST(OnlineIdHandleTest, ReadsServicesKindByNameOrNumber)
{
    struct FCase
    {
        const TCHAR* Text;
        bool bRead;
        EOnlineServices Expected; // what the reader stores; the sentinel when it fails
    };
    // No successful row expects Custom, so a reader that reports success without storing fails,
    // and so does one that reports failure after storing something else.
    constexpr EOnlineServices Sentinel = EOnlineServices::Custom;
    // Names match in any letter case, numbers from 0 to 255, and both only as the whole text. 256
    // is refused, not wrapped round to 0.
    const FCase Cases[] = {
        {TEXT("Null"), true, EOnlineServices::Null},
        {TEXT("local"), true, EOnlineServices::Local},
        {TEXT("PLATFORM"), true, EOnlineServices::Platform},
        {TEXT("0"), true, EOnlineServices::Null},
        {TEXT("2"), true, EOnlineServices::Platform},
        {TEXT("255"), true, static_cast<EOnlineServices>(255)},
        {TEXT("256"), false, Sentinel},
        {TEXT("99999999999"), false, Sentinel},
        {TEXT("-1"), false, Sentinel},
        {TEXT("1x"), false, Sentinel},
        {TEXT("Nul"), false, Sentinel},
        {TEXT("Null "), false, Sentinel},
        {TEXT(""), false, Sentinel},
        {nullptr, false, Sentinel},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text ? FString(Case.Text).ToUtf8() : std::string("(null)"));
        EOnlineServices Services = Sentinel;
        EXPECT_EQ(LexFromString(Services, Case.Text), Case.bRead);
        EXPECT_EQ(Services, Case.Expected);
    }
}

TEST(OnlineIdHandleDeathTest, NumbersAtOrAboveTheLimitStopTheProcess)
{
    const std::string Pattern = QzTest::FatalCheckPattern("Handle < HandleLimit");
    // 0xFF000000 is the first refused number; the packing test accepts 0xFEFFFFFF, one below it.
    for (const uint32 Number : {0xFF000000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(Number);
        EXPECT_DEATH((void)FAccountIdHandle(EOnlineServices::Local, Number), Pattern);
        EXPECT_DEATH((void)FLobbyIdHandle(EOnlineServices::Local, Number), Pattern);
    }
}
} // namespace
