// The core facilities in one include: types, checks, text, names, containers,
// pointers, callables, delegates, logging, settings and the console.
#pragma once

#include "Core/Array.h"
#include "Core/Callable.h"
#include "Core/Check.h"
#include "Core/Config.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Exec.h"
#include "Core/Hash.h"
#include "Core/Logging.h"
#include "Core/Map.h"
#include "Core/MulticastDelegate.h"
#include "Core/Name.h"
#include "Core/Optional.h"
#include "Core/OutputDevice.h"
#include "Core/Parse.h"
#include "Core/Platform.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"
#include "Core/Text.h"
#include "Core/Threading.h"
