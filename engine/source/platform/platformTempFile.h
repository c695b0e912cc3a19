// Temporary files of the engine: new files that nothing else can have opened or named before.
#pragma once

#include "core/util/str.h"

namespace Platform
{
   namespace FS
   {
      /// Creates a new, empty file whose name starts with prefix, exclusively, in a directory private
      /// to this process, and returns its path in the virtual file system (the directory is mounted as
      /// a volume of its own). An empty String when no file could be made. The caller removes the file
      /// (Varnok::FS::Remove) when done with it.
      String createTemporaryFile(const char* prefix);
   }
}
