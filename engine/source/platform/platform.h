// The platform layer's common header: scalar types, memory and string functions, assertions, time.
#pragma once

#include "platform/types.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
