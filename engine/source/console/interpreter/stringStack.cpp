// The interpreter's string workspace: one reserved buffer, a stack of string starts and a stack of frames.
#include "console/interpreter/stringStack.h"

#include "console/interpreter/scriptNumbers.h"

StringStack::StringStack(U32 capacity)
{
   // The reservation is only address space until pages are written; fall back to less when it is refused.
   for (U32 size = capacity < 4096 ? 4096 : capacity; size >= 4096; size /= 2)
   {
      mBuffer = static_cast<char*>(dMalloc(size));
      if (mBuffer)
      {
         mCapacity = size;
         break;
      }
   }
   AssertFatal(mBuffer, "StringStack - no memory for the string stack");
   mBuffer[0] = 0;
   // The last byte is a terminator that nothing overwrites, so every text in the buffer ends inside it.
   mBuffer[mCapacity - 1] = 0;
}

StringStack::~StringStack()
{
   dFree(mBuffer);
   dFree(mSpill);
}

void StringStack::writePendingNumber() const
{
   mLength = ScriptNumbers::formatS32(mBuffer + mStart, mNumber);
   mNumberPending = false;
}

bool StringStack::rewindTerminate()
{
   if (!mStartCount)
      return false;
   mNumberStart = NoNumber;
   mNumberPending = false; // S.cur is cut off
   writeSlotNumber(mStartCount - 1);
   mBuffer[mStart] = 0;
   mStart = mStartOffsets[--mStartCount];
   mLength = U32(dStrlen(mBuffer + mStart));
   return true;
}

bool StringStack::compare(bool* equal)
{
   if (!mStartCount)
      return false;
   if (mNumberPending)
      writePendingNumber();
   mNumberStart = NoNumber;
   writeSlotNumber(mStartCount - 1);
   const U32 newer = mStart;
   mStart = mStartOffsets[--mStartCount];
   *equal = dStricmp(mBuffer + mStart, mBuffer + newer) == 0;
   mBuffer[mStart] = 0;
   mLength = 0;
   return true;
}

char* StringStack::spill(U32 size)
{
   if (size + 1 > mSpillSize)
   {
      dFree(mSpill);
      mSpillSize = size + 1;
      mSpill = static_cast<char*>(dMalloc(mSpillSize));
      mSpill[0] = 0;
   }
   return mSpill;
}

char* StringStack::getReturnBuffer(U32 size)
{
   // The buffer may start at S.cur, which the caller then writes.
   if (mNumberPending)
      writePendingNumber();
   mNumberStart = NoNumber;
   // Successive return buffers follow each other through a window above the current start, so a callback
   // can hold one text while it asks for the next; the window starts over when a request would leave it.
   if (U64(mReturnOffset) + size > ReturnWindow)
      mReturnOffset = 0;
   const U64 at = U64(mStart) + mFunctionOffset + mReturnOffset;
   if (!fits(at + size + 1))
      return spill(size);
   mReturnOffset += (size + 8) & ~7u;
   mBuffer[at] = 0;
   return mBuffer + at;
}

char* StringStack::getArgBuffer(U32 size)
{
   if (mNumberPending)
      writePendingNumber();
   mNumberStart = NoNumber;
   const U64 at = U64(mStart) + mFunctionOffset;
   if (!fits(at + size + 1))
      return spill(size);
   mFunctionOffset += size;
   return mBuffer + at;
}

void StringStack::restore(const Mark& mark)
{
   mNumberStart = NoNumber;
   mNumberPending = false;
   mStart = mark.start < mCapacity - 1 ? mark.start : 0;
   mStartCount = mark.startCount;
   mFrameCount = mark.frameCount;
   mFunctionOffset = 0;
   mReturnOffset = 0;
   mBuffer[mStart] = 0;
   mLength = 0;
}
