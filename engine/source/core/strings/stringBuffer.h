// StringBuffer: editable UTF-16 text with a UTF-8 copy rebuilt only when asked for after a change; the
// text of the GUI's editing controls.
//
// Positions and counts are in UTF-16 units and are clamped to the text.
#pragma once

#include "core/util/tVector.h"
#include "platform/platform.h"

class StringBuffer
{
public:
   StringBuffer();
   StringBuffer(const StringBuffer& other);
   StringBuffer(const StringBuffer* other);
   StringBuffer(const UTF8* text);
   StringBuffer(const UTF16* text);
   StringBuffer& operator=(const StringBuffer& other);

   void set(const StringBuffer* other);
   void set(const UTF8* text);
   void set(const UTF16* text);

   void append(const StringBuffer& other);
   void append(const UTF8* text);
   void append(const UTF16* text);
   void append(const UTF16* text, U32 count);

   /// A position at or after the end appends.
   void insert(U32 position, const StringBuffer& other);
   void insert(U32 position, const UTF8* text);
   void insert(U32 position, const UTF16* text);
   void insert(U32 position, const UTF16* text, U32 count);

   /// Removes count units from start (fewer at the end of the text).
   void cut(U32 start, U32 count);
   /// count units from start; empty when start is not inside the text or count is 0.
   StringBuffer substring(U32 start, U32 count) const;
   /// The same substring as a new UTF-8 text; the caller frees it with delete[].
   UTF8* createSubstring8(U32 start, U32 count) const;

   /// The unit at index, or 0 past the end.
   UTF16 getChar(U32 index) const;
   const UTF16* getPtr() const { return mBuffer.address(); }
   const UTF8* getPtr8() const;
   /// Copies at most size - 1 units and terminates.
   void getCopy(UTF16* buffer, U32 size) const;
   /// Converts into a byte buffer of size bytes (always terminated).
   void getCopy8(UTF8* buffer, U32 size) const;

   /// Units without the terminator.
   U32 length() const { return mBuffer.size() - 1; }

private:
   void clearText();

   Vector<UTF16> mBuffer;          // the text and its terminator
   mutable Vector<UTF8> mBuffer8;  // the UTF-8 copy, terminated
   mutable bool mDirty8 = true;
};
