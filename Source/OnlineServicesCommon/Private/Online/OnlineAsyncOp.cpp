#include "Online/OnlineAsyncOp.h"

#include "Core/KeptUntilExit.h"
#include "Online/OnlineErrorDefinitions.h"

namespace QZ::Online::Private
{
// Both are kept until the process ends: operations are made during exit too, by
// the callbacks of those that a service object in static storage cancels.
const FOnlineError& GetUnfinishedOperationError()
{
    static const TKeptUntilExit<FOnlineError> Error(Errors::Unknown());
    return *Error;
}

const FOnlineAsyncOpDataName& GetLocalUserIdDataName()
{
    static const TKeptUntilExit<FOnlineAsyncOpDataName> Name(FString(TEXT("LocalUserId")));
    return *Name;
}
} // namespace QZ::Online::Private
