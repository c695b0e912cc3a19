// Counting the size and CRC-32 of an entry's uncompressed data as it passes.
#include "core/util/zip/zipStatFilter.h"

#include "core/crc.h"

namespace Zip
{
   bool ZipStatFilter::attachStream(Stream* stream)
   {
      if (!stream || !mCD)
         return false;
      mStream = stream;
      mCD->mUncompressedSize = 0;
      mCD->mCRC32 = 0xFFFFFFFFu;
      setStatus(Ok);
      return true;
   }

   void ZipStatFilter::detachStream()
   {
      if (!mStream)
         return;
      mCD->mCRC32 = ~mCD->mCRC32;
      mStream = nullptr;
      setStatus(Closed);
   }

   void ZipStatFilter::count(const void* buffer, U32 size)
   {
      mCD->mUncompressedSize += size;
      mCD->mCRC32 = calculateCRC(buffer, S32(size), mCD->mCRC32);
   }

   bool ZipStatFilter::readBytes(U32 size, void* buffer)
   {
      if (!mStream)
         return false;
      const bool ok = mStream->readBytes(size, buffer);
      setStatus(mStream->getStatus());
      if (ok)
      {
         // A read at the end may deliver fewer bytes than asked; count only what came.
         IStreamByteCount* counter = dynamic_cast<IStreamByteCount*>(mStream);
         count(buffer, counter ? counter->getLastBytesRead() : size);
      }
      return ok;
   }

   bool ZipStatFilter::writeBytes(U32 size, const void* buffer)
   {
      if (!mStream)
         return false;
      const bool ok = mStream->writeBytes(size, buffer);
      setStatus(mStream->getStatus());
      if (ok)
         count(buffer, size);
      return ok;
   }
}
