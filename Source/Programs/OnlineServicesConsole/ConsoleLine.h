// Running one console line of the host: checks, the console chain, the reply
// to a line nobody handles.
//
// RunConsoleLine trims the line and then:
//   - a blank line is ignored;
//   - a line that leaves a double quote open prints
//     "Unterminated quote in: <line>" and is not run, since the token reader
//     would otherwise take the rest of the line as one argument;
//   - any other line goes to the console chain (FSelfRegisteringExec::StaticExec)
//     with Ar for the replies; when nobody handles it and nothing replied, the
//     host prints "Unknown command: <line>".
// A reply counts as an answer: "OnlineServices List" (every service object
// prints its line and passes the line on) and "Failed to parse params" are
// reported as not handled by the chain, yet answered. A component's "HELP" is
// handled: the host's service object says so also when the component has no
// command to list and prints nothing (FConsoleServices), so the host prints
// nothing either.
//
// Game thread only, like the console chain.
#pragma once

#include "Core/String.h"

class FOutputDevice;

// Whether Line ends inside double quotes, read as the console's argument reader
// reads it: a double quote opens and closes quoting; inside quotes "\"" and "\\"
// are escapes, so the first does not close the quote.
bool HasUnterminatedQuote(const FString& Line);

void RunConsoleLine(const FString& Line, FOutputDevice& Ar);
