// Memory streams: clipped reads, writes that grow by whole increments (at least doubling), and positions
// within the size.
#include "core/stream/memStream.h"

#include <algorithm>

MemStream::MemStream(U32 growthIncrement, bool allowRead, bool allowWrite)
   : mGrowthIncrement(growthIncrement), mBufferSize(0), mStreamSize(0), mBuffer(nullptr), mOwnsMemory(true),
     mCapabilities((allowRead ? CapRead : 0) | (allowWrite ? CapWrite : 0)), mPosition(0)
{
   setStatus(growthIncrement > 0 ? Ok : EOS);
}

MemStream::MemStream(U32 size, void* buffer, bool allowRead, bool allowWrite)
   : mGrowthIncrement(0), mBufferSize(size), mStreamSize(size), mBuffer(static_cast<U8*>(buffer)),
     mOwnsMemory(false), mCapabilities((allowRead ? CapRead : 0) | (allowWrite ? CapWrite : 0)), mPosition(0)
{
   if (!mBuffer && size)
   {
      mBuffer = static_cast<U8*>(dMalloc(size));
      dMemset(mBuffer, 0, size);
      mOwnsMemory = true;
   }
   setStatus(Ok);
}

MemStream::~MemStream()
{
   if (mOwnsMemory)
      dFree(mBuffer);
   mBuffer = nullptr;
   setStatus(Closed);
}

bool MemStream::readBytes(U32 size, void* buffer)
{
   if (size == 0)
      return true;
   if (!(mCapabilities & CapRead))
   {
      setStatus(IllegalCall);
      return false;
   }

   const U32 available = mPosition < mStreamSize ? mStreamSize - mPosition : 0;
   const U32 count = std::min(size, available);
   dMemcpy(buffer, mBuffer + mPosition, count);
   mPosition += count;

   setStatus(count == size ? Ok : EOS);
   return count == size;
}

bool MemStream::writeBytes(U32 size, const void* buffer)
{
   if (size == 0)
      return true;
   if (!(mCapabilities & CapWrite))
   {
      setStatus(IllegalCall);
      return false;
   }

   U32 count = size;
   bool complete = true;
   const U64 end = U64(mPosition) + size;
   if (end > mBufferSize)
   {
      const U64 excess = end - mBufferSize;
      const U64 needed = mGrowthIncrement
                            ? U64(mBufferSize) + excess + (mGrowthIncrement - excess % mGrowthIncrement)
                            : 0;
      // At least doubling keeps a long run of small writes linear: each byte is copied a bounded number
      // of times however large the stream gets.
      const U64 grown = std::min<U64>(std::max<U64>(needed, U64(mBufferSize) * 2), U32_MAX);
      if (mGrowthIncrement && needed <= U32_MAX)
      {
         mBuffer = static_cast<U8*>(dRealloc(mBuffer, dsize_t(grown)));
         dMemset(mBuffer + mBufferSize, 0, dsize_t(grown - mBufferSize));
         mBufferSize = U32(grown);
         mOwnsMemory = true;
      }
      else
      {
         // A fixed buffer (or one that cannot grow further) takes only what fits.
         count = mPosition < mBufferSize ? mBufferSize - mPosition : 0;
         complete = false;
      }
   }

   dMemcpy(mBuffer + mPosition, buffer, count);
   mPosition += count;
   mStreamSize = std::max(mStreamSize, mPosition);

   setStatus(mPosition == mStreamSize ? EOS : Ok);
   return complete;
}

bool MemStream::hasCapability(U32 bits) const
{
   if (getStatus() == Closed)
      return false;
   return (bits & (mCapabilities | CapPosition)) != 0;
}

bool MemStream::setPosition(U32 position)
{
   if (position > mStreamSize)
   {
      // The position stays where it was, so no later read or write can pass the end of the buffer.
      setStatus(UnknownError);
      return false;
   }
   mPosition = position;
   setStatus(position == mStreamSize ? EOS : Ok);
   return true;
}

void* MemStream::takeBuffer()
{
   void* buffer = mBuffer;
   mBuffer = nullptr;
   mBufferSize = 0;
   mStreamSize = 0;
   mPosition = 0;
   mOwnsMemory = true;
   setStatus(EOS);
   return buffer;
}
