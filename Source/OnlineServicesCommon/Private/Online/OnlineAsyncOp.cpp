#include "Online/OnlineAsyncOp.h"

#include "Online/OnlineErrorDefinitions.h"

namespace QZ::Online::Private
{
const FOnlineError& GetUnfinishedOperationError()
{
    static const FOnlineError Error = Errors::Unknown();
    return Error;
}

const FString& GetLocalUserIdDataName()
{
    static const FString Name(TEXT("LocalUserId"));
    return Name;
}
} // namespace QZ::Online::Private
