// Reading Params records from console lines: every field type, the all-fields
// rule, and the forms a user gets wrong.
#include "Online/OnlineConsoleParse.h"

#include "Online/Auth.h"
#include "Online/Connectivity.h"
#include "Online/Lobbies.h"
#include "Online/Privileges.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace
{
using namespace QZ::Online;

// A canonical text of a parsed record, "<field>=<value>" per table entry, with
// the kind of every variant spelled out so that 1 and "1" differ.
std::string Describe(const FString& Value)
{
    // The quotes make an empty string visible in the expected text, as ''.
    return "'" + Value.ToUtf8() + "'";
}
std::string Describe(FAccountIdHandle Id)
{
    return ToLogString(Id).ToUtf8();
}
std::string Describe(FLobbyIdHandle Id)
{
    // Account and lobby identifiers print alike, for example Null:1, so the prefix shows which of
    // the two a field holds.
    return "lobby " + ToLogString(Id).ToUtf8();
}
std::string Describe(FPlatformUserId User)
{
    return std::to_string(User.GetInternalId());
}
std::string Describe(uint32 Value)
{
    return std::to_string(Value);
}
std::string Describe(ELobbyJoinPolicy Policy)
{
    return LexToString(Policy).ToUtf8();
}
std::string Describe(EUserPrivileges Privilege)
{
    return LexToString(Privilege).ToUtf8();
}
std::string Describe(FName Name)
{
    return Name.ToString().ToUtf8();
}
std::string Describe(const FLobbyVariant& Value)
{
    // Indexed by the numeric value of the variant's type, so the letters must stay in the order of
    // that enumeration: string, integer, double, bool.
    static const char* const Kinds[] = {"s", "i", "d", "b"};
    return std::string(Kinds[static_cast<int>(Value.GetType())]) + ":" + LexToString(Value).ToUtf8();
}
std::string Describe(const FCredentialVariant& Credential)
{
    // Index 0 is the string alternative. Any other alternative prints as a fixed word, without its
    // contents.
    return Credential.index() == 0 ? Describe(std::get<FString>(Credential)) : "bytes";
}
std::string Describe(const TArray<FString>& Items)
{
    std::string Text = "[";
    for (const FString& Item : Items)
    {
        // The text already holds the opening bracket, so a size above 1 means that an item was
        // written and a comma is due. The map and user versions below use the same test.
        Text += (Text.size() > 1 ? "," : "") + Describe(Item);
    }
    return Text + "]";
}
// Entries print in the map's iteration order, and the expected texts rely on it.
std::string Describe(const FLobbyAttributes& Attributes)
{
    std::string Text = "{";
    for (const auto& Pair : Attributes)
    {
        Text += (Text.size() > 1 ? "," : "") + Describe(Pair.Key) + "=" + Describe(Pair.Value);
    }
    return Text + "}";
}
std::string Describe(const TArray<FLobbyLocalUser>& Users)
{
    std::string Text = "[";
    for (const FLobbyLocalUser& User : Users)
    {
        Text += (Text.size() > 1 ? "," : "") + Describe(User.LocalUserId) + " " + Describe(User.Attributes);
    }
    return Text + "]";
}

// A new field type needs its Describe overload above this template. Ordinary lookup for the call
// inside sees just what is declared before it, and argument lookup searches the namespaces of the
// field types, not this unnamed one.
template <typename ParamsType>
std::string DescribeRecord(const ParamsType& Params)
{
    std::string Text;
    // VisitFields calls the lambda once for each table entry, in table order. A record without a
    // table therefore gives an empty text.
    VisitFields(Params, [&Text](const FOnlineFieldInfo& Info, const auto& Field)
                { Text += (Text.empty() ? "" : " ") + FString(Info.Name).ToUtf8() + "=" + Describe(Field); });
    return Text;
}

// The outcome of one parse in plain types, so that rows for different record types can be compared
// by the same code.
struct FParsed
{
    bool bResult;
    std::string Fields;
    std::string Rest;
};

// Describes the record even when parsing fails, because the rows also check which fields were
// filled before or after the bad one. Line is a cursor that the parser moves forward; what it
// points to afterwards becomes Rest.
template <typename ParamsType>
FParsed Parse(const TCHAR* Text)
{
    // Value-initialized, so fields that were not read show the defaults of the record, such as
    // PlatformUserId=-1.
    ParamsType Params{};
    const TCHAR* Line = Text;
    const bool bResult = ParseConsoleParams(Line, Params);
    return FParsed{bResult, DescribeRecord(Params), FString(Line).ToUtf8()};
}

using FParseFunction = FParsed (*)(const TCHAR*);

struct FCase
{
    // One instantiation of Parse per record type; the plain function pointer lets a single table
    // mix them.
    FParseFunction ParseAs;
    // Quotes keep spaces inside one token, which is then split at commas. The list "x y,z" gives x
    // and z, since an item counts only up to its first space. In a local user item the words after
    // the account are attributes: "Null:2 mood=1.5,Null:3" gives just Null:2, as an account with
    // no attribute text is dropped, while "Null:4 q=" stays with an empty map.
    const TCHAR* Line;
    bool bExpected;
    const char* ExpectedFields;
    // Parsing stops right behind the last token it used, so the rest keeps its leading space, as
    // in " tail".
    const char* ExpectedRest;
};

// The identifier rows follow the number through two steps. It is first reduced to 32 bits, so
// 4294967301 becomes 5, and then its low 24 bits are kept, so 16777217 becomes 1 and 4278190079
// becomes 16777215. From 4278190080 up to 4294967295 the field fails instead, and "-1" fails too.
// In attributes a repeated key takes the last value but keeps its first place: "a=1,b=true,a=x"
// gives {a=s:x,b=b:true}. A pair without a name or without a value is dropped and the field still
// succeeds.
const FCase Cases[] = {
    // Nothing on the line: every tabled record fails, a record without a table succeeds.
    {&Parse<FAuthLogin::Params>, TEXT(""), false,
     "PlatformUserId=-1 CredentialsType='' CredentialsId='' CredentialsToken='' Scopes=[]", ""},
    {&Parse<FQueryUserPrivilege::Params>, TEXT("   "), false, "LocalUserId=Null:0 Privilege=Play", ""},
    {&Parse<FRestoreLobbies::Params>, TEXT(""), true, "", ""},
    {&Parse<FFindLobbies::Params>, TEXT(" whatever 12"), true, "", " whatever 12"},

    // A bad first field fails the record, yet the next field reads the next token.
    {&Parse<FQueryUserPrivilege::Params>, TEXT("Null5 PlayOnline"), false,
     "LocalUserId=Null:0 Privilege=PlayOnline", ""},
    {&Parse<FLeaveLobby::Params>, TEXT("Null:1"), false, "LocalUserId=Null:1 LobbyId=lobby Null:0", ""},
    {&Parse<FLeaveLobby::Params>, TEXT("Local:1 Platform:2 tail"), true,
     "LocalUserId=Local:1 LobbyId=lobby Platform:2", " tail"},

    // Identifiers: kind by name or number, number in base 10, low 24 bits kept.
    {&Parse<FAuthLogout::Params>, TEXT("Local:"), true, "LocalUserId=Local:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT("custom:42"), true, "LocalUserId=Custom:42", ""},
    {&Parse<FAuthLogout::Params>, TEXT("2:7"), true, "LocalUserId=Platform:7", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:16777216"), true, "LocalUserId=Null:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:16777217"), true, "LocalUserId=Null:1", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:12abc"), true, "LocalUserId=Null:12", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:abc"), true, "LocalUserId=Null:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:4278190079"), true, "LocalUserId=Null:16777215", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:4294967301"), true, "LocalUserId=Null:5", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:1:2"), true, "LocalUserId=Null:1", ""},
    // Numbers an identifier cannot hold, and kinds nobody knows, fail the field.
    {&Parse<FAuthLogout::Params>, TEXT("Null:4278190080"), false, "LocalUserId=Null:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:4294967295"), false, "LocalUserId=Null:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null:-1"), false, "LocalUserId=Null:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT(":5"), false, "LocalUserId=Null:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Nowhere:5"), false, "LocalUserId=Null:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT("256:5"), false, "LocalUserId=Null:0", ""},
    {&Parse<FAuthLogout::Params>, TEXT("Null5"), false, "LocalUserId=Null:0", ""},

    // String lists: one token, items at ",", empty items dropped, an item's first word.
    {&Parse<FAuthGetAuthToken::Params>, TEXT("Null:1 Bearer a,,b"), true,
     "LocalUserId=Null:1 Type='Bearer' Scopes=['a','b']", ""},
    {&Parse<FAuthGetAuthToken::Params>, TEXT("Null:1 \"Two words\" \"x y,z\""), true,
     "LocalUserId=Null:1 Type='Two words' Scopes=['x','z']", ""},
    {&Parse<FAuthGetAuthToken::Params>, TEXT("Null:1 t ,,,"), true, "LocalUserId=Null:1 Type='t' Scopes=[]",
     ""},
    {&Parse<FGetConnectionStatus::Params>, TEXT("\"say \\\"hi\\\"\" rest"), true, "ServiceName='say \"hi\"'",
     " rest"},

    // The login's credentials token reads nothing: the fourth token is Scopes.
    {&Parse<FAuthLogin::Params>, TEXT("2 Password user a,b extra"), true,
     "PlatformUserId=2 CredentialsType='Password' CredentialsId='user' CredentialsToken='' Scopes=['a','b']",
     " extra"},
    {&Parse<FAuthLogin::Params>, TEXT("2 Password user"), false,
     "PlatformUserId=2 CredentialsType='Password' CredentialsId='user' CredentialsToken='' Scopes=[]", ""},

    // Platform users: the local user index, whatever follows the number.
    {&Parse<FAuthGetAccountByPlatformUserId::Params>, TEXT("3 4"), true, "PlatformUserId=3", " 4"},
    {&Parse<FAuthGetAccountByPlatformUserId::Params>, TEXT("3x"), true, "PlatformUserId=3", ""},
    {&Parse<FAuthGetAccountByPlatformUserId::Params>, TEXT("none"), true, "PlatformUserId=0", ""},

    // Lobby creation: names, counts, enumerations, attributes, local users.
    {&Parse<FCreateLobby::Params>,
     TEXT("Null:1 Party Schema 12abc Public k1=1,k2=two \"Null:2 mood=1.5,Null:3\""), true,
     "LocalUserId=Null:1 LocalName=Party SchemaName=Schema MaxMembers=12 JoinPolicy=Public "
     "Attributes={k1=i:1,k2=s:two} LocalUsers=[Null:2 {mood=d:1.5}]",
     ""},
    {&Parse<FCreateLobby::Params>, TEXT("Null:1 Party Schema 4 bogus novalue,=1,kap=,kap=1=2 Null:2"), true,
     "LocalUserId=Null:1 LocalName=Party SchemaName=Schema MaxMembers=4 JoinPolicy=Public "
     "Attributes={kap=i:1} LocalUsers=[]",
     ""},
    {&Parse<FCreateLobby::Params>, TEXT("Null:1 P S 4 unlisted a=1,b=true,a=x \"bad m=1,Null:4 q=\""), true,
     "LocalUserId=Null:1 LocalName=P SchemaName=S MaxMembers=4 JoinPolicy=Unlisted "
     "Attributes={a=s:x,b=b:true} LocalUsers=[Null:4 {}]",
     ""},
    {&Parse<FCreateLobby::Params>, TEXT("Null:1 P S"), false,
     "LocalUserId=Null:1 LocalName=P SchemaName=S MaxMembers=0 JoinPolicy=InviteOnly Attributes={} "
     "LocalUsers=[]",
     ""},
};

TEST(ConsoleParseTest, LinesIntoParamsTable)
{
    for (const FCase& Case : Cases)
    {
        // Names the failing line; the record type does not show in the trace.
        SCOPED_TRACE(FString(Case.Line).ToUtf8());
        const FParsed Parsed = Case.ParseAs(Case.Line);
        EXPECT_EQ(Parsed.bResult, Case.bExpected);
        EXPECT_EQ(Parsed.Fields, Case.ExpectedFields);
        EXPECT_EQ(Parsed.Rest, Case.ExpectedRest);
    }
}

TEST(ConsoleParseTest, ListsAndMapsAddToWhatTheFieldHolds)
{
    FCreateLobby::Params Params{};
    // Parsing "old=2" replaces this value in place, while "new=3" is added behind it.
    Params.Attributes.Add(FName(TEXT("old")), FLobbyVariant(int64(1)));
    // The user already present stays first and the parsed one follows. A caller that reuses a
    // record for a second line therefore collects the lists of both.
    Params.LocalUsers.Add(FLobbyLocalUser{FAccountIdHandle(EOnlineServices::Null, 9), {}});
    const TCHAR* Line = TEXT("Null:1 P S 4 Public old=2,new=3 \"Null:2 mood=1\"");
    ASSERT_TRUE(ParseConsoleParams(Line, Params));
    EXPECT_EQ(Describe(Params.Attributes), "{old=i:2,new=i:3}");
    EXPECT_EQ(Describe(Params.LocalUsers), "[Null:9 {},Null:2 {mood=i:1}]");

    TArray<FString> Scopes{FString(TEXT("first"))};
    const TCHAR* ScopesLine = TEXT("second");
    // The same holds when a single field is parsed without a record.
    ASSERT_TRUE(ParseConsoleArg(ScopesLine, Scopes));
    EXPECT_EQ(Describe(Scopes), "['first','second']");
}

TEST(ConsoleParseTest, FailedFieldsKeepTheirValueButStringsAreEmptied)
{
    FAccountIdHandle Id(EOnlineServices::Local, 7);
    const TCHAR* Line = TEXT("Nonsense:1");
    // An unknown kind fails before the identifier is written, so a caller cannot take the old
    // value for a parsed one without checking the result.
    EXPECT_FALSE(ParseConsoleArg(Line, Id));
    EXPECT_EQ(Describe(Id), "Local:7");

    FString Text(TEXT("kept?"));
    const TCHAR* Empty = TEXT("");
    // A string behaves the other way: with no token left it fails, but the old text is already
    // cleared.
    EXPECT_FALSE(ParseConsoleArg(Empty, Text));
    EXPECT_TRUE(Text.IsEmpty());
}
} // namespace
