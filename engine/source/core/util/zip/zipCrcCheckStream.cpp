// Checking an entry's CRC-32 while it is read.
#include "core/util/zip/zipCrcCheckStream.h"

#include "console/console.h"
#include "core/crc.h"

namespace Zip
{
   ZipCrcCheckStream::ZipCrcCheckStream(U32 expectedCrc, const String& archiveName, const String& entryName)
      : mExpectedCrc(expectedCrc), mArchiveName(archiveName), mEntryName(entryName)
   {
   }

   bool ZipCrcCheckStream::attachStream(Stream* stream)
   {
      mStream = stream;
      mCounter = dynamic_cast<IStreamByteCount*>(stream);
      if (!mStream || !mCounter)
      {
         mStream = nullptr;
         mCounter = nullptr;
         return false;
      }
      mSize = mStream->getStreamSize();
      mCrc = 0xFFFFFFFFu;
      mChecked = 0;
      mDone = false;
      mMismatch = false;
      setStatus(mStream->getStatus());
      // An empty entry is whole from the start.
      if (mSize == 0)
         check();
      if (mMismatch)
         setStatus(IOError);
      return true;
   }

   void ZipCrcCheckStream::detachStream()
   {
      mStream = nullptr;
      mCounter = nullptr;
      setStatus(Closed);
   }

   bool ZipCrcCheckStream::readBytes(U32 size, void* buffer)
   {
      mLastBytesRead = 0;
      if (!mStream)
         return false;
      if (mMismatch)
      {
         setStatus(IOError);
         return false;
      }
      const U32 start = mStream->getPosition();
      const bool ok = mStream->readBytes(size, buffer);
      setStatus(mStream->getStatus());
      if (!ok)
      {
         // A read past the end still completes an entry whose last byte came before (or an empty one).
         if (mChecked >= mSize)
            check();
         return false;
      }
      mLastBytesRead = mCounter->getLastBytesRead();

      // Only what continues the checked run from the start counts; a piece after a gap is read again
      // later or never checked.
      const U64 end = U64(start) + mLastBytesRead;
      if (start <= mChecked && end > mChecked)
      {
         const U32 fresh = U32(end - mChecked);
         mCrc = calculateCRC(static_cast<const U8*>(buffer) + (mChecked - start), S32(fresh), mCrc);
         mChecked += fresh;
      }
      if (mChecked >= mSize)
         check();
      if (mMismatch)
      {
         setStatus(IOError);
         return false;
      }
      return true;
   }

   bool ZipCrcCheckStream::setPosition(U32 position)
   {
      if (!mStream || mMismatch)
         return false;
      const bool ok = mStream->setPosition(position);
      setStatus(mStream->getStatus());
      return ok;
   }

   void ZipCrcCheckStream::check()
   {
      if (mDone)
         return;
      mDone = true;
      if (~mCrc == mExpectedCrc)
         return;
      mMismatch = true;
      if (mReport)
         Con::errorf("ZipArchive::readFile - %s: CRC failure reading file %s", mArchiveName.utf8(), mEntryName.utf8());
   }
}
