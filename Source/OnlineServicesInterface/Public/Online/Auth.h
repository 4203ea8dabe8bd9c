// IAuth: logging local users in and out, and the tokens and codes of their
// accounts.
//
// Every operation takes its record's Params by rvalue. The asynchronous ones
// return a handle at once and deliver the result through the handle's
// OnComplete; the synchronous ones answer at once with a TOnlineResult. A
// failure is always an FOnlineError in the result, never an exception.
//
// The interface has no destructor slot: a component is destroyed through its
// lifecycle interface, never through an IAuth pointer. Everything runs on the
// game thread.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"
#include "Core/Platform.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Online/OnlineAsyncOpHandle.h"
#include "Online/OnlineEvent.h"
#include "Online/OnlineIdHandle.h"
#include "Online/OnlineInterfaceTypeNames.h"
#include "Online/OnlineResult.h"

#include <variant>

namespace QZ::Online
{
// Whether an account is logged in, one byte.
enum class ELoginStatus : uint8
{
    LoggedOut = 0,
    LoggedIn = 1,
};

// "LoggedOut", "LoggedIn"; any other value as its decimal number.
FString LexToString(ELoginStatus Status);

// A credential or token: text, or raw bytes for services whose tokens are binary.
using FCredentialVariant = std::variant<FString, TArray<uint8>>;

// The account of one local user.
struct FAccountInfo
{
    FPlatformUserId PlatformUserId;
    FAccountIdHandle UserId;
    ELoginStatus LoginStatus = ELoginStatus::LoggedOut;
};

// Raised when a local user's login status changes.
struct FLoginStatusChanged
{
    FAccountIdHandle LocalUserId;
    ELoginStatus PreviousStatus = ELoginStatus::LoggedOut;
    ELoginStatus CurrentStatus = ELoginStatus::LoggedOut;
};

struct FAuthLogin
{
    static constexpr const TCHAR* Name = TEXT("Login");

    struct Params
    {
        FPlatformUserId PlatformUserId;
        FString CredentialsType;
        FString CredentialsId;
        FCredentialVariant CredentialsToken;
        TArray<FString> Scopes;
    };
    struct Result
    {
        TSharedRef<FAccountInfo> AccountInfo;
    };
};

struct FAuthLogout
{
    static constexpr const TCHAR* Name = TEXT("Logout");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        // Also forget the credentials the service stored for the next login.
        bool bForgetCredentials = false;
    };
    struct Result
    {
    };
};

struct FAuthGenerateAuthToken
{
    static constexpr const TCHAR* Name = TEXT("GenerateAuthToken");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FString Type;
        TArray<FString> Scopes;
    };
    struct Result
    {
        FString Type;
        FCredentialVariant Token;
    };
};

struct FAuthGetAuthToken
{
    static constexpr const TCHAR* Name = TEXT("GetAuthToken");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FString Type;
        TArray<FString> Scopes;
    };
    struct Result
    {
        FString Token;
    };
};

struct FAuthGenerateAuthCode
{
    static constexpr const TCHAR* Name = TEXT("GenerateAuthCode");

    struct Params
    {
        FAccountIdHandle LocalUserId;
        FString Type;
        TArray<FString> Scopes;
    };
    struct Result
    {
        FString Code;
    };
};

struct FAuthGetAccountByPlatformUserId
{
    static constexpr const TCHAR* Name = TEXT("GetAccountByPlatformUserId");

    struct Params
    {
        FPlatformUserId PlatformUserId;
    };
    struct Result
    {
        TSharedRef<FAccountInfo> AccountInfo;
    };
};

struct FAuthGetAccountByAccountId
{
    static constexpr const TCHAR* Name = TEXT("GetAccountByAccountId");

    struct Params
    {
        FAccountIdHandle LocalUserId;
    };
    struct Result
    {
        TSharedRef<FAccountInfo> AccountInfo;
    };
};

class IAuth
{
public:
    // The type-name text lookups compare, a row of the interfaces' table.
    static constexpr const TCHAR* TypeName = InterfaceTypeNames::Table[InterfaceTypeNames::Auth];

    virtual TOnlineAsyncOpHandle<FAuthLogin> Login(FAuthLogin::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FAuthLogout> Logout(FAuthLogout::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FAuthGenerateAuthToken>
    GenerateAuthToken(FAuthGenerateAuthToken::Params&& Params) = 0;
    virtual TOnlineResult<FAuthGetAuthToken> GetAuthToken(FAuthGetAuthToken::Params&& Params) = 0;
    virtual TOnlineAsyncOpHandle<FAuthGenerateAuthCode>
    GenerateAuthCode(FAuthGenerateAuthCode::Params&& Params) = 0;
    virtual TOnlineResult<FAuthGetAccountByPlatformUserId>
    GetAccountByPlatformUserId(FAuthGetAccountByPlatformUserId::Params&& Params) = 0;
    virtual TOnlineResult<FAuthGetAccountByAccountId>
    GetAccountByAccountId(FAuthGetAccountByAccountId::Params&& Params) = 0;
    virtual TOnlineEvent<void(const FLoginStatusChanged&)> OnLoginStatusChanged() = 0;

protected:
    ~IAuth() = default;
};
} // namespace QZ::Online
