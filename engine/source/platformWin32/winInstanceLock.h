// Where the single-instance guard keeps its lock: one file per identifier in the per-user run-time
// directory ($XDG_RUNTIME_DIR) or else the temporary directory, named from the sanitised identifier.
#pragma once

#include "core/util/str.h"

namespace WinInstanceLock
{
   String getLockFilePath(const char* appIdentifier);
}
