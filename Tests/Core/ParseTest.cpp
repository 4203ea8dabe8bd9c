/*
 * Tests the command-line parsing helpers through tables of input lines and expected results. Token
 * and Command take the text position by reference and advance it past what they consumed, while
 * Value searches for a label and leaves the position alone. The last test combines them in order:
 * match the command, read a labelled value, then walk the tokens from the same place.
 */
#include "Core/Parse.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// Line is this function's own copy of the pointer, and Token moves it forward on each call. The
// loop ends when Token returns false, at which point the output must have been cleared and the
// whole line consumed.
std::vector<std::wstring> AllTokens(const TCHAR* Line, bool bUseEscape)
{
    std::vector<std::wstring> Tokens;
    FString Token;
    while (FParse::Token(Line, Token, bUseEscape))
    {
        Tokens.push_back(Token.GetStd());
    }
    EXPECT_TRUE(Token.IsEmpty());
    EXPECT_EQ(*Line, L'\0');
    return Tokens;
}

TEST(ParseTokenTest, SplitsAtBlanksAndKeepsQuotedBlanks)
{
    struct FCase
    {
        const TCHAR* Line;
        bool bUseEscape;
        std::vector<std::wstring> Expected;
    };
    // Quotes switch blank-splitting off and on and are dropped, even inside a word. With escapes,
    // a backslash in quotes protects a quote or another backslash; before other characters, such
    // as n, it stays. Without them, the second quote of "q\"w x" y closes the quoting, so the
    // first token ends at the blank after w, and the third quote opens again, giving x y.
    const FCase Cases[] = {
        {TEXT(""), true, {}},
        {TEXT(" \t \r\n"), true, {}},
        {TEXT("  a  b\tc "), false, {L"a", L"b", L"c"}},
        {TEXT("\"a b\" c"), false, {L"a b", L"c"}},
        {TEXT("x\"y z\"w next"), false, {L"xy zw", L"next"}},
        {TEXT("\"\" x"), true, {L"", L"x"}},
        {TEXT("\"open quote takes  the rest"), true, {L"open quote takes  the rest"}},
        // Escapes inside quotes.
        {TEXT("\"q\\\"w x\" y"), true, {L"q\"w x", L"y"}},
        {TEXT("\"a\\\\b\""), true, {L"a\\b"}},
        {TEXT("\"a\\nb\""), true, {L"a\\nb"}},
        {TEXT("\"a\\\\\" b"), true, {L"a\\", L"b"}},
        // Outside quotes a backslash is plain and the quote still switches.
        {TEXT("a\\\"b c\" d"), true, {L"a\\b c", L"d"}},
        // Without escapes every quote switches and backslashes stay.
        {TEXT("\"q\\\"w x\" y"), false, {L"q\\w", L"x y"}},
        {TEXT("\"a\\\\b\""), false, {L"a\\\\b"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "line [" << Case.Line << "] escapes " << Case.bUseEscape);
        EXPECT_EQ(AllTokens(Case.Line, Case.bUseEscape), Case.Expected);
    }
}

TEST(ParseTokenTest, StopsRightAfterTheTokenAndEmptiesArgAtTheEnd)
{
    // Blanks before a token are skipped but those after it are left, so both remaining texts
    // checked below begin with two blanks.
    const TCHAR* Line = TEXT("  first  \"second one\"  ");
    FString Token(TEXT("stale"));

    ASSERT_TRUE(FParse::Token(Line, Token, true));
    EXPECT_STREQ(*Token, TEXT("first"));
    EXPECT_STREQ(Line, TEXT("  \"second one\"  "));

    ASSERT_TRUE(FParse::Token(Line, Token, true));
    EXPECT_STREQ(*Token, TEXT("second one"));
    EXPECT_STREQ(Line, TEXT("  "));

    // Refilled so that the empty result below must come from the failing call itself.
    Token = TEXT("stale");
    EXPECT_FALSE(FParse::Token(Line, Token, true));
    EXPECT_TRUE(Token.IsEmpty());
    EXPECT_FALSE(FParse::Token(Line, Token, true));

    // A null position counts as the end of the text and yields no token.
    const TCHAR* Null = nullptr;
    EXPECT_FALSE(FParse::Token(Null, Token, false));
}

// A match must end at a word boundary. An equals sign is one, so List=3 matches and leaves =3,
// while a letter, digit, underscore or accented letter continues the word and rejects it. Success
// also skips the blanks that follow; failure does not even skip the leading ones.
TEST(ParseCommandTest, MatchesWholeWordIgnoringCaseAndAdvances)
{
    struct FCase
    {
        const TCHAR* Line;
        const TCHAR* Match;
        bool bExpected;
        const TCHAR* ExpectedRest; // null: the stream must not move
    };
    const FCase Cases[] = {
        {TEXT("OnlineServices Index=0 Auth"), TEXT("onlineservices"), true, TEXT("Index=0 Auth")},
        {TEXT("  LIST \t 3"), TEXT("List"), true, TEXT("3")},
        {TEXT("List"), TEXT("List"), true, TEXT("")},
        {TEXT("List=3"), TEXT("List"), true, TEXT("=3")},
        {TEXT("Lists"), TEXT("List"), false, nullptr},
        {TEXT("List2"), TEXT("List"), false, nullptr},
        {TEXT("List_all"), TEXT("List"), false, nullptr},
        {TEXT("Li"), TEXT("List"), false, nullptr},
        {TEXT("Quit\u00E9"), TEXT("Quit"), false, nullptr},
        {TEXT("  Other List"), TEXT("List"), false, nullptr},
        {TEXT(""), TEXT("List"), false, nullptr},
        {TEXT("List"), TEXT(""), false, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "line [" << Case.Line << "] match [" << Case.Match << "]");
        const TCHAR* Stream = Case.Line;
        EXPECT_EQ(FParse::Command(Stream, Case.Match), Case.bExpected);
        EXPECT_STREQ(Stream, Case.ExpectedRest ? Case.ExpectedRest : Case.Line);
        if (!Case.ExpectedRest)
        {
            // The comparison above looks at the text alone; this one requires the very same
            // pointer.
            EXPECT_EQ(Stream, Case.Line);
        }
    }
}

TEST(ParseValueTest, ReadsIntegerAfterLabelAnywhere)
{
    struct FCase
    {
        const TCHAR* Line;
        bool bExpected;
        int32 Expected;
    };
    // Differs from every value the table expects to be parsed, so a failed lookup that wrote to
    // its output would show.
    constexpr int32 Untouched = 77;
    // A label found without digits after it still succeeds and gives 0, and numbers too large for
    // int32 stop at its limits. The label must not continue a longer word: in MyIndex=2 Index=5
    // the first hit is passed over and the search goes on to 5. An opening quote before the label
    // is accepted.
    const FCase Cases[] = {
        {TEXT("OnlineServices Index=3 Auth"), true, 3},
        {TEXT("Auth Login index=12"), true, 12},
        {TEXT("Index=-4"), true, -4},
        {TEXT("Index=+4"), true, 4},
        {TEXT("Index= 7"), true, 7},
        {TEXT("Index=12abc"), true, 12},
        {TEXT("Index=abc"), true, 0},
        {TEXT("Index="), true, 0},
        {TEXT("Index=99999999999"), true, INT32_MAX},
        {TEXT("Index=-99999999999"), true, INT32_MIN},
        {TEXT("\"Index=8\""), true, 8},
        {TEXT("MyIndex=2 Index=5"), true, 5},
        {TEXT("MyIndex=2"), false, Untouched},
        {TEXT("Index 3"), false, Untouched},
        {TEXT(""), false, Untouched},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "line [" << Case.Line << "]");
        int32 Value = Untouched;
        EXPECT_EQ(FParse::Value(Case.Line, TEXT("Index="), Value), Case.bExpected);
        EXPECT_EQ(Value, Case.Expected);
    }
}

TEST(ParseValueTest, UnsignedAndTextForms)
{
    uint32 Number = 5;
    EXPECT_TRUE(FParse::Value(TEXT("Id=42x"), TEXT("id="), Number));
    EXPECT_EQ(Number, 42u);
    // A negative number wraps around, so -1 becomes 2^32 - 1, whereas 2^32 itself is held at that
    // same maximum below.
    EXPECT_TRUE(FParse::Value(TEXT("Id=-1"), TEXT("Id="), Number));
    EXPECT_EQ(Number, 4294967295u);
    // The previous result equals the next expected one, so without this reset a call that wrote
    // nothing would pass.
    Number = 5;
    EXPECT_TRUE(FParse::Value(TEXT("Id=4294967296"), TEXT("Id="), Number));
    EXPECT_EQ(Number, 4294967295u);
    Number = 5;
    EXPECT_FALSE(FParse::Value(TEXT("Other=1"), TEXT("Id="), Number));
    EXPECT_EQ(Number, 5u);

    struct FCase
    {
        const TCHAR* Line;
        bool bExpected;
        const TCHAR* Expected;
    };
    // The text form reads one token right at the label, so a blank there gives an empty string and
    // still succeeds. The integer form differs: Index= 7 skips the blank and reads 7.
    const FCase Cases[] = {
        {TEXT("Cmd Name=abc def"), true, TEXT("abc")}, {TEXT("Name=\"a b\" c"), true, TEXT("a b")},
        {TEXT("Name=\"open"), true, TEXT("open")},     {TEXT("Name= x"), true, TEXT("")},
        {TEXT("Surname=x"), false, TEXT("keep")},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "line [" << Case.Line << "]");
        FString Text(TEXT("keep"));
        EXPECT_EQ(FParse::Value(Case.Line, TEXT("Name="), Text), Case.bExpected);
        EXPECT_STREQ(*Text, Case.Expected);
    }
}

// The console routing reads the label first, then walks the same position token
// by token: the label's token must still be there.
TEST(ParseValueTest, ReadingTheLabelLeavesThePositionForTheTokens)
{
    const TCHAR* Line = TEXT("OnlineServices Index=1 Auth Logout");
    ASSERT_TRUE(FParse::Command(Line, TEXT("OnlineServices")));
    int32 Index = -1;
    ASSERT_TRUE(FParse::Value(Line, TEXT("Index="), Index));
    EXPECT_EQ(Index, 1);

    FString Token;
    ASSERT_TRUE(FParse::Token(Line, Token, false));
    EXPECT_STREQ(*Token, TEXT("Index=1"));
    ASSERT_TRUE(FParse::Token(Line, Token, false));
    EXPECT_STREQ(*Token, TEXT("Auth"));
    // Token stops right after Auth, so the blank before Logout is still there for the next call to
    // skip.
    EXPECT_STREQ(Line, TEXT(" Logout"));
}
} // namespace
