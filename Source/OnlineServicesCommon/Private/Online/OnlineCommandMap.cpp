/*
 * Sends a console command to the handler registered under its first word, with HELP as a fallback
 * that asks each handler for its help.
 */
#include "Online/OnlineCommandMap.h"

#include "Core/Parse.h"

namespace QZ::Online
{
void FOnlineCommandMap::Register(const FString& OperationName, TUniquePtr<IOnlineExecHandler>&& Handler)
{
    Handlers.Add(OperationName, std::move(Handler));
}

bool FOnlineCommandMap::Exec(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar)
{
    FString Token;
    // Token moves Cmd past the word it reads, so the handler gets only the arguments.
    if (!FParse::Token(Cmd, Token, false))
    {
        return false;
    }
    if (IOnlineExecHandler* Handler = Find(Token))
    {
        return Handler->Exec(World, Cmd, Ar);
    }
    // Checked after the map, so a handler registered as HELP takes precedence.
    if (Token == TEXT("HELP"))
    {
        return Help(World, Cmd, Ar);
    }
    return false;
}

bool FOnlineCommandMap::Help(UWorld* World, const TCHAR* Cmd, FOutputDevice& Ar)
{
    for (const auto& Entry : Handlers)
    {
        Entry.Value->Help(World, Cmd, Ar);
    }
    return false;
}

IOnlineExecHandler* FOnlineCommandMap::Find(const FString& OperationName) const
{
    const TUniquePtr<IOnlineExecHandler>* Handler = Handlers.Find(OperationName);
    return Handler ? Handler->get() : nullptr;
}
} // namespace QZ::Online
