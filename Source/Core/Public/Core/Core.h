// The core facilities in one include: types, checks, text, names, containers,
// pointers, callables, delegates, logging, futures, tasks, the ticker, the frame
// function and automation tests.
#pragma once

#include "Core/Array.h"
#include "Core/Automation.h"
#include "Core/Callable.h"
#include "Core/Check.h"
#include "Core/CoreTypes.h"
#include "Core/Delegate.h"
#include "Core/Frame.h"
#include "Core/Future.h"
#include "Core/Hash.h"
#include "Core/Logging.h"
#include "Core/Map.h"
#include "Core/MulticastDelegate.h"
#include "Core/Name.h"
#include "Core/Optional.h"
#include "Core/OutputDevice.h"
#include "Core/Platform.h"
#include "Core/SharedPointer.h"
#include "Core/SpscQueue.h"
#include "Core/String.h"
#include "Core/Tasks.h"
#include "Core/Text.h"
#include "Core/Threading.h"
#include "Core/Ticker.h"
