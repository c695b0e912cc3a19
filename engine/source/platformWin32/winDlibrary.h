// The host side of loaded libraries: the table that maps Windows library names to this host's own
// libraries.
#pragma once

#include "core/util/str.h"

namespace WinDlibrary
{
   /// The file the host loader is given for a library name: for the Windows names in the table (compared
   /// without case) a stand-in beside the engine library or a system library's name, else the name
   /// unchanged.
   String resolveLibraryName(const char* fileName);

   /// The full path of a library of ours installed beside the engine library.
   String besideEngine(const char* fileName);
}
