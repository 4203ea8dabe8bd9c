/*
 * Reads a display text, quoted or bare, and a boolean from wide characters. Both readers skip
 * leading blanks and accept null; the text reader returns where it stopped, or null with OutValue
 * untouched on failure.
 */
#include "Core/Text.h"

#include "Core/TextToNumber.h"

const TCHAR* FTextStringHelper::ReadFromBuffer(const TCHAR* Buffer, FText& OutValue,
                                               const TCHAR* TextNamespace, const TCHAR* /*PackageNamespace*/,
                                               bool bRequiresQuotes)
{
    if (!Buffer)
    {
        return nullptr;
    }
    const TCHAR* Cursor = Buffer;
    while (IsBlankCharacter(*Cursor))
    {
        ++Cursor;
    }
    FString Display;
    if (*Cursor == L'"')
    {
        ++Cursor;
        for (;;)
        {
            if (*Cursor == 0)
            {
                return nullptr;
            }
            if (*Cursor == L'"')
            {
                ++Cursor;
                break;
            }
            // A backslash is dropped only before a quote or another backslash; before other
            // characters it stays in the text.
            if (*Cursor == L'\\' && (Cursor[1] == L'"' || Cursor[1] == L'\\'))
            {
                ++Cursor;
            }
            Display += *Cursor++;
        }
    }
    else
    {
        if (bRequiresQuotes)
        {
            return nullptr;
        }
        // Bare text runs to the terminator, so the returned pointer is at the end.
        Display = FString(Cursor);
        while (*Cursor)
        {
            ++Cursor;
        }
    }
    OutValue = FText::MakeLocalized(TextNamespace ? TextNamespace : L"", L"", *Display);
    return Cursor;
}

bool FToBoolHelper::FromCStringWide(const TCHAR* Text)
{
    if (!Text)
    {
        return false;
    }
    while (IsBlankCharacter(*Text))
    {
        ++Text;
    }
    if (Stricmp(Text, L"true") == 0 || Stricmp(Text, L"yes") == 0 || Stricmp(Text, L"on") == 0)
    {
        return true;
    }
    if (Stricmp(Text, L"false") == 0 || Stricmp(Text, L"no") == 0 || Stricmp(Text, L"off") == 0)
    {
        return false;
    }
    // Words must match whole; anything else is read as a number, so "2x" is true and "maybe"
    // false.
    return QzText::ToInt64(Text) != 0;
}
