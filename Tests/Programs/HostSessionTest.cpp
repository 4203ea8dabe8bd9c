// Scripted sessions of the built console host: options, piped standard input,
// what it prints and its exit code.
#include "Core/Automation.h"
#include "InputLineReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// What `timeout` answers when the host had to be stopped.
constexpr int TimedOutExitCode = 124;

// Text keeps the raw output for fragment searches and failure messages, while Lines holds the same
// output split for whole-line matches. ExitCode stays -1 when there is no normal exit status.
struct FSessionOutput
{
    int ExitCode = -1;
    std::string Text;
    std::vector<std::string> Lines;
};

// Wraps the text in single quotes, inside which the shell expands nothing. A single quote cannot
// appear there, so each one closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. Empty text gives '', which still counts as an argument.
std::string ShellQuote(const std::string& Text)
{
    std::string Quoted = "'";
    for (const char Character : Text)
    {
        Quoted += Character == '\'' ? std::string("'\\''") : std::string(1, Character);
    }
    return Quoted + "'";
}

// A file that cannot be opened reads as an empty string, which then shows up as missing expected
// lines.
std::string ReadFile(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// A file in the test's temporary folder, removed with the object.
class FTempFile
{
public:
    explicit FTempFile(const std::string& Contents)
    {
        // mkstemp overwrites the six X characters in place with a unique ending, so it needs a
        // writable string, and Path can be taken only after the call.
        std::string Pattern = testing::TempDir() + "HostSessionXXXXXX";
        const int Descriptor = mkstemp(Pattern.data());
        EXPECT_GE(Descriptor, 0);
        Path = Pattern;
        // Expects one write to take everything; a short write fails the check instead of feeding
        // the host a cut input.
        EXPECT_EQ(write(Descriptor, Contents.data(), Contents.size()), static_cast<ssize_t>(Contents.size()));
        close(Descriptor);
    }
    ~FTempFile() { std::remove(Path.c_str()); }
    // Not copyable, because the first copy to be destroyed would delete the file that the other
    // still names.
    FTempFile(const FTempFile&) = delete;
    FTempFile& operator=(const FTempFile&) = delete;

    std::string Path;
};

// Runs the host from the root folder at a fast frame rate (a later --frame-rate
// in Args wins) with Input as its standard input; standard output and error are
// both captured.
FSessionOutput RunHost(const std::vector<std::string>& Args, const std::string& Input)
{
    // Both files must last until the output has been read back; they are removed when this
    // function returns.
    const FTempFile InputFile(Input);
    const FTempFile OutputFile("");
    // The shell starts in the root folder, so a session cannot lean on the folder the test was
    // started from. The fixed frame rate comes before the case's own arguments, which lets a case
    // replace it. After 30 seconds timeout stops the host and returns its own exit code.
    std::string Command = "cd / && timeout 30 " + ShellQuote(QZ_CONSOLE_HOST_PATH) + " --frame-rate 1000";
    for (const std::string& Arg : Args)
    {
        Command += " " + ShellQuote(Arg);
    }
    // The order of the redirections matters: standard error is pointed at wherever standard output
    // goes, so the output file must be set first.
    Command += " < " + ShellQuote(InputFile.Path) + " > " + ShellQuote(OutputFile.Path) + " 2>&1";

    FSessionOutput Output;
    const int Status = std::system(Command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be decoded. When the host
    // ends in time, timeout passes on the host's own code.
    Output.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Output.Text = ReadFile(OutputFile.Path);
    std::istringstream Stream(Output.Text);
    // getline drops the line feed but would keep a carriage return, so the host's lines must end
    // in a plain line feed to match.
    for (std::string Line; std::getline(Stream, Line);)
    {
        Output.Lines.push_back(Line);
    }
    return Output;
}

// Whether every expected line appears, whole and in this order, among Lines.
bool HasLinesInOrder(const std::vector<std::string>& Lines, const std::vector<std::string>& Expected)
{
    // Next is the index of the expected line still being looked for. With the output A, x, B and
    // the expected lines A, B it goes 0, 1, 1, 2 and matches. With B before A it stops at 1 and
    // fails. A line expected twice must appear twice, and an empty expectation matches any output.
    size_t Next = 0;
    for (const std::string& Line : Lines)
    {
        if (Next < Expected.size() && Line == Expected[Next])
        {
            ++Next;
        }
    }
    return Next == Expected.size();
}

// Works on its own copy of Text. The search resumes after the inserted text, so a replacement that
// contains From is not replaced again. From must not be empty, since an empty match would be found
// at every new position and the loop would not end.
std::string Replace(std::string Text, const std::string& From, const std::string& To)
{
    for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    {
        Text.replace(At, From.size(), To);
    }
    return Text;
}

// One session: what the host is given and what it must answer. IniText comes last and has a
// default, so rows without a settings file of their own can leave it out.
struct FSessionCase
{
    const char* Name;
    std::vector<std::string> Args;
    // Many rows hold no quit word, so the host has to end by itself when this input runs out;
    // otherwise it is stopped by the time limit.
    std::string Input;
    // The rows expect 0 for a session that ran to its end, even with unknown commands in it, 1
    // when a named test could not be found, and 2 when the options are rejected.
    int ExitCode;
    // Whole lines that must appear in this order; "{ini}" stands for the path of
    // the case's settings file.
    std::vector<std::string> ExpectedLines;
    // Searched for anywhere in the output, even inside a line, unlike the expected lines. This is
    // how a row proves that something did not run: after "Quit", the line "Frobnicate" would have
    // printed "Unknown command".
    std::vector<std::string> ForbiddenFragments;
    // When set, written to a temporary file passed with --ini.
    const char* IniText = nullptr;
};

TEST(HostSessionTest, ScriptedSessions)
{
    const FSessionCase Cases[] = {
        {"services list", {}, "OnlineServices List\n", 0, {"0: Console"}, {"Unknown command"}},
        {"unknown command", {}, "Frobnicate now\n", 0, {"Unknown command: Frobnicate now"}, {}},
        {"unterminated quote is not run",
         {},
         "Automation RunTest \"Open name\n",
         0,
         {"Unterminated quote in: Automation RunTest \"Open name"},
         {"No automation test", "Unknown command"}},
        {"blank lines and line feeds with carriage returns",
         {},
         "\n   \r\nHelp\r\n",
         0,
         {"OnlineServices List                           list the service objects: <index>: <name>",
          "OnlineServices Index=N <Component> HELP       list a component's commands"},
         {"Unknown command"}},
        {"quit ends the session", {}, "Quit\nFrobnicate\n", 0, {}, {"Unknown command"}},
        {"exit ends the session", {}, "exit\nFrobnicate\n", 0, {}, {"Unknown command"}},
        {"exec lines run first, in order",
         {"--exec", "First", "--exec", "Second"},
         "Third\n",
         0,
         {"Unknown command: First", "Unknown command: Second", "Unknown command: Third"},
         {}},
        {"exec quit skips standard input", {"--exec", "Quit"}, "Frobnicate\n", 0, {}, {"Unknown command"}},
        {"missing settings file",
         {"--ini", "/nonexistent-folder/Missing.ini"},
         "OnlineServices List\n",
         0,
         {"LogCore: Error: Cannot read settings file '/nonexistent-folder/Missing.ini'; it reads as empty",
          "0: Console"},
         {}},
        {"malformed settings file",
         {},
         "OnlineServices List\n",
         0,
         {"LogCore: Error: Settings file '{ini}', line 2: no '=' in the line; the line is skipped",
          "0: Console"},
         {},
         "[OnlineServices]\nNoEquals\n"},
        {"unknown test name fails the session",
         {},
         "Automation RunTest No.Such.Test\n",
         1,
         {"No automation test named: No.Such.Test (\"Automation List\" lists them)"},
         {}},
        {"bad option", {"--bogus"}, "", 2, {"Unknown option: --bogus"}, {}},
        {"option without its value", {"--ini"}, "", 2, {"Missing value for --ini"}, {}},
        {"frame rate out of range",
         {"--frame-rate", "0"},
         "",
         2,
         {"Invalid frame rate: '0' (a number from 1 to 10000)"},
         {}},
        {"every default component command logs its result line",
         {},
         "OnlineServices Index=0 Auth Login 0 Type Id Scope\n"
         "OnlineServices Index=0 Auth Logout Null:1\n"
         "OnlineServices Index=0 Auth GenerateAuthToken Null:1 Type a,b\n"
         "OnlineServices Index=0 Auth GetAuthToken Null:1 Type a,b\n"
         "OnlineServices Index=0 Auth GenerateAuthCode Null:1 Type a\n"
         "OnlineServices Index=0 Auth GetAccountByPlatformUserId 0\n"
         "OnlineServices Index=0 Auth GetAccountByAccountId Null:1\n"
         "OnlineServices Index=0 Connectivity GetConnectionStatus Service\n"
         "OnlineServices Index=0 ExternalUI ShowFriendsUI Null:1\n"
         "OnlineServices Index=0 Friends QueryFriends Null:1\n"
         "OnlineServices Index=0 Friends GetFriends Null:1\n"
         "OnlineServices Index=0 Permission QueryUserPrivilege Null:1 PlayOnline\n",
         0,
         {"LogOnlineServices: Log: Login result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: Logout result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: GenerateAuthToken result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: GetAuthToken result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: GenerateAuthCode result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: GetAccountByPlatformUserId result: Error [0x100000010000000E]: "
          "not_implemented",
          "LogOnlineServices: Log: GetAccountByAccountId result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: GetConnectionStatus result: { Status: Connected }",
          "LogOnlineServices: Log: ShowFriendsUI result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: QueryFriends result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: GetFriends result: Error [0x100000010000000E]: not_implemented",
          "LogOnlineServices: Log: QueryUserPrivilege result: Error [0x100000010000000E]: not_implemented"},
         {"Unknown command"}},
        {"the lobby component lists its commands and answers them",
         {},
         "OnlineServices Index=0 Lobbies HELP\n"
         "OnlineServices Index=0 Lobbies CreateLobby Null:1 Party Ranked 4 Public mode=ctf \"Null:1 "
         "team=red\"\n",
         0,
         {"CreateLobby LocalUserId LocalName SchemaName MaxMembers JoinPolicy Attributes LocalUsers",
          "FindLobbies", "RestoreLobbies", "JoinLobby", "LeaveLobby LocalUserId LobbyId", "InviteLobbyMember",
          "DeclineLobbyInvitation", "KickLobbyMember", "PromoteLobbyMember", "ModifyLobbySchema",
          "ModifyLobbyJoinPolicy", "ModifyLobbyAttributes", "ModifyLobbyMemberAttributes",
          "GetJoinedLobbies LocalUserId", "GetReceivedInvitations", "FunctionalTest",
          "LogOnlineServices: Log: CreateLobby result: Error [0x100000010000000E]: not_implemented"},
         {"Unknown command", "Failed to parse params"}},
        {"the lobby scenario ends at its logout against the module's authentication",
         {},
         "OnlineServices Index=0 Lobbies FunctionalTest\n",
         0,
         {"LogTemp: Log: [LobbiesFunctionalTest::ConsumeStepResult] Starting secondary operation "
          "FunctionalTestLogoutAllUsers.",
          "LogTemp: Log: [LobbiesFunctionalTest::ConsumeStepResult] Failed secondary operation "
          "FunctionalTestLogoutAllUsers. Error: Error [0x1000000100000002]: request_failure",
          "LogOnlineServices: Log: FunctionalTest result: Error [0x1000000100000002-0x1000000100000002]: "
          "request_failure"},
         {"Unknown command", "FunctionalTestLoginUser"}},
        {"a line that does not parse runs nothing",
         {},
         "OnlineServices Index=0 Auth Logout\nOnlineServices Index=0 Permission HELP\n",
         0,
         {"Failed to parse params", "QueryUserPrivilege LocalUserId Privilege"},
         {"result:", "Unknown command"}},
        {"a component's HELP with nothing to list prints nothing",
         {},
         "OnlineServices Index=0 Presence HELP\nOnlineServices Index=0 Nobody HELP\n",
         0,
         {"Unknown command: OnlineServices Index=0 Nobody HELP"},
         {"Presence"}},
        {"the lobby data check runs by name",
         {},
         "Automation RunTest System.Engine.Online.ClientLobbyDataTest\n",
         0,
         {"Test passed: System.Engine.Online.ClientLobbyDataTest"},
         {"Test failed"}},
        {"a line over the length limit is reported, not run, and the next line runs",
         {},
         "Before\n" + std::string(static_cast<size_t>(FInputLineReader::MaxLineBytes) + 1, 'x') + "\nAfter\n",
         0,
         {"Unknown command: Before",
          "Input line of " + std::to_string(FInputLineReader::MaxLineBytes + 1) +
              " bytes is longer than the limit of " + std::to_string(FInputLineReader::MaxLineBytes) +
              " bytes; it is skipped",
          "Unknown command: After"},
         {"xxxx"}},
        {"help option",
         {"--help"},
         "Frobnicate\n",
         0,
         {"Usage: OnlineServicesConsole [--ini PATH] [--exec LINE]... [--frame-rate HZ] [--help]"},
         {"Unknown command"}},
    };
    for (const FSessionCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::vector<std::string> Args = Case.Args;
        std::vector<std::string> ExpectedLines = Case.ExpectedLines;
        std::unique_ptr<FTempFile> Ini;
        if (Case.IniText)
        {
            Ini = std::make_unique<FTempFile>(Case.IniText);
            Args.insert(Args.begin(), {"--ini", Ini->Path});
            for (std::string& Line : ExpectedLines)
            {
                Line = Replace(Line, "{ini}", Ini->Path);
            }
        }

        const FSessionOutput Output = RunHost(Args, Case.Input);

        ASSERT_NE(Output.ExitCode, TimedOutExitCode) << "the host did not end:\n" << Output.Text;
        EXPECT_EQ(Output.ExitCode, Case.ExitCode) << Output.Text;
        EXPECT_TRUE(HasLinesInOrder(Output.Lines, ExpectedLines)) << Output.Text;
        for (const std::string& Fragment : Case.ForbiddenFragments)
        {
            EXPECT_EQ(Output.Text.find(Fragment), std::string::npos) << Fragment << " in:\n" << Output.Text;
        }
    }
}

// The host loads the same libraries as this process, so it lists the same tests.
TEST(HostSessionTest, AutomationListPrintsEveryRegisteredTest)
{
    std::vector<std::string> Expected;
    for (const FAutomationTestEntry& Entry : FAutomationRegistry::Get().ListTests())
    {
        Expected.push_back(Entry.BeautifiedName.ToUtf8());
    }

    const FSessionOutput Output = RunHost({}, "Automation List\n");

    EXPECT_EQ(Output.ExitCode, 0) << Output.Text;
    // Compares the complete output, so the order must match too, and one extra log line from the
    // host would fail the test.
    EXPECT_EQ(Output.Lines, Expected);
}

// Without --ini the host reads the repository's settings file, from any working
// directory, and it holds no malformed line.
TEST(HostSessionTest, DefaultSettingsFileLoadsWithoutErrors)
{
    const FSessionOutput Output = RunHost({}, "OnlineServices List\n");

    EXPECT_EQ(Output.ExitCode, 0);
    // A settings file that is missing or malformed makes the host log an error line, as the
    // scripted sessions show. Requiring this single line as the entire output therefore proves
    // that the default file was found and read without complaint, even from the root folder where
    // RunHost starts the host.
    EXPECT_EQ(Output.Lines, std::vector<std::string>{"0: Console"});
}
} // namespace
