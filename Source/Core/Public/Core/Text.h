// FText: display text with the localisation namespace and key it came from.
//
// QZ_LOCTEXT("Namespace", "Key", "Source text") makes a localised text; this
// project ships only the source language, so the display string is the source.
//
// A text never changes once made, and its copies share its parts (display
// string, namespace, key) through a thread-safe count: copying a text allocates
// nothing, so a text made once can be handed out again and again, on any
// thread. An empty text (display, namespace and key all empty) holds no parts;
// the empty string it shows is kept until the process ends, so an empty text
// reads alike during exit.
#pragma once

#include "Core/KeptUntilExit.h"
#include "Core/String.h"

#include <memory>
#include <utility>

class FText
{
public:
    FText() = default;

    static FText FromString(FString Display) { return FText(std::move(Display), FString(), FString()); }
    static FText MakeLocalized(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* Source)
    {
        return FText(FString(Source), FString(Namespace), FString(Key));
    }

    const FString& ToString() const { return Parts ? Parts->Display : GetEmptyString(); }
    const FString& GetNamespace() const { return Parts ? Parts->Namespace : GetEmptyString(); }
    const FString& GetKey() const { return Parts ? Parts->Key : GetEmptyString(); }
    bool IsEmpty() const { return ToString().IsEmpty(); }
    // Same display string, compared case-sensitively.
    bool EqualTo(const FText& Other) const { return ToString().Equals(Other.ToString(), ECase::Sensitive); }

private:
    struct FParts
    {
        FString Display;
        FString Namespace;
        FString Key;
    };

    FText(FString InDisplay, FString InNamespace, FString InKey)
    {
        if (!InDisplay.IsEmpty() || !InNamespace.IsEmpty() || !InKey.IsEmpty())
        {
            Parts = std::make_shared<const FParts>(
                FParts{std::move(InDisplay), std::move(InNamespace), std::move(InKey)});
        }
    }

    static const FString& GetEmptyString()
    {
        // Kept until the process ends: empty texts are read during exit too.
        static const TKeptUntilExit<FString> Empty;
        return *Empty;
    }

    std::shared_ptr<const FParts> Parts;
};

#define QZ_LOCTEXT(Namespace, Key, Source) ::FText::MakeLocalized(TEXT(Namespace), TEXT(Key), TEXT(Source))

struct FTextStringHelper
{
    // Reads a text value from Buffer into OutValue and returns the position after
    // what it read, or null when the buffer holds no acceptable text (OutValue is
    // then left as it was). Leading blanks (the space and '\t', '\n', '\v', '\f',
    // '\r', whatever the locale) are skipped. A value that starts with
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
    // After the leading blanks (the space and '\t', '\n', '\v', '\f', '\r',
    // whatever the locale): "true", "yes" and "on" (ASCII letters in any case) are
    // true; "false", "no", "off" and the empty text are false; otherwise a text
    // starting with a non-zero integer (QzText::ToInt64) is true and anything else
    // false. A null text is false.
    static bool FromCStringWide(const TCHAR* Text);
};
