// Temporary files of zip entries, made exclusively by the platform layer.
#include "core/util/zip/zipTempStream.h"

#include "platform/platformTempFile.h"

namespace Zip
{
   namespace
   {
      // Counts the generated names of the process; part of each name for easier debugging.
      U32 sTempFileCounter = 0;
   }

   ZipTempStream::~ZipTempStream()
   {
      close();
   }

   bool ZipTempStream::openTemporary()
   {
      return open(String(), ReadWrite);
   }

   bool ZipTempStream::open(const String& path, AccessMode mode)
   {
      // Closing first removes the generated file of an earlier open while mFilename still names
      // it.
      close();
      if (!path.isEmpty())
      {
         mFilename = path;
         mDeleteOnClose = false;
         return FileStream::open(path, mode);
      }

      const String prefix = String::ToString("_ZipTempStream_tempfile%u_", sTempFileCounter++);
      mFilename = Platform::FS::createTemporaryFile(prefix.utf8());
      if (mFilename.isEmpty())
         return false;
      mDeleteOnClose = true;
      mKeepFile = false;
      if (!FileStream::open(mFilename, ReadWrite))
      {
         // The file already exists on disk although the stream failed to open, so it is removed
         // here, and the cleared flag keeps a later close() from removing it again.
         Varnok::FS::Remove(Varnok::Path(mFilename));
         mDeleteOnClose = false;
         mFilename = String();
         return false;
      }
      return true;
   }

   bool ZipTempStream::close()
   {
      // The stream lets go of the file before the removal, since some platforms refuse to delete a
      // file that is still open.
      const bool ok = FileStream::close();
      if (mDeleteOnClose && !mKeepFile && !mFilename.isEmpty())
         Varnok::FS::Remove(Varnok::Path(mFilename));
      mDeleteOnClose = false;
      return ok;
   }

   bool ZipTempStream::hasCapability(U32 bits) const
   {
      // Outside rewind() the position bit is masked out, so a query for CapPosition alone becomes
      // 0 and is refused.
      if (!mGrantPosition)
         bits &= ~U32(CapPosition);
      return bits && FileStream::hasCapability(bits);
   }

   bool ZipTempStream::rewind()
   {
      mGrantPosition = true;
      const bool ok = setPosition(0);
      mGrantPosition = false;
      return ok;
   }
}
