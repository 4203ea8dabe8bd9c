/*
 * Supplies two shared constants, each built on first use and returned by reference, so repeated
 * calls build nothing new.
 */
#include "Online/OnlineAsyncOp.h"

#include "Online/OnlineErrorDefinitions.h"

namespace QZ::Online::Private
{
const FOnlineError& GetUnfinishedOperationError()
{
    static const FOnlineError Error = Errors::Unknown();
    return Error;
}

const FOnlineAsyncOpDataName& GetLocalUserIdDataName()
{
    static const FOnlineAsyncOpDataName Name(TEXT("LocalUserId"));
    return Name;
}
} // namespace QZ::Online::Private
