// Whole-file replacement: write a sibling, then rename it over the target.
#include "core/replaceFile.h"

#include "core/stream/fileStream.h"
#include "core/volume.h"

namespace
{
   // A path beside fileName that names nothing yet: fileName + suffix, else with a counted number.
   String unusedSibling(const String& fileName, const char* suffix)
   {
      for (U32 n = 0;; ++n)
      {
         String candidate = n == 0 ? fileName + suffix : fileName + String::ToString("%s%u", suffix, n);
         if (!Varnok::FS::IsFile(candidate) && !Varnok::FS::IsDirectory(candidate))
            return candidate;
      }
   }

   // Moves temp over target. A file system that will not rename onto an existing file gets the old file
   // moved aside first, and back again when the second rename fails.
   bool renameOver(const String& temp, const String& target)
   {
      if (Varnok::FS::Rename(temp, target))
         return true;
      if (!Varnok::FS::IsFile(target))
         return false;
      const String aside = unusedSibling(target, ".old");
      if (!Varnok::FS::Rename(target, aside))
         return false;
      if (!Varnok::FS::Rename(temp, target))
      {
         Varnok::FS::Rename(aside, target);
         return false;
      }
      Varnok::FS::Remove(aside);
      return true;
   }
}

namespace Varnok
{
   namespace FS
   {
      bool ReplaceFile(const String& path, const void* data, U32 size)
      {
         return ReplaceFile(path, [&](Stream& stream) { return size == 0 || stream.writeBytes(size, data); });
      }

      bool ReplaceFile(const String& path, const std::function<bool(Stream&)>& write)
      {
         if (path.isEmpty() || IsDirectory(path))
            return false;

         const String temp = unusedSibling(path, ".new");
         bool written = false;
         {
            FileStream stream;
            if (stream.open(temp, FileStream::Write))
            {
               written = write(stream) && stream.flush() && stream.getStatus() == Stream::Ok;
               written = stream.close() && written;
            }
         }
         if (!written || !renameOver(temp, path))
         {
            Remove(temp);
            return false;
         }
         return true;
      }
   }
}
