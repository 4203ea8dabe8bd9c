/*
 * Trims one console line, rejects an open quote, then offers the line to the self-registered
 * handlers through a device that counts replies while forwarding them.
 */
#include "ConsoleLine.h"

#include "Core/Exec.h"
#include "Core/OutputDevice.h"

namespace
{
// Passes replies on to the host's device and counts them.
class FReplyCounter final : public FOutputDevice
{
public:
    explicit FReplyCounter(FOutputDevice& InTarget) : Target(InTarget) {}
    void Serialize(const TCHAR* Text, ELogLevel Verbosity, const FName& Category) override
    {
        ++NumReplies;
        Target.Serialize(Text, Verbosity, Category);
    }
    int32 NumReplies = 0;

private:
    FOutputDevice& Target;
};
} // namespace

bool HasUnterminatedQuote(const FString& Line)
{
    bool bQuoted = false;
    for (int32 Index = 0; Index < Line.Len(); ++Index)
    {
        const TCHAR Character = Line[Index];
        // Escapes count only inside quotes: "a\" is still open at its end because the escaped
        // quote is skipped, while a backslash outside quotes doesn't stop the next quote from
        // opening.
        if (bQuoted && Character == TEXT('\\') && Index + 1 < Line.Len() &&
            (Line[Index + 1] == TEXT('"') || Line[Index + 1] == TEXT('\\')))
        {
            ++Index;
        }
        else if (Character == TEXT('"'))
        {
            bQuoted = !bQuoted;
        }
    }
    return bQuoted;
}

void RunConsoleLine(const FString& Line, FOutputDevice& Ar)
{
    const FString Trimmed = Line.TrimStartAndEnd();
    if (Trimmed.IsEmpty())
    {
        return;
    }
    if (HasUnterminatedQuote(Trimmed))
    {
        Ar.Logf(TEXT("Unterminated quote in: %s"), Trimmed);
        return;
    }
    FReplyCounter Replies(Ar);
    // A handler may print an error yet return false; the reply count then keeps a misleading
    // unknown-command message from following it.
    if (!FSelfRegisteringExec::StaticExec(nullptr, *Trimmed, Replies) && Replies.NumReplies == 0)
    {
        Ar.Logf(TEXT("Unknown command: %s"), Trimmed);
    }
}
