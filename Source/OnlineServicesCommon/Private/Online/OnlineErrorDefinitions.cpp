#include "Online/OnlineErrorDefinitions.h"

#include "Core/KeptUntilExit.h"
#include "Core/SharedPointer.h"

#include <memory>
#include <utility>

namespace QZ::Online::Errors
{
namespace
{
// What every error of one kind has in common. Made once per kind and kept until
// the process ends, so that errors may be made anywhere, also during exit.
struct FErrorKind
{
    uint64 Code;
    FString ErrorId;
    FText Text;
};
using FKeptErrorKind = TKeptUntilExit<FErrorKind>;

FErrorKind MakeKind(uint64 Code, const TCHAR* ErrorId, FText Text)
{
    return FErrorKind{Code, FString(ErrorId), std::move(Text)};
}

FOnlineError MakeError(const FErrorKind& Kind, TOptional<FOnlineError>&& InnerError)
{
    TSharedPtr<const FOnlineError> Inner;
    if (InnerError.IsSet())
    {
        // The parameter is this call's own copy, so it moves into the new share.
        Inner = MakeShared<FOnlineError>(std::move(InnerError.GetValue()));
    }
    // The details object of this call, in one allocation with its counts; it
    // refers to the kind's texts.
    TSharedPtr<const IOnlineErrorDetails> Details(std::make_shared<const FOnlineErrorDetails>(
        FOnlineErrorDetails::FConstants(), Kind.ErrorId, Kind.Text));
    return FOnlineError(Kind.Code, std::move(Details), std::move(Inner));
}
} // namespace

FOnlineError RequestFailure(TOptional<FOnlineError> InnerError)
{
    static const FKeptErrorKind Kind(
        MakeKind(ErrorCode::RequestFailure, TEXT("request_failure"),
                 QZ_LOCTEXT("OnlineErrors", "RequestFailure", "Failed to send request")));
    return MakeError(*Kind, std::move(InnerError));
}

FOnlineError InvalidUser(TOptional<FOnlineError> InnerError)
{
    static const FKeptErrorKind Kind(MakeKind(ErrorCode::InvalidUser, TEXT("invalid_user"),
                                              QZ_LOCTEXT("OnlineErrors", "InvalidUser", "No valid user")));
    return MakeError(*Kind, std::move(InnerError));
}

FOnlineError NotImplemented(TOptional<FOnlineError> InnerError)
{
    static const FKeptErrorKind Kind(
        MakeKind(ErrorCode::NotImplemented, TEXT("not_implemented"),
                 QZ_LOCTEXT("OnlineErrors", "NotImplemented", "Not implemented")));
    return MakeError(*Kind, std::move(InnerError));
}

FOnlineError MissingInterface(TOptional<FOnlineError> InnerError)
{
    static const FKeptErrorKind Kind(
        MakeKind(ErrorCode::MissingInterface, TEXT("missing_interface"),
                 QZ_LOCTEXT("OnlineErrors", "MissingInterface", "Interface not found")));
    return MakeError(*Kind, std::move(InnerError));
}

FOnlineError Canceled(TOptional<FOnlineError> InnerError)
{
    static const FKeptErrorKind Kind(
        MakeKind(ErrorCode::Canceled, TEXT("cancelled"),
                 QZ_LOCTEXT("OnlineErrors", "Canceled", "Operation was cancelled")));
    return MakeError(*Kind, std::move(InnerError));
}

FOnlineError Unknown(TOptional<FOnlineError> InnerError)
{
    static const FKeptErrorKind Kind(MakeKind(ErrorCode::Unknown, TEXT("unknown"),
                                              QZ_LOCTEXT("OnlineErrors", "Unknown", "Unknown Error")));
    return MakeError(*Kind, std::move(InnerError));
}
} // namespace QZ::Online::Errors
