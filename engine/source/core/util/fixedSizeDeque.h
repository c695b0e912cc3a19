// FixedSizeDeque: a ring buffer of fixed capacity with pushes and pops at both ends.
//
// A push into a full deque, a pop from an empty one and an index outside the elements are refused
// (false or null); nothing is ever written outside the storage.
#pragma once

#include "platform/platform.h"

#include <new>
#include <utility>

template <class T>
class FixedSizeDeque
{
public:
   explicit FixedSizeDeque(U32 capacity)
      : mBuffer(capacity ? static_cast<T*>(dMalloc(sizeof(T) * capacity)) : nullptr), mCapacity(capacity)
   {
   }
   ~FixedSizeDeque()
   {
      clear();
      dFree(mBuffer);
   }
   FixedSizeDeque(const FixedSizeDeque&) = delete;
   FixedSizeDeque& operator=(const FixedSizeDeque&) = delete;

   U32 size() const { return mCount; }
   U32 capacity() const { return mCapacity; }
   bool isEmpty() const { return mCount == 0; }
   bool isFull() const { return mCount == mCapacity; }

   bool pushFront(const T& value)
   {
      if (isFull())
         return false;
      mStart = mStart == 0 ? mCapacity - 1 : mStart - 1;
      new (&mBuffer[mStart]) T(value);
      ++mCount;
      return true;
   }
   bool pushBack(const T& value)
   {
      if (isFull())
         return false;
      new (&mBuffer[slot(mCount)]) T(value);
      ++mCount;
      return true;
   }
   /// Moves the first element into out (when given) and removes it.
   bool popFront(T* out = nullptr)
   {
      if (isEmpty())
         return false;
      T& element = mBuffer[mStart];
      if (out)
         *out = std::move(element);
      element.~T();
      mStart = mStart + 1 == mCapacity ? 0 : mStart + 1;
      --mCount;
      return true;
   }
   bool popBack(T* out = nullptr)
   {
      if (isEmpty())
         return false;
      T& element = mBuffer[slot(mCount - 1)];
      if (out)
         *out = std::move(element);
      element.~T();
      --mCount;
      return true;
   }

   /// The element index places from the front, or null.
   T* at(U32 index) { return index < mCount ? &mBuffer[slot(index)] : nullptr; }
   const T* at(U32 index) const { return index < mCount ? &mBuffer[slot(index)] : nullptr; }
   T* front() { return at(0); }
   T* back() { return mCount ? at(mCount - 1) : nullptr; }

   /// Removes every element; the storage stays for further use.
   void clear()
   {
      while (popFront())
      {
      }
      mStart = 0;
   }

private:
   U32 slot(U32 index) const { return U32((U64(mStart) + index) % mCapacity); }

   T* mBuffer;
   U32 mCapacity;
   U32 mStart = 0;
   U32 mCount = 0;
};
