// The host side of loaded libraries: the table that maps Windows library names to this host's stand-in
// libraries.
#pragma once

#include "core/util/str.h"

namespace WinDlibrary
{
   /// The file the host loader is given for a library name: a stand-in beside the engine library for the
   /// Windows names in the table (compared without case), else the name unchanged.
   String resolveLibraryName(const char* fileName);
}
