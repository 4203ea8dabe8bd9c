// The errors the common layer raises, and the details object behind them.
//
// Every error the layer raises itself comes from one of the six factories in
// QZ::Online::Errors. Each call builds a new error: a new FOnlineErrorDetails,
// made in one allocation with its counts, so errors from two calls never share
// a details object; and, when InnerError is given, a new shared copy of it as
// the wrapped error, which shares the inner error's own details and chain. The
// constant texts of each kind (identifier, display text with its namespace and
// key) are made once and shared by every details object of that kind; they
// never change.
//
// The factories may be called on any thread.
//
//     factory           code                identifier           text key
//     RequestFailure    0x1000000100000002  "request_failure"    "RequestFailure"
//     InvalidUser       0x1000000100000004  "invalid_user"       "InvalidUser"
//     NotImplemented    0x100000010000000E  "not_implemented"    "NotImplemented"
//     MissingInterface  0x100000010000000F  "missing_interface"  "MissingInterface"
//     Canceled          0x1000000100000010  "cancelled"          "Canceled"
//     Unknown           0x1000000100000011  "unknown"            "Unknown"
//
// Display texts live in the localisation namespace "OnlineErrors".
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Optional.h"
#include "Core/String.h"
#include "Core/Text.h"
#include "Online/OnlineError.h"

#include <utility>

namespace QZ::Online
{
// The details of every error the common layer builds. Immutable.
class FOnlineErrorDetails final : public IOnlineErrorDetails
{
public:
    // Marks the form that refers to constants instead of copying them.
    struct FConstants
    {
    };

    // Keeps its own copies of the identifier and the text.
    FOnlineErrorDetails(FString InErrorId, FText InText)
        : OwnErrorId(std::move(InErrorId)), OwnText(std::move(InText)), ErrorId(&OwnErrorId), Text(&OwnText)
    {
    }
    // Refers to an identifier and a text that outlive every error, as the
    // factories' texts do (made once, never destroyed): nothing is copied.
    FOnlineErrorDetails(FConstants, const FString& ConstantErrorId, const FText& ConstantText)
        : ErrorId(&ConstantErrorId), Text(&ConstantText)
    {
    }
    // A copy keeps copies of what the original kept, and refers to what it
    // referred to.
    FOnlineErrorDetails(const FOnlineErrorDetails& Other)
        : OwnErrorId(Other.OwnErrorId), OwnText(Other.OwnText),
          ErrorId(Other.ErrorId == &Other.OwnErrorId ? &OwnErrorId : Other.ErrorId),
          Text(Other.Text == &Other.OwnText ? &OwnText : Other.Text)
    {
    }
    FOnlineErrorDetails& operator=(const FOnlineErrorDetails&) = delete;

    FText GetText() const override { return *Text; }
    // The identifier, whichever error is passed: it is not consulted.
    FString GetErrorId(const FOnlineError&) const override { return *ErrorId; }

private:
    FString OwnErrorId;
    FText OwnText;
    const FString* ErrorId;
    const FText* Text;
};

namespace Errors
{
namespace ErrorCode
{
// The codes of the common layer's errors; all share 0x10000001 in their upper
// 32 bits.
inline constexpr uint64 RequestFailure = 0x1000000100000002ull;
inline constexpr uint64 InvalidUser = 0x1000000100000004ull;
inline constexpr uint64 NotImplemented = 0x100000010000000Eull;
inline constexpr uint64 MissingInterface = 0x100000010000000Full;
inline constexpr uint64 Canceled = 0x1000000100000010ull;
inline constexpr uint64 Unknown = 0x1000000100000011ull;
} // namespace ErrorCode

// "Failed to send request".
FOnlineError RequestFailure(TOptional<FOnlineError> InnerError = {});
// "No valid user".
FOnlineError InvalidUser(TOptional<FOnlineError> InnerError = {});
// "Not implemented": what every operation a back end leaves alone answers.
FOnlineError NotImplemented(TOptional<FOnlineError> InnerError = {});
// "Interface not found".
FOnlineError MissingInterface(TOptional<FOnlineError> InnerError = {});
// "Operation was cancelled".
FOnlineError Canceled(TOptional<FOnlineError> InnerError = {});
// "Unknown Error": also what an operation holds until it completes.
FOnlineError Unknown(TOptional<FOnlineError> InnerError = {});
} // namespace Errors
} // namespace QZ::Online
