// The interpreter's string workspace: one reserved buffer, a stack of string starts and a stack of frames.
#include "console/stringStack.h"

#include "console/scriptNumbers.h"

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

bool StringStack::setStringValue(const char* text)
{
   if (!text)
      text = "";
   return setStringValue(text, U32(dStrlen(text)));
}

bool StringStack::setStringValue(const char* text, U32 length)
{
   if (!fits(U64(mStart) + length + 2))
      return false;
   dMemmove(mBuffer + mStart, text, length);
   mBuffer[mStart + length] = 0;
   mLength = length;
   return true;
}

bool StringStack::setIntValue(S32 value)
{
   if (!fits(U64(mStart) + 34))
      return false;
   mLength = ScriptNumbers::formatS32(mBuffer + mStart, value);
   return true;
}

bool StringStack::setFloatValue(F64 value)
{
   if (!fits(U64(mStart) + 34))
      return false;
   mLength = ScriptNumbers::formatFloat(mBuffer + mStart, value);
   return true;
}

bool StringStack::advance()
{
   if (mStartCount >= MaxStrings)
      return false;
   mStartOffsets[mStartCount++] = mStart;
   mStart += mLength;
   mLength = 0;
   return true;
}

bool StringStack::advanceChar(char c)
{
   if (mStartCount >= MaxStrings || !fits(U64(mStart) + mLength + 3))
      return false;
   mStartOffsets[mStartCount++] = mStart;
   mStart += mLength;
   mBuffer[mStart] = c;
   mBuffer[mStart + 1] = 0;
   mStart += 1;
   mLength = 0;
   return true;
}

bool StringStack::rewind()
{
   if (!mStartCount)
      return false;
   const U32 previous = mStartOffsets[--mStartCount];
   if (previous <= mStart)
      mLength += mStart - previous;
   else
      mLength = U32(dStrlen(mBuffer + previous));
   mStart = previous;
   return true;
}

bool StringStack::rewindTerminate()
{
   if (!mStartCount)
      return false;
   mBuffer[mStart] = 0;
   mStart = mStartOffsets[--mStartCount];
   mLength = U32(dStrlen(mBuffer + mStart));
   return true;
}

bool StringStack::compare(bool* equal)
{
   if (!mStartCount)
      return false;
   const U32 newer = mStart;
   mStart = mStartOffsets[--mStartCount];
   *equal = dStricmp(mBuffer + mStart, mBuffer + newer) == 0;
   mBuffer[mStart] = 0;
   mLength = 0;
   return true;
}

bool StringStack::pushFrame()
{
   if (mFrameCount >= MaxFrames || mStartCount >= MaxStrings || !fits(U64(mStart) + ReturnSpace + 2))
      return false;
   mFrameOffsets[mFrameCount++] = mStartCount;
   mStartOffsets[mStartCount++] = mStart;
   mStart += ReturnSpace;
   mBuffer[mStart] = 0;
   mLength = 0;
   return true;
}

bool StringStack::popFrame()
{
   if (!mFrameCount)
      return false;
   mStartCount = mFrameOffsets[--mFrameCount];
   mStart = mStartOffsets[mStartCount];
   mLength = 0;
   return true;
}

bool StringStack::getArgcArgv(StringTableEntry name, U32* argc, const char** argv, bool pop)
{
   if (!mFrameCount)
      return false;
   const U32 first = mFrameOffsets[mFrameCount - 1] + 1;
   U32 count = mStartCount > first ? mStartCount - first : 0;
   if (count > MaxArgs)
      count = MaxArgs;
   argv[0] = name;
   for (U32 i = 0; i < count; ++i)
      argv[i + 1] = mBuffer + mStartOffsets[first + i];
   *argc = count + 1;
   if (pop)
      popFrame();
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
   const U64 at = U64(mStart) + mFunctionOffset;
   if (!fits(at + size + 1))
      return spill(size);
   mFunctionOffset += size;
   return mBuffer + at;
}

void StringStack::restore(const Mark& mark)
{
   mStart = mark.start < mCapacity - 1 ? mark.start : 0;
   mStartCount = mark.startCount;
   mFrameCount = mark.frameCount;
   mFunctionOffset = 0;
   mReturnOffset = 0;
   mBuffer[mStart] = 0;
   mLength = 0;
}
