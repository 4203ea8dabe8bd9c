// Log verbosity levels, lowest number most severe.
#pragma once

#include "Core/CoreTypes.h"

enum class ELogLevel : uint8
{
    None = 0,
    Fatal = 1,
    Error = 2,
    Warning = 3,
    Display = 4,
    Log = 5,
    Verbose = 6,
    VeryVerbose = 7,
};

// "Fatal", "Error", ... "VeryVerbose"; "None" for 0 and out-of-range values.
const TCHAR* LexToString(ELogLevel Level);
