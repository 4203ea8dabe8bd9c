// The module entry of the online services common layer.
//
// The engine's module manager calls InitializeModule once when it loads the
// library; the module object it returns does nothing on start-up or shut-down.
// Loading the library also creates the log category LogOnlineServices and
// registers the module's automation checks.
#pragma once

#include "Core/Module.h"

// Allocates the module object; the caller owns it.
extern "C" FModuleBase* InitializeModule();
