// ArrayObject: a script object holding an ordered list of key/value texts with a movable current position,
// searched, edited and sorted through its console methods.
//
// Keys and values are interned as they come in, with the object's case-sensitive flag: while it is off, a
// text that differs only in case from one met earlier anywhere in the process becomes that earlier text,
// so that comparisons, which are exact, ignore case.
#pragma once

#include "console/objects/simObject.h"

class ArrayObject : public SimObject
{
   typedef SimObject Parent;

public:
   struct Element
   {
      String key;
      String value;
   };

   /// What a sort compares, and in which direction.
   enum SortKind
   {
      SortValuesAlpha,
      SortKeysAlpha,
      SortValuesNumeric,
      SortKeysNumeric,
   };

   ArrayObject();

   U32 count() const { return mArray.size(); }
   /// From the current position to the end: the first element with that value (or key); -1 for none.
   S32 getIndexFromValue(const char* value) const;
   S32 getIndexFromKey(const char* key) const;
   /// The text of an element; "" outside the array.
   const String& getValueFromIndex(S32 index) const;
   const String& getKeyFromIndex(S32 index) const;
   void setKey(const char* key, S32 index);
   void setValue(const char* value, S32 index);
   /// Over the whole array.
   U32 countValue(const char* value) const;
   U32 countKey(const char* key) const;

   void push_back(const char* key, const char* value);
   void push_front(const char* key, const char* value);
   /// At index limited to the last element's position: an index at or past the end lands before the last
   /// element; into an empty array it becomes the first.
   void insert(const char* key, const char* value, U32 index);
   void pop_back();
   void pop_front();
   /// Removes one element; the current position stays as it is.
   void erase(S32 index);
   void empty();
   /// Removes every later element with a value (or key) equal to an earlier one.
   void uniqueValue();
   void uniqueKey();
   /// Becomes a copy of the target's elements and current position.
   void duplicate(const ArrayObject& target);
   /// Removes every element whose key is one of the target's keys.
   void crop(const ArrayObject& target);
   /// Appends copies of the target's elements as they were when the call began.
   void append(const ArrayObject& target);

   /// Alphabetical sorts ignore case; ascending alphabetical order runs from Z to A. Numeric sorts read the
   /// texts as 32-bit floats. The current position is kept.
   void sort(SortKind kind, bool descending);

   S32 getCurrent() const { return mCurrentIndex; }
   S32 moveFirst();
   S32 moveLast();
   /// -1 when the position cannot move.
   S32 moveNext();
   S32 movePrev();
   /// Reports an index outside the array and keeps the position.
   void setCurrent(S32 index);

   void echo() const;

   static void initPersistFields();

   DECLARE_CONOBJECT(ArrayObject);

private:
   String intern(const char* text) const;
   /// Where a search from the current position starts.
   U32 searchStart() const { return mCurrentIndex > 0 ? U32(mCurrentIndex) : 0; }
   /// After removals from an end: a position past the end moves to the last element (-1 when empty).
   void clampCurrent();

   bool mCaseSensitive = false;
   S32 mCurrentIndex = 0;
   Vector<Element> mArray;
};
