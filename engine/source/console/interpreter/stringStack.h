// StringStack: the interpreter's one string workspace.
//
// Every string of an expression is built in one buffer: the current string S.cur lives at the current start;
// concatenation and argument lists save starts on a stack and join or split texts by moving the start back
// and forth; each call opens an argument frame that collects the pushed argument texts. Native callbacks
// return text through return buffers taken from the same space, just above what the running script holds.
//
// A text that a number was written as ("%d" of an integer) keeps that number beside it while it stays
// unchanged, as the current string and as a pushed argument, so that it need not be parsed back. Such a
// number is a tagged value: its text is written only when something reads it as text (getStringValue,
// getLength, the argument texts of getArgcArgv), so that a number handed from one script function to
// another, as an argument or as a result, is never formatted at all.
//
// The buffer is reserved once at its full capacity and never moves (pages are only touched when used), so
// argument and return texts handed to native code stay in place while that code calls back into script.
// Every operation that would run past the buffer or one of its stacks fails and changes nothing; the
// interpreter turns such a failure into a script error. Main thread only.
#pragma once

#include "console/interpreter/scriptNumbers.h"
#include "core/stringTable.h"

class StringStack
{
public:
   static constexpr U32 MaxStrings = 1024;   ///< saved string starts
   static constexpr U32 MaxFrames = 1024;    ///< open argument frames
   static constexpr U32 MaxArgs = 20;        ///< arguments after argument 0 that a call receives
   static constexpr U32 ReturnSpace = 512;   ///< bytes pushFrame leaves below the arguments
   static constexpr U32 DefaultCapacity = 64u << 20;
   static constexpr U32 ReturnWindow = 64u << 10; ///< return buffers taken in turn before they repeat

   /// The state that unwinding returns to (see mark and restore).
   struct Mark
   {
      U32 start;
      U32 length;
      U32 startCount;
      U32 frameCount;
   };

   explicit StringStack(U32 capacity = DefaultCapacity);
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   /// The process's string stack (created on first use).
   static StringStack& instance()
   {
      static StringStack sStack;
      return sStack;
   }

   // --- the current string -----------------------------------------------------------------------------

   /// S.cur as text (a number it holds is written now).
   const char* getStringValue() const
   {
      if (mNumberPending)
         writePendingNumber();
      return mBuffer + mStart;
   }
   U32 getLength() const
   {
      if (mNumberPending)
         writePendingNumber();
      return mLength;
   }
   /// Where S.cur starts, without writing the text of a number it holds (to compare with a returned text).
   const char* getStart() const { return mBuffer + mStart; }
   /// Declares that length bytes of text (already terminated) stand at the current start.
   void setLength(U32 length)
   {
      mLength = length;
      mNumberStart = NoNumber;
      mNumberPending = false;
   }
   /// Copies text (null counts as "") to the current start; text may lie anywhere in the buffer.
   bool setStringValue(const char* text);
   bool setStringValue(const char* text, U32 length);
   /// "%d" of value (written when read as text).
   bool setIntValue(S32 value);
   /// The text of a float (ScriptNumbers::formatFloat).
   bool setFloatValue(F64 value);

   /// The integer whose "%d" text S.cur is, when S.cur was written as one (by setIntValue, by setFloatValue
   /// for a whole number, or by setCurrentNumber) and has not changed since.
   bool getCurrentNumber(S32* value) const
   {
      if (mNumberStart != mStart)
         return false;
      *value = mNumber;
      return true;
   }
   /// Declares that S.cur is the "%d" text of value, already written.
   void setCurrentNumber(S32 value)
   {
      mNumberStart = mStart;
      mNumber = value;
      mNumberPending = false;
   }

   // --- starts ---------------------------------------------------------------------------------------

   /// Starts a new, empty string right after S.cur (S.cur stays below it, unterminated).
   bool advance();
   /// Appends c to S.cur, then starts a new string after it; c == 0 leaves a terminator between them.
   bool advanceChar(char c);
   /// Closes S.cur as one argument of the open frame; a number keeps room for its text, written when the
   /// arguments are read as texts.
   bool push();
   /// Drops the newest start: the previous string and the newer text become one string.
   bool rewind();
   /// Cuts S.cur off and returns to the previous string as it was.
   bool rewindTerminate();
   /// Returns to the previous string, compares it with the newer text ignoring case, then empties it.
   bool compare(bool* equal);

   // --- argument frames ------------------------------------------------------------------------------

   /// Opens an argument frame; the next ReturnSpace bytes stay free for a native call's result.
   bool pushFrame();
   /// Closes the newest frame; the current start goes back to where the frame was opened, empty.
   bool popFrame();
   bool hasFrame() const { return mFrameCount > 0; }
   U32 getFrameCount() const { return mFrameCount; }
   /// The integer whose "%d" text argument index (0 for argv[1]) of the newest frame is, when the argument
   /// was pushed as such a text and text is that argument.
   bool getArgumentNumber(U32 index, const char* text, S32* value) const
   {
      if (!mFrameCount)
         return false;
      const U32 slot = mFrameOffsets[mFrameCount - 1] + 1 + index;
      if (slot >= mStartCount || mBuffer + mStartOffsets[slot] != text || mStartNumbers[slot] == NoArgumentNumber)
         return false;
      *value = S32(mStartNumbers[slot]);
      return true;
   }
   /// getArgumentNumber for an argument known to be in the newest frame (index below its count), of a call
   /// whose argument texts are that frame's own.
   bool getFrameArgumentNumber(U32 index, S32* value) const
   {
      const S64 number = mStartNumbers[mFrameOffsets[mFrameCount - 1] + 1 + index];
      *value = S32(number);
      return number != NoArgumentNumber;
   }
   /// The argument count of a call whose arguments are the newest frame's (at most MaxArgs, and argument 0,
   /// the name, counted): what getArgcArgv gives as argc, without gathering the texts. False without an
   /// open frame.
   bool getArgc(U32* argc) const
   {
      if (!mFrameCount)
         return false;
      const U32 first = mFrameOffsets[mFrameCount - 1] + 1;
      const U32 count = mStartCount > first ? mStartCount - first : 0;
      *argc = (count > MaxArgs ? MaxArgs : count) + 1;
      return true;
   }
   /// The text of argument index (0 for argv[1]) of the newest frame, known to be below its count; the text
   /// of a pushed number is written now.
   const char* getFrameArgumentText(U32 index)
   {
      const U32 slot = mFrameOffsets[mFrameCount - 1] + 1 + index;
      writeSlotNumber(slot);
      return mBuffer + mStartOffsets[slot];
   }
   /// The texts pushed since the newest frame opened (at most MaxArgs of them) as argv[1...], name as
   /// argv[0]; argv must hold MaxArgs + 1 pointers. False without an open frame. Without writeNumbers the
   /// texts of pushed numbers stay unwritten (for a script function, which binds them by getArgumentNumber):
   /// writeArgumentNumbers writes them in place before anything reads argv as text.
   bool getArgcArgv(StringTableEntry name, U32* argc, const char** argv, bool popFrame, bool writeNumbers = true);
   /// Writes the texts of the pushed numbers of the newest frame that are not written yet.
   void writeArgumentNumbers();

   // --- buffers for native code ----------------------------------------------------------------------

   /// size bytes above everything the running script holds, starting empty; valid until the script
   /// continues, and while later return buffers of one callback add up to less than ReturnWindow bytes.
   char* getReturnBuffer(U32 size);
   /// size bytes for an argument text; successive argument buffers of one call do not overlap.
   char* getArgBuffer(U32 size);
   /// Starts a new run of argument buffers (each script call does this on entry).
   void clearFunctionOffset()
   {
      mFunctionOffset = 0;
      mReturnOffset = 0;
   }

   // --- unwinding ------------------------------------------------------------------------------------

   Mark mark() const { return {mStart, getLength(), mStartCount, mFrameCount}; }
   /// Returns to a marked state, dropping every start and frame opened since.
   void restore(const Mark& mark);

   U32 getCapacity() const { return mCapacity; }
   U32 getStartCount() const { return mStartCount; }
   /// True while neither the saved starts nor the frames are used up: an operation that failed then failed
   /// for want of bytes (a text too long), not of nesting.
   bool hasFreeStartsAndFrames() const { return mStartCount < MaxStrings && mFrameCount < MaxFrames; }

private:
   static constexpr U32 NoNumber = ~0u;
   static constexpr S64 NoArgumentNumber = S64_MIN;
   /// Texts up to this length are measured and copied inline.
   static constexpr U32 ShortText = 16;
   /// Room a pushed number keeps for its text: "-2147483648" and its terminator.
   static constexpr U32 NumberRoom = 12;
   /// Writes the text of the number S.cur holds (kept out of line: the inline readers only test for it).
   [[gnu::noinline]] void writePendingNumber() const;
   /// The same, inline, for concatenation, which nearly always reads a number it appends as text.
   void writePendingNumberHere()
   {
      mLength = ScriptNumbers::formatS32(mBuffer + mStart, mNumber);
      mNumberPending = false;
   }
   /// Writes the text of the pushed number at saved start slot when it is not written yet.
   void writeSlotNumber(U32 slot)
   {
      if (mStartPending[slot])
      {
         ScriptNumbers::formatS32(mBuffer + mStartOffsets[slot], S32(mStartNumbers[slot]));
         mStartPending[slot] = false;
      }
   }
   /// True when the buffer holds end bytes from its beginning.
   bool fits(U64 end) const { return end <= mCapacity; }
   /// Heap space for a request the buffer cannot hold; valid until the next such request.
   char* spill(U32 size);

   char* mBuffer = nullptr;
   U32 mCapacity = 0;
   U32 mStart = 0;
   mutable U32 mLength = 0; ///< not yet known while mNumberPending
   /// S.cur is the number mNumber whose text is not written yet (mNumberStart is then mStart).
   mutable bool mNumberPending = false;
   U32 mStartCount = 0;
   U32 mFrameCount = 0;
   U32 mFunctionOffset = 0;
   U32 mReturnOffset = 0;
   U32 mStartOffsets[MaxStrings];
   /// Beside each saved start: the number its text was pushed as (see getArgumentNumber), or NoArgumentNumber.
   S64 mStartNumbers[MaxStrings];
   /// Beside each saved start: true while the text of its pushed number is not written.
   bool mStartPending[MaxStrings] = {};
   /// Where S.cur started when it was written as the text of mNumber (NoNumber: nowhere).
   U32 mNumberStart = NoNumber;
   S32 mNumber = 0;
   U32 mFrameOffsets[MaxFrames];
   char* mSpill = nullptr;
   U32 mSpillSize = 0;
};

// --- the hot operations, inline: the interpreter runs them for nearly every instruction -----------------

inline bool StringStack::setStringValue(const char* text)
{
   if (!text)
      text = "";
   // Most texts are short: measured here rather than by a library call.
   U32 length = 0;
   while (length < ShortText && text[length])
      ++length;
   if (length == ShortText)
      length += U32(dStrlen(text + ShortText));
   return setStringValue(text, length);
}

inline bool StringStack::setStringValue(const char* text, U32 length)
{
   if (!fits(U64(mStart) + length + 2))
      return false;
   mNumberStart = NoNumber;
   mNumberPending = false;
   char* const to = mBuffer + mStart;
   // A short text that cannot overlap the copy in a harmful way is copied byte by byte.
   if (length <= ShortText && (text >= to || text + length <= to))
      for (U32 i = 0; i < length; ++i)
         to[i] = text[i];
   else
      dMemmove(to, text, length);
   to[length] = 0;
   mLength = length;
   return true;
}

inline bool StringStack::setIntValue(S32 value)
{
   // The room its text will take is claimed now, so that writing it later cannot fail.
   if (!fits(U64(mStart) + 34))
      return false;
   mNumberStart = mStart;
   mNumber = value;
   mNumberPending = true;
   mLength = 0;
   return true;
}

inline bool StringStack::setFloatValue(F64 value)
{
   S32 whole;
   if (ScriptNumbers::printsAsS32(value, &whole))
      return setIntValue(whole);
   if (!fits(U64(mStart) + 34))
      return false;
   mNumberStart = NoNumber;
   mNumberPending = false;
   mLength = ScriptNumbers::formatFloat(mBuffer + mStart, value);
   return true;
}

inline bool StringStack::advance()
{
   if (mNumberPending)
      writePendingNumberHere();
   mNumberStart = NoNumber;
   if (mStartCount >= MaxStrings)
      return false;
   mStartNumbers[mStartCount] = NoArgumentNumber;
   mStartPending[mStartCount] = false;
   mStartOffsets[mStartCount++] = mStart;
   mStart += mLength;
   mLength = 0;
   return true;
}

inline bool StringStack::advanceChar(char c)
{
   if (mNumberPending)
      writePendingNumberHere();
   const bool numbered = c == 0 && mNumberStart == mStart;
   mNumberStart = NoNumber;
   if (mStartCount >= MaxStrings || !fits(U64(mStart) + mLength + 3))
      return false;
   mStartNumbers[mStartCount] = numbered ? S64(mNumber) : NoArgumentNumber;
   mStartPending[mStartCount] = false;
   mStartOffsets[mStartCount++] = mStart;
   mStart += mLength;
   mBuffer[mStart] = c;
   mBuffer[mStart + 1] = 0;
   mStart += 1;
   mLength = 0;
   return true;
}

inline bool StringStack::push()
{
   if (!mNumberPending)
      return advanceChar(0);
   if (mStartCount >= MaxStrings || !fits(U64(mStart) + NumberRoom + 2))
      return false;
   // The number keeps NumberRoom bytes, zeroed, for the text writeSlotNumber puts there.
   mNumberPending = false;
   mNumberStart = NoNumber;
   mStartNumbers[mStartCount] = S64(mNumber);
   mStartPending[mStartCount] = true;
   mStartOffsets[mStartCount++] = mStart;
   char* const room = mBuffer + mStart;
   for (U32 i = 0; i < NumberRoom; ++i)
      room[i] = 0;
   mStart += NumberRoom;
   mBuffer[mStart] = 0;
   mLength = 0;
   return true;
}

inline bool StringStack::rewind()
{
   if (mNumberPending)
      writePendingNumberHere();
   mNumberStart = NoNumber;
   if (!mStartCount)
      return false;
   writeSlotNumber(mStartCount - 1);
   const U32 previous = mStartOffsets[--mStartCount];
   if (previous <= mStart)
      mLength += mStart - previous;
   else
      mLength = U32(dStrlen(mBuffer + previous));
   mStart = previous;
   return true;
}

inline bool StringStack::pushFrame()
{
   if (mFrameCount >= MaxFrames || mStartCount >= MaxStrings || !fits(U64(mStart) + ReturnSpace + 2))
      return false;
   mNumberStart = NoNumber;
   mNumberPending = false;
   mFrameOffsets[mFrameCount++] = mStartCount;
   mStartNumbers[mStartCount] = NoArgumentNumber;
   mStartPending[mStartCount] = false;
   mStartOffsets[mStartCount++] = mStart;
   mStart += ReturnSpace;
   mBuffer[mStart] = 0;
   mLength = 0;
   return true;
}

inline bool StringStack::popFrame()
{
   if (!mFrameCount)
      return false;
   mNumberStart = NoNumber;
   mNumberPending = false;
   mStartCount = mFrameOffsets[--mFrameCount];
   mStart = mStartOffsets[mStartCount];
   mLength = 0;
   return true;
}

inline bool StringStack::getArgcArgv(StringTableEntry name, U32* argc, const char** argv, bool pop, bool writeNumbers)
{
   if (!mFrameCount)
      return false;
   const U32 first = mFrameOffsets[mFrameCount - 1] + 1;
   U32 count = mStartCount > first ? mStartCount - first : 0;
   if (count > MaxArgs)
      count = MaxArgs;
   argv[0] = name;
   for (U32 i = 0; i < count; ++i)
   {
      if (writeNumbers)
         writeSlotNumber(first + i);
      argv[i + 1] = mBuffer + mStartOffsets[first + i];
   }
   *argc = count + 1;
   if (pop)
      popFrame();
   return true;
}

inline void StringStack::writeArgumentNumbers()
{
   if (!mFrameCount)
      return;
   for (U32 slot = mFrameOffsets[mFrameCount - 1] + 1; slot < mStartCount; ++slot)
      writeSlotNumber(slot);
}
