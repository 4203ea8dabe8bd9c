// FOnlineError: the value every failed operation completes with.
//
// An error is a 64-bit code, an immutable details object (identifier string and
// display text) shared by every copy, and optionally the error it wraps (Inner).
// Following Inner gives the chain of wrapped errors, outermost first. Copies
// share their details and inner chain; nothing is deep-copied. Reference counts
// are atomic and details never change, so errors may be copied, passed and
// released on any thread.
//
// Errors compare equal when their codes are equal: two errors made by the same
// factory are equal whatever they wrap.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Core/Text.h"

namespace QZ::Online
{
class FOnlineError;

// What an error's details object offers. Implementations are immutable.
class IOnlineErrorDetails
{
public:
    virtual ~IOnlineErrorDetails() = default;
    // The display text.
    virtual FText GetText() const = 0;
    // The fixed lower-case identifier of the error kind, such as "not_implemented".
    // Error is the error that holds these details.
    virtual FString GetErrorId(const FOnlineError& Error) const = 0;
};

class FOnlineError
{
public:
    FOnlineError(uint64 InErrorCode, TSharedPtr<const IOnlineErrorDetails> InDetails,
                 TSharedPtr<const FOnlineError> InInner = nullptr)
        : Details(std::move(InDetails)), Inner(std::move(InInner)), ErrorCode(InErrorCode)
    {
    }

    uint64 GetErrorCode() const { return ErrorCode; }
    const TSharedPtr<const IOnlineErrorDetails>& GetDetails() const { return Details; }
    const TSharedPtr<const FOnlineError>& GetInner() const { return Inner; }

    // The details' text and identifier; empty when the error has no details.
    FText GetText() const;
    FString GetErrorId() const;

    // The log form:
    //   - without details: "Success" for code 0, else "Error %x" of the code;
    //   - with details: the identifier, preceded when bIncludePrefix is set by
    //     "Error [<codes>]: ", where <codes> is the text of this error's code
    //     followed by "-" and the code text of each wrapped error, outermost first.
    // For example: "Error [0x1000000100000010-0x1000000100000002]: cancelled".
    FString ToLogString(bool bIncludePrefix = true) const;

    friend bool operator==(const FOnlineError& A, const FOnlineError& B)
    {
        return A.ErrorCode == B.ErrorCode;
    }

private:
    TSharedPtr<const IOnlineErrorDetails> Details;
    TSharedPtr<const FOnlineError> Inner;
    uint64 ErrorCode = 0;
};

namespace Errors::ErrorCode
{
// The text of an error code: "0x" and its sixteen upper-case hexadecimal digits.
FString ToString(uint64 ErrorCode);
} // namespace Errors::ErrorCode
} // namespace QZ::Online
