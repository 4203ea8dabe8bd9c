// The smallest unit on which gcc 12 reports -Wfree-nonheap-object at -O2, with
// the standard library alone: a record holding a std::variant of a string and
// a vector, returned as a temporary into another std::variant. The temporary's
// variant holds the string, yet gcc follows the vector's destructor for it and
// warns that it frees memory that was never allocated. Nothing here is at
// fault.
//
// The project's records have this shape: FCredentialVariant
// (FAuthLogin::Params::CredentialsToken, FAuthGenerateAuthToken::Result::Token)
// inside a TOnlineResult. Tests/Package/CMakeLists.txt compiles this unit at
// configure time; on a compiler that warns here, the consumer's unit that
// builds such results keeps that one warning from failing the build.
#include <string>
#include <variant>
#include <vector>

struct FToken
{
    std::wstring Type;
    std::variant<std::wstring, std::vector<unsigned char>> Token;
};

std::variant<FToken, int> MakeToken(bool bOk)
{
    if (bOk)
    {
        return FToken{};
    }
    return 1;
}
