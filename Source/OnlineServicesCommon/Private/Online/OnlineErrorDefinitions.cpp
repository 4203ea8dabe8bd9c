#include "Online/OnlineErrorDefinitions.h"

#include "Core/SharedPointer.h"

#include <utility>

namespace QZ::Online::Errors
{
namespace
{
FOnlineError MakeError(uint64 Code, const TCHAR* ErrorId, FText Text, TOptional<FOnlineError>&& InnerError)
{
    TSharedPtr<const FOnlineError> Inner;
    if (InnerError.IsSet())
    {
        // The parameter is this call's own copy, so it moves into the new share.
        Inner = MakeShared<FOnlineError>(std::move(InnerError.GetValue()));
    }
    TSharedPtr<const IOnlineErrorDetails> Details =
        MakeShared<FOnlineErrorDetails>(FString(ErrorId), std::move(Text));
    return FOnlineError(Code, std::move(Details), std::move(Inner));
}
} // namespace

FOnlineError RequestFailure(TOptional<FOnlineError> InnerError)
{
    return MakeError(ErrorCode::RequestFailure, TEXT("request_failure"),
                     QZ_LOCTEXT("OnlineErrors", "RequestFailure", "Failed to send request"),
                     std::move(InnerError));
}

FOnlineError InvalidUser(TOptional<FOnlineError> InnerError)
{
    return MakeError(ErrorCode::InvalidUser, TEXT("invalid_user"),
                     QZ_LOCTEXT("OnlineErrors", "InvalidUser", "No valid user"), std::move(InnerError));
}

FOnlineError NotImplemented(TOptional<FOnlineError> InnerError)
{
    return MakeError(ErrorCode::NotImplemented, TEXT("not_implemented"),
                     QZ_LOCTEXT("OnlineErrors", "NotImplemented", "Not implemented"), std::move(InnerError));
}

FOnlineError MissingInterface(TOptional<FOnlineError> InnerError)
{
    return MakeError(ErrorCode::MissingInterface, TEXT("missing_interface"),
                     QZ_LOCTEXT("OnlineErrors", "MissingInterface", "Interface not found"),
                     std::move(InnerError));
}

FOnlineError Canceled(TOptional<FOnlineError> InnerError)
{
    return MakeError(ErrorCode::Canceled, TEXT("cancelled"),
                     QZ_LOCTEXT("OnlineErrors", "Canceled", "Operation was cancelled"),
                     std::move(InnerError));
}

FOnlineError Unknown(TOptional<FOnlineError> InnerError)
{
    return MakeError(ErrorCode::Unknown, TEXT("unknown"),
                     QZ_LOCTEXT("OnlineErrors", "Unknown", "Unknown Error"), std::move(InnerError));
}
} // namespace QZ::Online::Errors
