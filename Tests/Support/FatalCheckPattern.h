// The death-test pattern of a failed fatal check.
//
// QZ_CHECK writes "Fatal check failed: <expression> [<file>:<line>]" and
// QZ_CHECK_MSG adds " <message>"; FatalCheckPattern builds the regular
// expression that matches exactly that line for EXPECT_DEATH, with the
// expression and message taken literally.
#pragma once

#include <cstring>
#include <string>

namespace QzTest
{
inline std::string EscapeForPattern(const char* Literal)
{
    std::string Escaped;
    for (const char* Cursor = Literal; *Cursor; ++Cursor)
    {
        if (std::strchr("\\.^$|()[]{}*+?", *Cursor))
        {
            Escaped += '\\';
        }
        Escaped += *Cursor;
    }
    return Escaped;
}

inline std::string FatalCheckPattern(const char* Expression, const char* Message = nullptr)
{
    std::string Pattern = "Fatal check failed: " + EscapeForPattern(Expression) + " \\[[^]]*:[0-9]+\\]";
    if (Message)
    {
        Pattern += " " + EscapeForPattern(Message);
    }
    return Pattern;
}
} // namespace QzTest
