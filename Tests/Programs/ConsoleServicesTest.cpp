// The host's service object on the console: a line that reaches one of its
// components with "HELP" is handled, also when the component has no command to
// list; every other line answers as the module's routing answers it.
#include "ConsoleServices.h"
#include "ConsoleLine.h"

#include "Core/SharedPointer.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> ToUtf8(const std::vector<FString>& Lines)
{
    std::vector<std::string> Result;
    for (const FString& Line : Lines)
    {
        Result.push_back(Line.ToUtf8());
    }
    return Result;
}

TEST(ConsoleServicesTest, AComponentsHelpIsHandledAlsoWhenItListsNothing)
{
    const TSharedRef<FConsoleServices> Services = MakeShared<FConsoleServices>();
    Services->Init();
    const std::string Prefix = "OnlineServices Index=" + std::to_string(Services->GetInstanceIndex()) + " ";
    const std::string OtherPrefix =
        "OnlineServices Index=" + std::to_string(Services->GetInstanceIndex() + 1) + " ";
    struct FCase
    {
        std::string Line;
        bool bHandled;
        // What the host prints for the line; "{line}" stands for the line.
        std::vector<std::string> HostOutput;
    };
    const FCase Cases[] = {
        // Presence registers no command: its HELP lists nothing.
        {Prefix + "Presence HELP", true, {}},
        {Prefix + "presence help", true, {}},
        {Prefix + "Presence HELP trailing words", true, {}},
        {Prefix + "Permission HELP", true, {"QueryUserPrivilege LocalUserId Privilege"}},
        // Unknown to this object, or not a HELP: as before.
        {Prefix + "Nobody HELP", false, {"Unknown command: {line}"}},
        {Prefix + "Presence", false, {"Unknown command: {line}"}},
        {Prefix + "Presence Frobnicate", false, {"Unknown command: {line}"}},
        {Prefix + "HELP", false, {"Unknown command: {line}"}},
        {OtherPrefix + "Presence HELP", false, {"Unknown command: {line}"}},
        {"OnlineServices Presence HELP", false, {"Unknown command: {line}"}},
        {Prefix + "Permission QueryUserPrivilege", false, {"Failed to parse params"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Line);
        const FString Line = FString::FromUtf8(Case.Line);
        QzTest::FConsoleCapture Direct;
        EXPECT_EQ(Services->Exec(nullptr, *Line, Direct), Case.bHandled);

        std::vector<std::string> Expected;
        for (const std::string& Text : Case.HostOutput)
        {
            Expected.push_back(Text == "Unknown command: {line}" ? "Unknown command: " + Case.Line : Text);
        }
        QzTest::FConsoleCapture Host;
        RunConsoleLine(Line, Host);
        EXPECT_EQ(ToUtf8(Host.Lines), Expected);
    }
    Services->Destroy();
}
} // namespace
