// The engine's version, as archives and peers see it.
#pragma once

#include "platform/types.h"

/// The engine version number: 1010.
U32 getVersionNumber();
