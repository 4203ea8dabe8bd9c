// FText: display text with the localisation namespace and key it came from.
//
// QZ_LOCTEXT("Namespace", "Key", "Source text") makes a localised text; this
// project ships only the source language, so the display string is the source.
#pragma once

#include "Core/String.h"

class FText
{
public:
    FText() = default;

    static FText FromString(FString Display) { return FText(std::move(Display), FString(), FString()); }
    static FText MakeLocalized(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* Source)
    {
        return FText(FString(Source), FString(Namespace), FString(Key));
    }

    const FString& ToString() const { return Display; }
    const FString& GetNamespace() const { return Namespace; }
    const FString& GetKey() const { return Key; }
    bool IsEmpty() const { return Display.IsEmpty(); }
    // Same display string, compared case-sensitively.
    bool EqualTo(const FText& Other) const { return Display.Equals(Other.Display, ECase::Sensitive); }

private:
    FText(FString InDisplay, FString InNamespace, FString InKey)
        : Display(std::move(InDisplay)), Namespace(std::move(InNamespace)), Key(std::move(InKey))
    {
    }

    FString Display;
    FString Namespace;
    FString Key;
};

#define QZ_LOCTEXT(Namespace, Key, Source) ::FText::MakeLocalized(TEXT(Namespace), TEXT(Key), TEXT(Source))

struct FTextStringHelper
{
    // Reads a text value from Buffer into OutValue and returns the position after
    // what it read, or null when the buffer holds no acceptable text (OutValue is
    // then left as it was). Leading blanks are skipped. A value that starts with
    // a double quote runs to the closing quote (\" and \\ are escapes); a missing
    // closing quote is rejected. Without a quote the rest of the buffer is the
    // value, unless bRequiresQuotes is set, which rejects it. The text takes
    // TextNamespace as its namespace; PackageNamespace is accepted and unused.
    static const TCHAR* ReadFromBuffer(const TCHAR* Buffer, FText& OutValue,
                                       const TCHAR* TextNamespace = nullptr,
                                       const TCHAR* PackageNamespace = nullptr, bool bRequiresQuotes = false);
};

struct FToBoolHelper
{
    // "true", "yes" and "on" (any case) are true; "false", "no", "off" and the
    // empty text are false; otherwise a text starting with a non-zero number is
    // true and anything else false.
    static bool FromCStringWide(const TCHAR* Text);
};
