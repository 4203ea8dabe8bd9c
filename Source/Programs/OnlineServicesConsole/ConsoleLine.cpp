#include "ConsoleLine.h"

#include "Core/Exec.h"
#include "Core/OutputDevice.h"
#include "Core/Parse.h"

namespace
{
bool IsServicesListLine(const FString& Line)
{
    const TCHAR* Cursor = *Line;
    return FParse::Command(Cursor, TEXT("OnlineServices")) && FParse::Command(Cursor, TEXT("List"));
}
} // namespace

bool HasUnterminatedQuote(const FString& Line)
{
    bool bQuoted = false;
    for (int32 Index = 0; Index < Line.Len(); ++Index)
    {
        const TCHAR Character = Line[Index];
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
    if (!FSelfRegisteringExec::StaticExec(nullptr, *Trimmed, Ar) && !IsServicesListLine(Trimmed))
    {
        Ar.Logf(TEXT("Unknown command: %s"), Trimmed);
    }
}
