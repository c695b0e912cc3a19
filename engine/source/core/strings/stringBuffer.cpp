// StringBuffer editing over a terminated vector of units.
#include "core/strings/stringBuffer.h"

#include "core/strings/unicode.h"
#include "gfx/frameAllocator.h"

// Edits UTF-16 text in a vector that always ends in a zero unit, so length() is the vector's size
// less one and the vector must never be left empty. UTF-8 input is converted to units first, and
// the appends and inserts end in the counted insert, which opens a gap and fills it. A change to
// the units sets mDirty8, and getPtr8 rebuilds the UTF-8 copy only while that flag is set, so a
// new editing method must set it too.
StringBuffer::StringBuffer()
{
   clearText();
}

// Only the units are copied; mDirty8 starts true by its default initializer, so the new object
// builds its own UTF-8 copy when first asked.
StringBuffer::StringBuffer(const StringBuffer& other) : mBuffer(other.mBuffer) {}

StringBuffer::StringBuffer(const StringBuffer* other)
{
   clearText();
   set(other);
}

StringBuffer::StringBuffer(const UTF8* text)
{
   clearText();
   set(text);
}

StringBuffer::StringBuffer(const UTF16* text)
{
   clearText();
   set(text);
}

StringBuffer& StringBuffer::operator=(const StringBuffer& other)
{
   set(&other);
   return *this;
}

void StringBuffer::clearText()
{
   mBuffer.clear();
   mBuffer.push_back(0);
   mDirty8 = true;
}

void StringBuffer::set(const StringBuffer* other)
{
   if (other == this)
      return;
   if (!other)
   {
      clearText();
      return;
   }
   mBuffer = other->mBuffer;
   mDirty8 = true;
}

void StringBuffer::set(const UTF8* text)
{
   clearText();
   append(text);
   mBuffer.compact();
}

void StringBuffer::set(const UTF16* text)
{
   clearText();
   append(text);
   mBuffer.compact();
}

void StringBuffer::append(const StringBuffer& other)
{
   if (&other == this)
   {
      const StringBuffer copy(other);
      append(copy.getPtr(), copy.length());
      return;
   }
   append(other.getPtr(), other.length());
}

void StringBuffer::append(const UTF8* text)
{
   if (!text || !*text)
      return;
   const U32 bytes = U32(dStrlen(text));
   // Each decoded character takes at least one byte and gives one unit, so bytes + 1 units hold
   // any result and its terminator.
   FrameTemp<UTF16> units(bytes + 1);
   const U32 count = convertUTF8toUTF16(text, units, bytes + 1);
   append(units.address(), count);
}

void StringBuffer::append(const UTF16* text)
{
   append(text, dStrlen(text));
}

void StringBuffer::append(const UTF16* text, U32 count)
{
   insert(length(), text, count);
}

void StringBuffer::insert(U32 position, const StringBuffer& other)
{
   const StringBuffer copy(other); // other may be this buffer
   insert(position, copy.getPtr(), copy.length());
}

void StringBuffer::insert(U32 position, const UTF8* text)
{
   if (!text || !*text)
      return;
   const U32 bytes = U32(dStrlen(text));
   FrameTemp<UTF16> units(bytes + 1);
   const U32 count = convertUTF8toUTF16(text, units, bytes + 1);
   insert(position, units.address(), count);
}

void StringBuffer::insert(U32 position, const UTF16* text)
{
   insert(position, text, dStrlen(text));
}

void StringBuffer::insert(U32 position, const UTF16* text, U32 count)
{
   if (!text || count == 0)
      return;
   const U32 len = length();
   if (position > len)
      position = len;
   // Copy the units first: they may lie in this buffer, which growing moves.
   Vector<UTF16> units;
   units.setSize(count);
   dMemcpy(units.address(), text, sizeof(UTF16) * count);

   const U32 oldCount = mBuffer.size();
   mBuffer.setSize(oldCount + count);
   UTF16* data = mBuffer.address();
   // oldCount includes the terminator, which therefore moves with the tail: inserting 2 units at
   // position 1 of "abc" moves 3 units (b, c and the zero) from 1 to 3.
   dMemmove(data + position + count, data + position, sizeof(UTF16) * (oldCount - position));
   dMemcpy(data + position, units.address(), sizeof(UTF16) * count);
   mDirty8 = true;
}

void StringBuffer::cut(U32 start, U32 count)
{
   const U32 len = length();
   if (start >= len || count == 0)
      return;
   // Comparing with len - start, which cannot wrap after the check above, keeps a huge count from
   // overflowing start + count.
   if (count > len - start)
      count = len - start;
   UTF16* data = mBuffer.address();
   dMemmove(data + start, data + start + count, sizeof(UTF16) * (mBuffer.size() - start - count));
   mBuffer.setSize(mBuffer.size() - count);
   mBuffer.compact();
   mDirty8 = true;
}

StringBuffer StringBuffer::substring(U32 start, U32 count) const
{
   StringBuffer result;
   const U32 len = length();
   if (start >= len || count == 0)
      return result;
   if (count > len - start)
      count = len - start;
   result.append(mBuffer.address() + start, count);
   return result;
}

UTF8* StringBuffer::createSubstring8(U32 start, U32 count) const
{
   const StringBuffer sub = substring(start, count);
   return convertUTF16toUTF8(sub.getPtr());
}

UTF16 StringBuffer::getChar(U32 index) const
{
   return index < length() ? mBuffer[index] : UTF16(0);
}

const UTF8* StringBuffer::getPtr8() const
{
   if (mDirty8)
   {
      // This equals 3 * length() + 1: at most 3 bytes for a unit, plus the terminator. A text of 2
      // units gets 7 bytes.
      const U32 size = 3 * mBuffer.size() - 2;
      mBuffer8.setSize(size);
      const U32 written = convertUTF16toUTF8(mBuffer.address(), mBuffer8.address(), size);
      // written leaves out the terminator, so one more byte is kept for it.
      mBuffer8.setSize(written + 1);
      mDirty8 = false;
   }
   return mBuffer8.address();
}

void StringBuffer::getCopy(UTF16* buffer, U32 size) const
{
   if (!buffer || size == 0)
      return;
   const U32 n = length() < size - 1 ? length() : size - 1;
   dMemcpy(buffer, mBuffer.address(), sizeof(UTF16) * n);
   buffer[n] = 0;
}

void StringBuffer::getCopy8(UTF8* buffer, U32 size) const
{
   convertUTF16toUTF8(mBuffer.address(), buffer, size);
}
