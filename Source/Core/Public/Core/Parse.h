// FParse: reading console lines.
//
// A console line is a zero-terminated wide text. The functions below read words,
// labelled values and tokens from it. None of them keeps state or allocates
// beyond the text it returns; any thread may call them on its own line. A null
// line or label matches nothing.
//
// Terms used below, all of them the same whatever the process locale:
// - a blank is a space or one of '\t', '\n', '\v', '\f', '\r';
// - a word character is an ASCII letter or digit, '_', or a character above
//   U+007F that is none of the spaces, punctuation and symbols below, so
//   letters of every script continue a word ("Quité" is one word) and an arrow
//   or a dash ends one ("List→x" begins with the word "List"). The characters
//   that end a word: U+0080 to U+00BF but for ª, µ and º (Latin-1 controls,
//   punctuation and symbols), × and ÷, General Punctuation (U+2000 to U+206F),
//   Currency Symbols (U+20A0 to U+20CF), U+2190 to U+2BFF (arrows, mathematical
//   operators, technical symbols, box drawing, shapes, dingbats, Braille),
//   Supplemental Punctuation (U+2E00 to U+2E7F), the ideographic space and
//   CJK punctuation (U+3000 to U+3004, U+3008 to U+3020, U+3030, U+303D to
//   U+303F), Vertical Forms, CJK Compatibility Forms and Small Form Variants
//   (U+FE10 to U+FE1F, U+FE30 to U+FE6F), the fullwidth punctuation and symbols
//   (U+FF01 to U+FF0F, U+FF1A to U+FF20, U+FF3B to U+FF40, U+FF5B to U+FF65,
//   U+FFE0 to U+FFEE), Specials (U+FFF9 to U+FFFF), and the tiles, emoji and
//   pictographs of U+1F000 to U+1FAFF;
// - letters compare without regard to case, by the ASCII fold of Core/String.h
//   (a to z match A to Z; every other character matches only itself).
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
    //   blank or the end. May be empty. True once the label is found. Value may
    //   be the text that Stream points into: it is written once the read is done.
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
    //
    // Arg must not hold the text that Str points into, since Str is left
    // pointing into the line that Arg's new contents would replace: a broken
    // invariant (fatal check).
    static bool Token(const TCHAR*& Str, FString& Arg, bool bUseEscape);
};
