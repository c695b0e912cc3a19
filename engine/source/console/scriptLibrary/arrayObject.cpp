// Array objects: elements, searches, edits, sorts and the current position, and their console methods.
#include "console/scriptLibrary/arrayObject.h"

#include "console/consoleTypes.h"

#include <algorithm>

// Gives scripts an ordered list of key and value texts in which neither has to be unique. Texts
// arriving from script pass through intern() both when they are stored and when they are searched
// for, so one flag governs how they match. Searches begin at searchStart(), while counts cover the
// whole array. The console methods at the end convert their argument texts and leave the range
// checks to the class: an index outside the array reads as empty text and is ignored by setKey,
// setValue and erase.
IMPLEMENT_CONOBJECT(ArrayObject);

namespace
{
   // Returned by reference for an index out of range, so it has to outlive the call; a local
   // String would leave the caller with a dangling reference.
   const String sEmpty;

   // The result is an F32, so numbers closer together than its precision tie: 16777216 and
   // 16777217 both read as 16777216 and keep their order in the stable sort.
   F32 numberOf(const String& text)
   {
      return F32(dAtof(text.utf8()));
   }
}

ArrayObject::ArrayObject() = default;

void ArrayObject::initPersistFields()
{
   // A change of the flag counts from the next intern() call on. Texts already stored are not
   // interned again, so set it before filling the array.
   addField("caseSensitive", TypeBool, Offset(mCaseSensitive, ArrayObject));
   Parent::initPersistFields();
}

// Null becomes the empty text, so a missing key or value is stored and searched for as "".
String ArrayObject::intern(const char* text) const
{
   return StringTable::insert(text ? text : "", mCaseSensitive);
}

// --- lookup ----------------------------------------------------------------------------------------------

S32 ArrayObject::getIndexFromValue(const char* value) const
{
   // Interned in the same way as the stored texts, so that the comparison below follows
   // mCaseSensitive.
   const String wanted = intern(value);
   // Runs to the end without wrapping round, so a match before searchStart() is not found. The
   // index returned still counts from element 0.
   for (U32 i = searchStart(); i < mArray.size(); ++i)
      if (mArray[i].value == wanted)
         return S32(i);
   return -1;
}

S32 ArrayObject::getIndexFromKey(const char* key) const
{
   const String wanted = intern(key);
   for (U32 i = searchStart(); i < mArray.size(); ++i)
      if (mArray[i].key == wanted)
         return S32(i);
   return -1;
}

// The reference leads into mArray, or to sEmpty for a bad index. An edit of the array can
// invalidate it, so use or copy the text first.
const String& ArrayObject::getValueFromIndex(S32 index) const
{
   return index >= 0 && U32(index) < mArray.size() ? mArray[U32(index)].value : sEmpty;
}

const String& ArrayObject::getKeyFromIndex(S32 index) const
{
   return index >= 0 && U32(index) < mArray.size() ? mArray[U32(index)].key : sEmpty;
}

// Replaces the key of an existing element only; the array never grows to reach the index.
void ArrayObject::setKey(const char* key, S32 index)
{
   if (index >= 0 && U32(index) < mArray.size())
      mArray[U32(index)].key = intern(key);
}

void ArrayObject::setValue(const char* value, S32 index)
{
   if (index >= 0 && U32(index) < mArray.size())
      mArray[U32(index)].value = intern(value);
}

// Looks at the whole array whatever the current position is, so the count can be above zero where
// getIndexFromValue() answers -1.
U32 ArrayObject::countValue(const char* value) const
{
   const String wanted = intern(value);
   return U32(std::count_if(mArray.begin(), mArray.end(), [&](const Element& e) { return e.value == wanted; }));
}

U32 ArrayObject::countKey(const char* key) const
{
   const String wanted = intern(key);
   return U32(std::count_if(mArray.begin(), mArray.end(), [&](const Element& e) { return e.key == wanted; }));
}

// --- insertion and removal -------------------------------------------------------------------------------

void ArrayObject::push_back(const char* key, const char* value)
{
   mArray.push_back({intern(key), intern(value)});
}

void ArrayObject::push_front(const char* key, const char* value)
{
   mArray.push_front({intern(key), intern(value)});
}

void ArrayObject::insert(const char* key, const char* value, U32 index)
{
   // The position is at most that of the last element, and the new element goes in front of it:
   // with 3 elements, index 10 becomes 2 and the former last element moves to 3. Use push_back()
   // to add at the end.
   const U32 position = mArray.empty() ? 0 : std::min(index, mArray.size() - 1);
   mArray.insert(position, {intern(key), intern(value)});
}

// Keeps the current position from pointing past the end after a pop. With 3 elements and position
// 2, a pop leaves 2 elements and the position becomes 1; once the array is empty it becomes -1.
void ArrayObject::clampCurrent()
{
   if (mCurrentIndex >= S32(mArray.size()))
      mCurrentIndex = S32(mArray.size()) - 1;
}

void ArrayObject::pop_back()
{
   if (!mArray.empty())
      mArray.pop_back();
   clampCurrent();
}

// The remaining elements move down by one but the position does not follow them: at position 1 of
// 3, the current element is afterwards the one that used to be at 2.
void ArrayObject::pop_front()
{
   if (!mArray.empty())
      mArray.pop_front();
   clampCurrent();
}

void ArrayObject::erase(S32 index)
{
   if (index >= 0 && U32(index) < mArray.size())
      mArray.erase(U32(index));
}

void ArrayObject::empty()
{
   mArray.clear();
   // Here the position goes back to 0, whereas popping the last element leaves it at -1.
   mCurrentIndex = 0;
}

// Compares each element with those after it and keeps the first of equals. An erase moves the next
// element into slot j, so j advances only when nothing was erased: in a, b, a, a the second a goes
// from slot 2, the third drops into slot 2 and is tested there too. The time taken grows with the
// square of the size.
void ArrayObject::uniqueValue()
{
   for (U32 i = 0; i < mArray.size(); ++i)
      for (U32 j = i + 1; j < mArray.size();)
      {
         if (mArray[j].value == mArray[i].value)
            mArray.erase(j);
         else
            ++j;
      }
}

// The same pass over keys. A later element with a known key is removed together with its value,
// even if that value differs.
void ArrayObject::uniqueKey()
{
   for (U32 i = 0; i < mArray.size(); ++i)
      for (U32 j = i + 1; j < mArray.size();)
      {
         if (mArray[j].key == mArray[i].key)
            mArray.erase(j);
         else
            ++j;
      }
}

void ArrayObject::duplicate(const ArrayObject& target)
{
   // An array is its own duplicate already; emptying it first would lose it.
   if (&target == this)
      return;
   mArray = target.mArray;
   // The position comes along with the elements, so the next moveNext() goes on from where the
   // target stands.
   mCurrentIndex = target.mCurrentIndex;
}

// Removes the elements whose key occurs in the target; values play no part. An array cropped by
// itself ends up empty.
void ArrayObject::crop(const ArrayObject& target)
{
   // A copy, so that the list of keys does not shrink during the loop when the target is this same
   // array.
   const Vector<Element> keys = target.mArray;
   for (U32 i = 0; i < mArray.size();)
   {
      const bool listed =
          std::any_of(keys.begin(), keys.end(), [&](const Element& e) { return e.key == mArray[i].key; });
      // After an erase the next element sits at i, so i must stay or that element would be
      // skipped.
      if (listed)
         mArray.erase(i);
      else
         ++i;
   }
}

void ArrayObject::append(const ArrayObject& target)
{
   // The copy makes appending an array to itself work: push_back() may move the storage, which
   // would invalidate a loop running over mArray directly. A 3-element array then ends with 6
   // elements.
   const Vector<Element> copies = target.mArray;
   for (const Element& element : copies)
      mArray.push_back(element);
}

// --- sorting ---------------------------------------------------------------------------------------------

void ArrayObject::sort(SortKind kind, bool descending)
{
   if (mArray.size() < 2)
      return;

   // The kind holds two choices, key or value and alphabetical or numeric. Sorting leaves
   // mCurrentIndex alone, so the position may name a different element afterwards.
   const bool byKey = kind == SortKeysAlpha || kind == SortKeysNumeric;
   // The return type is spelled out because a deduced one would be String by value, a new String
   // for each comparison.
   auto text = [byKey](const Element& e) -> const String& { return byKey ? e.key : e.value; };

   // A merge sort: it stays within the array whatever the comparisons answer (texts that read as NaN
   // compare false both ways).
   if (kind == SortValuesAlpha || kind == SortKeysAlpha)
   {
      // Alphabetical "ascending" runs from Z to A, "descending" from A to Z.
      std::stable_sort(mArray.begin(), mArray.end(), [&](const Element& a, const Element& b) {
         // Case is ignored here whatever mCaseSensitive says, so "Apple" and "apple" tie and keep
         // the order they had.
         const S32 order = dStricmp(text(a).utf8(), text(b).utf8());
         return descending ? order < 0 : order > 0;
      });
   }
   else
   {
      std::stable_sort(mArray.begin(), mArray.end(), [&](const Element& a, const Element& b) {
         // Ascending puts the smaller number first: for "9" and "10" the difference is -1, below
         // zero, so "9" comes first. Equal numbers give 0 and answer false both ways, as the sort
         // requires of ties.
         const F32 difference = numberOf(text(a)) - numberOf(text(b));
         return descending ? difference > 0.0f : difference < 0.0f;
      });
   }
}

// --- the current position --------------------------------------------------------------------------------

S32 ArrayObject::moveFirst()
{
   // An empty array gets 0 as well, although it has no element there.
   mCurrentIndex = 0;
   return mCurrentIndex;
}

S32 ArrayObject::moveLast()
{
   // Gives -1 for an empty array. The size is made signed before the subtraction, since an
   // unsigned 0 - 1 would wrap round.
   mCurrentIndex = S32(mArray.size()) - 1;
   return mCurrentIndex;
}

// At the last element it returns -1 and the position stays: with 3 elements, 2 >= 2 stops it. A
// position of -1, left by an emptied array, steps to 0 once an element has been added.
S32 ArrayObject::moveNext()
{
   if (mCurrentIndex >= S32(mArray.size()) - 1)
      return -1;
   return ++mCurrentIndex;
}

S32 ArrayObject::movePrev()
{
   // A position before the first element (an emptied array) cannot move back further either.
   if (mCurrentIndex <= 0)
      return -1;
   return --mCurrentIndex;
}

// A refused index leaves the old position in place. On an empty array even 0 is refused.
void ArrayObject::setCurrent(S32 index)
{
   if (index < 0 || index >= S32(mArray.size()))
   {
      Con::errorf("ArrayObject::setCurrent( %d ) is out of the array bounds!", index);
      return;
   }
   mCurrentIndex = index;
}

void ArrayObject::echo() const
{
   Con::printf("ArrayObject Listing:");
   Con::printf("Index   Key       Value");
   for (U32 i = 0; i < mArray.size(); ++i)
      Con::printf("%d    [%s]    =>    %s", S32(i), mArray[i].key.utf8(), mArray[i].value.utf8());
}

// --- console methods -------------------------------------------------------------------------------------

namespace
{
   // Gives null when the lookup fails; the three console methods that use it test for that before
   // touching either array.
   ArrayObject* targetArray(const char* name)
   {
      ArrayObject* target = nullptr;
      Sim::findObject(name, target);
      return target;
   }
}

// The two numbers are the least and greatest argc. The method name and the object take argv[0] and
// argv[1], so 3 means one script argument, found in argv[2].
ConsoleMethod(ArrayObject, getIndexFromValue, S32, 3, 3,
              "(string value)Search array from current position for the first matching value")
{
   return object->getIndexFromValue(argv[2]);
}

ConsoleMethod(ArrayObject, getIndexFromKey, S32, 3, 3,
              "(string key)Search array from current position for the first matching key")
{
   return object->getIndexFromKey(argv[2]);
}

// Empty text can mean a bad index or an element whose value is empty; a script that must tell them
// apart compares the index with count().
ConsoleMethod(ArrayObject, getValue, const char*, 3, 3,
              "(int index)Get the value of the array element at the submitted index")
{
   return Con::getReturnBuffer(object->getValueFromIndex(dAtoi(argv[2])).utf8());
}

ConsoleMethod(ArrayObject, getKey, const char*, 3, 3,
              "(int index)Get the key of the array element at the submitted index")
{
   return Con::getReturnBuffer(object->getKeyFromIndex(dAtoi(argv[2])).utf8());
}

ConsoleMethod(ArrayObject, setKey, void, 4, 4, "(string key, int index)Set the key at the given index")
{
   object->setKey(argv[2], dAtoi(argv[3]));
}

ConsoleMethod(ArrayObject, setValue, void, 4, 4, "(string value, int index)Set the value at the given index")
{
   object->setValue(argv[2], dAtoi(argv[3]));
}

ConsoleMethod(ArrayObject, count, S32, 2, 2, "Get the number of elements in the array")
{
   return S32(object->count());
}

ConsoleMethod(ArrayObject, countValue, S32, 3, 3,
              "(string value)Get the number of times a particular value is found in the array")
{
   return S32(object->countValue(argv[2]));
}

ConsoleMethod(ArrayObject, countKey, S32, 3, 3,
              "(string key)Get the number of times a particular key is found in the array")
{
   return S32(object->countKey(argv[2]));
}

// Does the same as the console's push_back: both names reach the one class method.
ConsoleMethod(ArrayObject, add, void, 4, 4, "(string key, string value)Adds a new element to the end of an array")
{
   object->push_back(argv[2], argv[3]);
}

ConsoleMethod(ArrayObject, push_back, void, 4, 4,
              "(string key, string value)Adds a new element to the end of an array")
{
   object->push_back(argv[2], argv[3]);
}

ConsoleMethod(ArrayObject, push_front, void, 4, 4,
              "(string key, string value)Adds a new element to the front of an array")
{
   object->push_front(argv[2], argv[3]);
}

ConsoleMethod(ArrayObject, insert, void, 5, 5,
              "(string key, string value, int index)Adds a new element to a specified position in the array")
{
   // A negative index turns into a very large U32, -1 into 4294967295, and is then limited to the
   // last element's position like any index that is too high.
   object->insert(argv[2], argv[3], U32(dAtoi(argv[4])));
}

ConsoleMethod(ArrayObject, pop_back, void, 2, 2, "Removes the last element from the array")
{
   object->pop_back();
}

ConsoleMethod(ArrayObject, pop_front, void, 2, 2, "Removes the first element from the array")
{
   object->pop_front();
}

ConsoleMethod(ArrayObject, erase, void, 3, 3, "(int index)Removes an element at a specific position from the array")
{
   object->erase(dAtoi(argv[2]));
}

ConsoleMethod(ArrayObject, empty, void, 2, 2, "Emptys all elements from an array")
{
   object->empty();
}

ConsoleMethod(ArrayObject, uniqueValue, void, 2, 2,
              "Removes any elements that have duplicated values (leaving the first instance)")
{
   object->uniqueValue();
}

ConsoleMethod(ArrayObject, uniqueKey, void, 2, 2,
              "Removes any elements that have duplicated keys (leaving the first instance)")
{
   object->uniqueKey();
}

// False means that no target array was found, and this array is then unchanged. The same holds for
// crop and append.
ConsoleMethod(ArrayObject, duplicate, bool, 3, 3,
              "(ArrayObject target)Alters array into an exact duplicate of the target array")
{
   ArrayObject* target = targetArray(argv[2]);
   if (!target)
      return false;
   object->duplicate(*target);
   return true;
}

ConsoleMethod(ArrayObject, crop, bool, 3, 3, "(ArrayObject target)Removes elements with matching keys from array")
{
   ArrayObject* target = targetArray(argv[2]);
   if (!target)
      return false;
   object->crop(*target);
   return true;
}

ConsoleMethod(ArrayObject, append, bool, 3, 3, "(ArrayObject target)Appends the target array to the array object")
{
   ArrayObject* target = targetArray(argv[2]);
   if (!target)
      return false;
   object->append(*target);
   return true;
}

ConsoleMethod(ArrayObject, sort, void, 2, 3, "(bool desc)Alpha sorts the array by value (default ascending sort)")
{
   // argc is tested first because argv[2] is there only when the script passed the optional
   // argument. Without it the sort is ascending.
   object->sort(ArrayObject::SortValuesAlpha, argc > 2 && stringToBool(argv[2]));
}

ConsoleMethod(ArrayObject, sorta, void, 2, 2, "Alpha sorts the array by value in ascending order")
{
   object->sort(ArrayObject::SortValuesAlpha, false);
}

ConsoleMethod(ArrayObject, sortd, void, 2, 2, "Alpha sorts the array by value in descending order")
{
   object->sort(ArrayObject::SortValuesAlpha, true);
}

ConsoleMethod(ArrayObject, sortk, void, 2, 3, "(bool desc)Alpha sorts the array by key (default ascending sort)")
{
   object->sort(ArrayObject::SortKeysAlpha, argc > 2 && stringToBool(argv[2]));
}

ConsoleMethod(ArrayObject, sortka, void, 2, 2, "Alpha sorts the array by key in ascending order")
{
   object->sort(ArrayObject::SortKeysAlpha, false);
}

ConsoleMethod(ArrayObject, sortkd, void, 2, 2, "Alpha sorts the array by key in descending order")
{
   object->sort(ArrayObject::SortKeysAlpha, true);
}

// The name endings combine: n sorts by number, k by key, and a last a or d fixes the direction, so
// sortnkd is SortKeysNumeric with descending true.
ConsoleMethod(ArrayObject, sortn, void, 2, 3,
              "(bool desc)Numerically sorts the array by value (default ascending sort)")
{
   object->sort(ArrayObject::SortValuesNumeric, argc > 2 && stringToBool(argv[2]));
}

ConsoleMethod(ArrayObject, sortna, void, 2, 2, "Numerically sorts the array by value in ascending order")
{
   object->sort(ArrayObject::SortValuesNumeric, false);
}

ConsoleMethod(ArrayObject, sortnd, void, 2, 2, "Numerically sorts the array by value in descending order")
{
   object->sort(ArrayObject::SortValuesNumeric, true);
}

ConsoleMethod(ArrayObject, sortnk, void, 2, 3,
              "(bool desc)Numerically sorts the array by key (default ascending sort)")
{
   object->sort(ArrayObject::SortKeysNumeric, argc > 2 && stringToBool(argv[2]));
}

ConsoleMethod(ArrayObject, sortnka, void, 2, 2, "Numerical sorts the array by key in ascending order")
{
   object->sort(ArrayObject::SortKeysNumeric, false);
}

ConsoleMethod(ArrayObject, sortnkd, void, 2, 2, "Numerical sorts the array by key in descending order")
{
   object->sort(ArrayObject::SortKeysNumeric, true);
}

ConsoleMethod(ArrayObject, moveFirst, S32, 2, 2, "Moves array pointer to start of array")
{
   return object->moveFirst();
}

ConsoleMethod(ArrayObject, moveLast, S32, 2, 2, "Moves array pointer to end of array")
{
   return object->moveLast();
}

// A script can walk the array with moveFirst and then moveNext until -1 comes back. It should
// check count() beforehand, because moveFirst returns 0 for an empty array too.
ConsoleMethod(ArrayObject, moveNext, S32, 2, 2, "Moves array pointer to next position (returns -1 if cannot move)")
{
   return object->moveNext();
}

ConsoleMethod(ArrayObject, movePrev, S32, 2, 2, "Moves array pointer to prev position (returns -1 if cannot move)")
{
   return object->movePrev();
}

ConsoleMethod(ArrayObject, getCurrent, S32, 2, 2, "Gets the current pointer index")
{
   return object->getCurrent();
}

// Nothing is returned, so a script learns of a refused index only from the console error or by
// asking getCurrent.
ConsoleMethod(ArrayObject, setCurrent, void, 3, 3, "Sets the current pointer index")
{
   object->setCurrent(dAtoi(argv[2]));
}

ConsoleMethod(ArrayObject, echo, void, 2, 2, "Echos the array in the console")
{
   object->echo();
}
