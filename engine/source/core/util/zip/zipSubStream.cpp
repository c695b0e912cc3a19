// Raw inflate and deflate of zip entries through zlib (window bits -15: no wrapper).
#include "core/util/zip/zipSubStream.h"

#include <zlib.h>

//-----------------------------------------------------------------------------
// ZipSubRStream

ZipSubRStream::~ZipSubRStream()
{
   detachStream();
}

bool ZipSubRStream::startInflate()
{
   mZStream = new z_stream;
   dMemset(mZStream, 0, sizeof(z_stream));
   if (inflateInit2(mZStream, -MAX_WBITS) != Z_OK)
   {
      delete mZStream;
      mZStream = nullptr;
      return false;
   }
   mCurrentPosition = 0;
   mEOS = false;
   mNextSourcePosition = mOriginalSlavePosition;
   // The result is not needed: with nothing to read, avail_in stays 0 and readBytes tries again.
   fillInput();
   return true;
}

void ZipSubRStream::endInflate()
{
   if (mZStream)
   {
      inflateEnd(mZStream);
      delete mZStream;
      mZStream = nullptr;
   }
}

bool ZipSubRStream::attachStream(Stream* stream)
{
   if (!stream)
      return false;
   mStream = stream;
   mOriginalSlavePosition = stream->getPosition();
   mInputBuffer = static_cast<U8*>(dMalloc(InputBufferSize));
   // The source, its start and the buffer have to be in place first, since startInflate already
   // fills the input.
   if (!startInflate())
   {
      detachStream();
      return false;
   }
   setStatus(Ok);
   return true;
}

void ZipSubRStream::detachStream()
{
   endInflate();
   dFree(mInputBuffer);
   mInputBuffer = nullptr;
   mStream = nullptr;
   mLastBytesRead = 0;
   setStatus(Closed);
}

bool ZipSubRStream::fillInput()
{
   mZStream->next_in = mInputBuffer;
   // Cleared first so that every early return leaves zlib with no input rather than stale bytes.
   mZStream->avail_in = 0;

   const U32 size = mStream->getStreamSize();
   const U32 left = mNextSourcePosition < size ? size - mNextSourcePosition : 0;
   const U32 want = left < InputBufferSize ? left : InputBufferSize;
   if (want == 0)
      return false;
   // Another reader may have moved the shared source since the last refill.
   if (mStream->getPosition() != mNextSourcePosition && !mStream->setPosition(mNextSourcePosition))
      return false;

   const bool ok = mStream->readBytes(want, mInputBuffer);
   IStreamByteCount* counter = dynamic_cast<IStreamByteCount*>(mStream);
   const U32 got = ok ? (counter ? counter->getLastBytesRead() : want) : 0;
   mZStream->avail_in = got;
   mNextSourcePosition += got;
   return got > 0;
}

bool ZipSubRStream::readBytes(U32 size, void* buffer)
{
   // For an entry of 100 bytes, reads of 64 return 64 with Ok, then 36 with EOS, both true; the
   // next one fails. After two reads of 50 the status is still Ok, so a third returns true with 0
   // bytes and sets EOS.
   mLastBytesRead = 0;
   if (size == 0)
      return true;
   if (getStatus() != Ok || !mZStream)
      return false;
   if (mEOS)
   {
      setStatus(EOS);
      return true;
   }

   // Never more than the entry holds, whatever the deflate data says.
   const U32 left = mUncompressedSize - mCurrentPosition;
   const U32 want = size < left ? size : left;

   mZStream->next_out = static_cast<Bytef*>(buffer);
   mZStream->avail_out = want;
   bool streamEnded = false;
   bool failed = false;
   while (mZStream->avail_out > 0)
   {
      if (mZStream->avail_in == 0 && !fillInput())
      {
         // Nothing more to read: what is pending in zlib may still finish the data.
         const int result = inflate(mZStream, Z_SYNC_FLUSH);
         streamEnded = result == Z_STREAM_END;
         failed = !streamEnded && mZStream->avail_out > 0;
         break;
      }
      const int result = inflate(mZStream, Z_SYNC_FLUSH);
      if (result == Z_STREAM_END)
      {
         streamEnded = true;
         break;
      }
      // A buffer error with input and room left means inflate cannot move on.
      if ((result != Z_OK && result != Z_BUF_ERROR) || (result == Z_BUF_ERROR && mZStream->avail_in > 0))
      {
         failed = true;
         break;
      }
   }

   const U32 produced = want - mZStream->avail_out;
   mCurrentPosition += produced;
   mLastBytesRead = produced;

   // Data that ends before the entry's size, or that cannot be inflated, is damaged.
   if (failed || (streamEnded && mCurrentPosition < mUncompressedSize))
   {
      setStatus(IOError);
      return false;
   }
   if (produced < size)
   {
      mEOS = true;
      setStatus(EOS);
   }
   else
      setStatus(Ok);
   return true;
}

// Moves forward by inflating and throwing the output away. A short read counts as failure even
// though readBytes returned true.
bool ZipSubRStream::skip(U32 count)
{
   U8 scratch[2048];
   while (count > 0)
   {
      const U32 step = count < sizeof(scratch) ? count : U32(sizeof(scratch));
      if (!readBytes(step, scratch) || mLastBytesRead != step)
         return false;
      count -= step;
   }
   return true;
}

bool ZipSubRStream::setPosition(U32 position)
{
   if (!mStream || position > mUncompressedSize)
      return false;
   if (position == mCurrentPosition && getStatus() == Ok)
      return true;
   // readBytes refuses to work unless the status is Ok, so after EOS or an error even a forward
   // seek starts over. With an entry of 100 bytes at EOS, a seek to 100 inflates all 100 again.
   if (position < mCurrentPosition || getStatus() != Ok)
   {
      endInflate();
      if (!startInflate())
      {
         setStatus(IOError);
         return false;
      }
      setStatus(Ok);
   }
   return skip(position - mCurrentPosition);
}

//-----------------------------------------------------------------------------
// ZipSubWStream

ZipSubWStream::~ZipSubWStream()
{
   detachStream();
}

bool ZipSubWStream::attachStream(Stream* stream)
{
   if (!stream)
      return false;
   mZStream = new z_stream;
   dMemset(mZStream, 0, sizeof(z_stream));
   if (deflateInit2(mZStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
   {
      delete mZStream;
      // mZStream doubles as the mark of being attached: writeBytes and detachStream test it, so a
      // failed start must reset it to null.
      mZStream = nullptr;
      return false;
   }
   mOutputBuffer = static_cast<U8*>(dMalloc(OutputBufferSize));
   mZStream->next_out = mOutputBuffer;
   mZStream->avail_out = OutputBufferSize;
   mStream = stream;
   mWritten = 0;
   mFailed = false;
   setStatus(Ok);
   return true;
}

bool ZipSubWStream::flushOutput()
{
   const U32 count = OutputBufferSize - mZStream->avail_out;
   if (count && !mStream->writeBytes(count, mOutputBuffer))
      mFailed = true;
   // The buffer starts again even after a failed write, so that block is lost; mFailed stays set
   // until the next attach and stops further writes.
   mZStream->next_out = mOutputBuffer;
   mZStream->avail_out = OutputBufferSize;
   return !mFailed;
}

bool ZipSubWStream::writeBytes(U32 size, const void* buffer)
{
   mLastBytesWritten = 0;
   if (size == 0)
      return true;
   if (!mZStream || getStatus() != Ok)
      return false;

   // zlib declares next_in without const, but deflate only reads through it.
   mZStream->next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
   mZStream->avail_in = size;
   while (mZStream->avail_in > 0)
   {
      // Input and room are both there at each call, so even Z_BUF_ERROR is a real failure here.
      if (deflate(mZStream, Z_NO_FLUSH) != Z_OK)
         mFailed = true;
      if (mZStream->avail_out == 0)
         flushOutput();
      if (mFailed)
      {
         setStatus(IOError);
         return false;
      }
   }
   // Counts uncompressed bytes, so getPosition does not tell how much the target received.
   mWritten += size;
   mLastBytesWritten = size;
   return true;
}

void ZipSubWStream::detachStream()
{
   // A second detach, such as the destructor's, leaves the status as the first one set it.
   if (!mZStream)
   {
      mStream = nullptr;
      return;
   }

   if (!mFailed)
   {
      // Z_FINISH is repeated until zlib is drained: Z_OK or Z_BUF_ERROR means it needs more room,
      // so the buffer is written out and the loop goes on. Z_STREAM_END means the rest fitted, and
      // one last flush writes it.
      for (;;)
      {
         const int result = deflate(mZStream, Z_FINISH);
         if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
         {
            mFailed = true;
            break;
         }
         if (result == Z_STREAM_END)
         {
            flushOutput();
            break;
         }
         if (!flushOutput())
            break;
      }
   }

   deflateEnd(mZStream);
   delete mZStream;
   mZStream = nullptr;
   dFree(mOutputBuffer);
   mOutputBuffer = nullptr;
   mStream = nullptr;
   // detachStream returns nothing, so a failure in the last flush shows through the status and
   // isGood.
   setStatus(mFailed ? IOError : Closed);
}
