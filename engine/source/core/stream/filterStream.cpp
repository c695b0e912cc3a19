// Filter streams forward to their source; the resize filter reads a window of it.
#include "core/stream/filterStream.h"

#include <algorithm>

bool FilterStream::hasCapability(U32 bits) const
{
   Stream* source = getStream();
   return source && source->hasCapability(bits);
}

U32 FilterStream::getPosition() const
{
   Stream* source = getStream();
   return source ? source->getPosition() : 0;
}

bool FilterStream::setPosition(U32 position)
{
   Stream* source = getStream();
   return source && source->setPosition(position);
}

U32 FilterStream::getStreamSize()
{
   Stream* source = getStream();
   return source ? source->getStreamSize() : 0;
}

//-----------------------------------------------------------------------------

bool ResizeFilterStream::attachStream(Stream* stream)
{
   mStream = stream;
   mStartOffset = 0;
   // Taken once: the window does not follow a source that grows later.
   mStreamLength = stream ? stream->getStreamSize() : 0;
   mCurrOffset = 0;
   setStatus(EOS);
   return true;
}

void ResizeFilterStream::detachStream()
{
   mStream = nullptr;
   mStartOffset = 0;
   mStreamLength = 0;
   mCurrOffset = 0;
   setStatus(Closed);
}

bool ResizeFilterStream::setStreamOffset(U32 startOffset, U32 streamSize)
{
   if (!mStream)
      return false;
   const U32 sourceSize = mStream->getStreamSize();
   // With a source of 100 bytes, offset 90 takes a size of up to 10, and offset 100 is refused
   // even with size 0. The 64-bit sum cannot wrap.
   if (startOffset >= sourceSize || U64(startOffset) + streamSize > sourceSize)
      return false;

   mStartOffset = startOffset;
   mStreamLength = streamSize;
   mCurrOffset = 0;
   setStatus(streamSize ? Ok : EOS);
   return true;
}

bool ResizeFilterStream::readBytes(U32 size, void* buffer)
{
   mLastBytesRead = 0;
   if (size == 0)
      return true;
   if (getStatus() == Closed || !mStream)
      return false;

   const U32 savedPosition = mStream->getPosition();
   if (!mStream->setPosition(mStartOffset + mCurrOffset))
      return false;

   // A read that crosses the window's end is shortened: with 5 bytes left, a request for 10 asks
   // the source for 5 and still returns true if that succeeds, so callers compare getLastBytesRead
   // with what they asked for.
   const U32 left = mCurrOffset < mStreamLength ? mStreamLength - mCurrOffset : 0;
   const U32 count = std::min(size, left);
   if (count == 0)
   {
      setStatus(EOS);
      return false;
   }

   const bool ok = mStream->readBytes(count, buffer);
   mCurrOffset += count;
   mLastBytesRead = count;
   // Copied before the source moves back, because setPosition can change the source's status, as
   // it does in FileStream.
   setStatus(mStream->getStatus());
   mStream->setPosition(savedPosition);
   return ok;
}

U32 ResizeFilterStream::getPosition() const
{
   return mStream ? mCurrOffset : 0;
}

bool ResizeFilterStream::setPosition(U32 position)
{
   if (!mStream)
      return false;
   if (position < mStreamLength)
   {
      mCurrOffset = position;
      return true;
   }
   // A position at or past the length lands at the window's end and returns false: in a 50-byte
   // window 49 is accepted, 50 is not.
   mCurrOffset = mStreamLength;
   return false;
}
