// FParse: reading console lines.
//
// A console line is a zero-terminated wide text. The functions below read words,
// labelled values and tokens from it. None of them keeps state or allocates
// beyond the text it returns; any thread may call them on its own line. A null
// line or label matches nothing.
//
// Terms used below:
// - a blank is a space or one of '\t', '\n', '\v', '\f', '\r';
// - a word character is a letter or digit (std::iswalnum) or '_';
// - letters compare without regard to case.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

struct FParse
{
    // Matches the word Match at Stream, after any blanks. A match needs Match
    // there in full (ignoring case) and no word character right after it, so
    // "List" matches "list 3" and "List" but not "Lists". On a match Stream
    // moves past the word and the blanks after it and the result is true;
    // otherwise Stream is left exactly as it was. An empty Match matches nothing.
    static bool Command(const TCHAR*& Stream, const TCHAR* Match);

    // Looks for the label Match (such as "Index=") anywhere in Stream, ignoring
    // case, at the start of a word: the character before it, if any, is no word
    // character, so "Index=" is not found inside "MyIndex=2". Only the first such
    // place counts. When the label is absent the result is false and Value is
    // left as it was. Stream never moves.
    //
    // int32: the text after the label is read like atoi: blanks skipped, an
    //   optional '+' or '-', then decimal digits; no digits give 0, a number
    //   beyond the 32-bit range gives the nearest limit. True once the label is
    //   found, whatever follows it.
    // uint32: read by QzText::ToUInt32 (Core/TextToNumber.h), the rules of a
    //   32-bit wcstoul in base 10: "-1" gives 4294967295, and so does a number
    //   beyond 32 bits. True once the label is found.
    // FString: when the label is followed by '"', the text up to the next '"'
    //   (or the end of the line); otherwise the run of characters up to the next
    //   blank or the end. May be empty. True once the label is found.
    static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value);

    // Reads the next token of Str into Arg and moves Str past it.
    //
    // Blanks before the token are skipped. When nothing is left the result is
    // false, Arg is empty and Str points at the end of the line. Otherwise the
    // token runs up to the next blank outside double quotes, or the end of the
    // line, and Str is left on the character after it. A double quote switches
    // quoting on and off and is itself dropped: blanks inside quotes belong to
    // the token, so `"a b"` gives `a b`, `x"y z"` gives `xy z` and `""` gives an
    // empty token (and true). A quote left open takes the rest of the line.
    //
    // With bUseEscape, inside quotes `\"` gives `"` (and does not close the
    // quote) and `\\` gives `\`; any other backslash is kept as it stands.
    // Without bUseEscape, and outside quotes in either case, backslashes are
    // plain characters and every double quote switches quoting.
    static bool Token(const TCHAR*& Str, FString& Arg, bool bUseEscape);
};
