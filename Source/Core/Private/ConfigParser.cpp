#include "ConfigParser.h"

#include <cstring>
#include <cwchar>
#include <string_view>

namespace QzConfigDetail
{
namespace
{
constexpr TCHAR ByteOrderMark = L'\xFEFF';

// How many bytes of a file are decoded at a time (more when one line is longer).
constexpr size_t ChunkBytes = 64 * 1024;

std::wstring_view Trim(std::wstring_view Text)
{
    while (!Text.empty() && IsBlankCharacter(Text.front()))
    {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsBlankCharacter(Text.back()))
    {
        Text.remove_suffix(1);
    }
    return Text;
}

// The position of the first Character in Text from From on, or Text's size.
size_t FindFrom(std::wstring_view Text, size_t From, TCHAR Character)
{
    const TCHAR* const Found = std::wmemchr(Text.data() + From, Character, Text.size() - From);
    return Found ? static_cast<size_t>(Found - Text.data()) : Text.size();
}

// Decodes Utf8 as FString::FromUtf8 does, into Buffer; text that is all ASCII,
// the usual case, is only widened.
std::wstring_view DecodePiece(std::string_view Utf8, std::wstring& Buffer)
{
    const unsigned char* const Bytes = reinterpret_cast<const unsigned char*>(Utf8.data());
    const size_t Size = Utf8.size();
    // Eight bytes at a time: any top bit set means a byte that is not ASCII.
    uint64 TopBits = 0;
    size_t Index = 0;
    for (; Index + sizeof(uint64) <= Size; Index += sizeof(uint64))
    {
        uint64 Word;
        std::memcpy(&Word, Bytes + Index, sizeof(Word));
        TopBits |= Word;
    }
    for (; Index < Size; ++Index)
    {
        TopBits |= Bytes[Index];
    }
    if (TopBits & 0x8080808080808080ull)
    {
        Buffer = FString::FromUtf8(Utf8).GetStd();
        return Buffer;
    }
    Buffer.resize(Size);
    TCHAR* Out = Buffer.data();
    for (const unsigned char* In = Bytes; In != Bytes + Size; ++In, ++Out)
    {
        *Out = static_cast<TCHAR>(*In);
    }
    return Buffer;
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
        // The next '\n' and the next '\r', each searched for again only once
        // passed, so that no character is looked at twice.
        size_t Feed = FindFrom(Text, 0, L'\n');
        size_t Return = FindFrom(Text, 0, L'\r');
        size_t Start = 0;
        while (Start < Text.size())
        {
            const size_t End = Feed < Return ? Feed : Return;
            ParseLine(Text.substr(Start, End - Start));
            if (End == Text.size())
            {
                break;
            }
            // A "\r\n" is one line break.
            Start = End == Return && Return + 1 == Feed && Feed < Text.size() ? End + 2 : End + 1;
            Feed = Feed < Start ? FindFrom(Text, Start, L'\n') : Feed;
            Return = Return < Start ? FindFrom(Text, Start, L'\r') : Return;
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
    std::wstring Wide;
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
        const std::wstring_view Text = DecodePiece(Utf8.substr(0, End), Wide);
        Parser.ParseText(bFirst && !Text.empty() && Text.front() == ByteOrderMark ? Text.substr(1) : Text);
        bFirst = false;
        Utf8.remove_prefix(End);
    }
    OutTable.Finish();
}
} // namespace QzConfigDetail
