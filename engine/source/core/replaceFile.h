// Whole-file replacement through the virtual file system: the new contents go to a sibling file first,
// which is renamed over the old file only once it is complete, so a failed save never loses the old file.
#pragma once

#include "core/util/str.h"
#include "platform/platform.h"

#include <functional>

class Stream;

namespace Varnok
{
   namespace FS
   {
      /// Writes size bytes of data as the whole new contents of path (created with its directories when
      /// missing). False, with the old file untouched and no sibling left behind, when any step fails.
      bool ReplaceFile(const String& path, const void* data, U32 size);
      /// The same with contents that write produces into a stream on the sibling file; write tells
      /// whether it wrote everything. The old file is replaced only when it did and every byte reached
      /// the sibling.
      bool ReplaceFile(const String& path, const std::function<bool(Stream&)>& write);
   }
}
