#include "ConfigParser.h"

#include <cwctype>
#include <string_view>

namespace QzConfigDetail
{
namespace
{
bool IsBlank(TCHAR Character)
{
    return std::iswspace(static_cast<wint_t>(Character)) != 0;
}

std::wstring_view Trim(std::wstring_view Text)
{
    while (!Text.empty() && IsBlank(Text.front()))
    {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsBlank(Text.back()))
    {
        Text.remove_suffix(1);
    }
    return Text;
}

class FParser
{
public:
    FParser(const FString& InFilename, FSections& InSections, TArray<FString>& InErrors)
        : Filename(InFilename), Sections(InSections), Errors(InErrors)
    {
    }

    void ParseLine(std::wstring_view Line)
    {
        ++LineNumber;
        Line = Trim(Line);
        if (Line.empty() || Line.front() == L';' || Line.front() == L'#')
        {
            return;
        }
        if (Line.front() == L'[')
        {
            ParseHeader(Line);
        }
        else
        {
            ParseKey(Line);
        }
    }

private:
    void ParseHeader(std::wstring_view Line)
    {
        // Until a header parses, the keys that follow belong to no section.
        Current = nullptr;
        BadHeaderLine = LineNumber;
        if (Line.size() < 2 || Line.back() != L']')
        {
            Error(TEXT("section header does not end with ']'"));
            return;
        }
        const std::wstring_view Name = Trim(Line.substr(1, Line.size() - 2));
        if (Name.empty())
        {
            Error(TEXT("empty section name"));
            return;
        }
        BadHeaderLine = 0;
        // Sections only grows at the next header, which replaces this pointer.
        Current = &Sections.FindOrAdd(FString(Name));
    }

    void ParseKey(std::wstring_view Line)
    {
        if (!Current)
        {
            if (BadHeaderLine != 0)
            {
                Error(*FString::Printf(TEXT("key under the malformed section header of line %d"),
                                       BadHeaderLine));
            }
            else
            {
                Error(TEXT("key before any section header"));
            }
            return;
        }
        const size_t Equals = Line.find(L'=');
        if (Equals == std::wstring_view::npos)
        {
            Error(TEXT("no '=' in the line"));
            return;
        }
        std::wstring_view Key = Line.substr(0, Equals);
        // "+Key=" appends, as a repeated "Key=" does.
        if (!Key.empty() && Key.front() == L'+')
        {
            Key.remove_prefix(1);
        }
        Key = Trim(Key);
        if (Key.empty())
        {
            Error(TEXT("no key before '='"));
            return;
        }
        Current->FindOrAdd(FString(Key)).Add(FString(Trim(Line.substr(Equals + 1))));
    }

    void Error(const TCHAR* Reason)
    {
        Errors.Add(FString::Printf(TEXT("Settings file '%s', line %d: %s; the line is skipped"), Filename,
                                   LineNumber, Reason));
    }

    const FString& Filename;
    FSections& Sections;
    TArray<FString>& Errors;
    FSection* Current = nullptr;
    int32 LineNumber = 0;
    int32 BadHeaderLine = 0;
};
} // namespace

void ParseConfigText(const FString& Filename, const FString& Text, FSections& OutSections,
                     TArray<FString>& OutErrors)
{
    std::wstring_view Rest(Text.GetStd());
    if (!Rest.empty() && Rest.front() == L'\xFEFF')
    {
        Rest.remove_prefix(1);
    }
    FParser Parser(Filename, OutSections, OutErrors);
    // Lines end at "\n", "\r\n" or a lone "\r".
    while (!Rest.empty())
    {
        const size_t End = Rest.find_first_of(L"\r\n");
        if (End == std::wstring_view::npos)
        {
            Parser.ParseLine(Rest);
            break;
        }
        Parser.ParseLine(Rest.substr(0, End));
        const size_t Next =
            (Rest[End] == L'\r' && End + 1 < Rest.size() && Rest[End + 1] == L'\n') ? End + 2 : End + 1;
        Rest.remove_prefix(Next);
    }
}
} // namespace QzConfigDetail
