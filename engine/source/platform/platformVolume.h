// The platform's side of the virtual file system: the native volume that stands for a host directory.
#pragma once

#include "core/volume.h"

namespace Platform
{
   namespace FS
   {
      /// A file system for the host directory rootPath ('/' separators), with its change notifier.
      Varnok::FS::FileSystemRef createNativeFS(const String& rootPath);
   }
}
