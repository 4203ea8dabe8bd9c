// Feeds arbitrary bytes to the core's text readers: once as the text of a
// settings file (then reads keys named by the input itself), and line by line
// as console lines to the tokenizer, the word matcher and the label readers.
// Beyond the sanitizers, it checks that every reader moves forward and stays
// within its line.
#include "Core/Config.h"
#include "Core/Parse.h"
#include "SettingsNames.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
void Require(bool bCondition)
{
    if (!bCondition)
    {
        __builtin_trap();
    }
}

void ReadSettings(const FString& Text, const TArray<FString>& Lines)
{
    FConfigCache Cache;
    Cache.LoadFromString(TEXT("Fuzz.ini"), Text);

    FString Value;
    TArray<FString> Values;
    Cache.GetString(TEXT("OnlineServices"), TEXT("Key"), Value, TEXT("Fuzz.ini"));
    // Section and key names taken from the input, so that reads hit what it set.
    ForEachSettingsName(Lines,
                        [&](const FString& Section, const FString& Name)
                        {
                            const bool bFound = Cache.GetString(*Section, *Name, Value, TEXT("Fuzz.ini"));
                            const int32 Count = Cache.GetArray(*Section, *Name, Values, TEXT("Fuzz.ini"));
                            Require(Count == Values.Num());
                            Require(bFound == (Count > 0));
                            if (bFound)
                            {
                                Require(Value.Equals(Values[0], ECase::Sensitive));
                            }
                        });
}

void ReadConsoleLine(const FString& LineText)
{
    const TCHAR* const Start = *LineText;
    const TCHAR* const End = Start + std::char_traits<TCHAR>::length(Start);

    for (const bool bUseEscape : {true, false})
    {
        const TCHAR* Cursor = Start;
        FString Token;
        while (FParse::Token(Cursor, Token, bUseEscape))
        {
            Require(Cursor > Start && Cursor <= End);
        }
        Require(Cursor == End && Token.IsEmpty());
    }

    // A word and a label taken from the line itself, and the host's own.
    const TCHAR* Cursor = Start;
    FString FirstToken;
    FParse::Token(Cursor, FirstToken, false);
    for (const TCHAR* Word : {TEXT("OnlineServices"), TEXT("List"), *FirstToken})
    {
        const TCHAR* Stream = Start;
        if (FParse::Command(Stream, Word))
        {
            Require(Stream > Start && Stream <= End);
        }
        else
        {
            Require(Stream == Start);
        }

        int32 Signed = 0;
        uint32 Unsigned = 0;
        FString Text;
        FParse::Value(Start, Word, Signed);
        FParse::Value(Start, Word, Unsigned);
        FParse::Value(Start, Word, Text);
        Require(Text.Len() <= End - Start);
    }
    int32 Index = 0;
    FParse::Value(Start, TEXT("Index="), Index);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = FString::FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size));
    TArray<FString> Lines;
    Text.ParseIntoArray(Lines, TEXT("\n"), true);

    ReadSettings(Text, Lines);
    for (const FString& Line : Lines)
    {
        ReadConsoleLine(Line);
    }
    return 0;
}
