// The log category of the online services.
#pragma once

#include "Core/Logging.h"

QZ_DECLARE_LOG_CATEGORY(LogOnlineServices, Log, VeryVerbose);
