#include "ConfigParser.h"

#include <cwctype>
#include <string_view>

namespace QzConfigDetail
{
namespace
{
constexpr TCHAR ByteOrderMark = L'\xFEFF';

// How many bytes of a file are decoded at a time (more when one line is longer).
constexpr size_t ChunkBytes = 64 * 1024;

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
    FParser(const FString& InFilename, FConfigTable& InTable, TArray<FString>& InErrors)
        : Filename(InFilename), Table(InTable), Errors(InErrors)
    {
    }

    // Parses Text, which ends at the end of the input or just after a line
    // break: lines end at "\n", "\r\n" or a lone "\r".
    void ParseText(std::wstring_view Text)
    {
        while (!Text.empty())
        {
            const size_t End = Text.find_first_of(L"\r\n");
            if (End == std::wstring_view::npos)
            {
                ParseLine(Text);
                break;
            }
            ParseLine(Text.substr(0, End));
            const size_t Next =
                (Text[End] == L'\r' && End + 1 < Text.size() && Text[End + 1] == L'\n') ? End + 2 : End + 1;
            Text.remove_prefix(Next);
        }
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
        bInSection = false;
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
        Table.BeginSection(Name);
        bInSection = true;
    }

    void ParseKey(std::wstring_view Line)
    {
        if (!bInSection)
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
        Table.AddValue(Key, Trim(Line.substr(Equals + 1)));
    }

    void Error(const TCHAR* Reason)
    {
        Errors.Add(FString::Printf(TEXT("Settings file '%s', line %d: %s; the line is skipped"), Filename,
                                   LineNumber, Reason));
    }

    const FString& Filename;
    FConfigTable& Table;
    TArray<FString>& Errors;
    bool bInSection = false;
    int32 LineNumber = 0;
    int32 BadHeaderLine = 0;
};
} // namespace

void ParseConfigText(const FString& Filename, const FString& Text, FConfigTable& OutTable,
                     TArray<FString>& OutErrors)
{
    std::wstring_view Rest(Text.GetStd());
    if (!Rest.empty() && Rest.front() == ByteOrderMark)
    {
        Rest.remove_prefix(1);
    }
    FParser Parser(Filename, OutTable, OutErrors);
    Parser.ParseText(Rest);
    OutTable.Finish();
}

void ParseConfigBytes(const FString& Filename, std::string_view Utf8, FConfigTable& OutTable,
                      TArray<FString>& OutErrors)
{
    FParser Parser(Filename, OutTable, OutErrors);
    bool bFirst = true;
    while (!Utf8.empty())
    {
        // Cut just after a line feed: a line feed byte is always a character of
        // its own, so each piece decodes to what it would as part of the whole,
        // and ends at a line break (a "\r\n" is never split).
        size_t End = Utf8.size();
        if (End > ChunkBytes)
        {
            End = Utf8.rfind('\n', ChunkBytes - 1);
            End = End == std::string_view::npos ? Utf8.find('\n', ChunkBytes) : End;
            End = End == std::string_view::npos ? Utf8.size() : End + 1;
        }
        const FString Piece = FString::FromUtf8(Utf8.substr(0, End));
        std::wstring_view Text(Piece.GetStd());
        if (bFirst && !Text.empty() && Text.front() == ByteOrderMark)
        {
            Text.remove_prefix(1);
        }
        bFirst = false;
        Parser.ParseText(Text);
        Utf8.remove_prefix(End);
    }
    OutTable.Finish();
}
} // namespace QzConfigDetail
