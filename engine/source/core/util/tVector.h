// Vector: the engine's growable array (count, capacity, storage), growing 16 elements at a time.
//
// Storage is raw memory from the engine's allocator. Trivially copyable elements move as bytes through one
// reallocation routine; other element types are moved with their move constructors, so Vector is safe for
// any movable type.
#pragma once

#include "platform/platform.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

/// The one reallocation routine of all byte-movable Vectors: capacity becomes newCount rounded up to 16,
/// the storage is reallocated to capacity * elementSize, and count becomes newCount. A newCount of 0 frees
/// the storage. Always returns true.
bool VectorResize(U32* capacity, U32* count, void** storage, U32 newCount, U32 elementSize);

template <class T>
class Vector
{
public:
   typedef T value_type;
   typedef T* iterator;
   typedef const T* const_iterator;
   typedef S32 difference_type;
   typedef U32 size_type;

   Vector() = default;
   explicit Vector(U32 initialCapacity) { reserve(initialCapacity); }
   Vector(std::initializer_list<T> values)
   {
      reserve(U32(values.size()));
      for (const T& v : values)
         push_back(v);
   }
   Vector(const Vector& other) { *this = other; }
   Vector(Vector&& other) noexcept
      : mCount(other.mCount), mCapacity(other.mCapacity), mArray(other.mArray)
   {
      other.mCount = other.mCapacity = 0;
      other.mArray = nullptr;
   }
   ~Vector()
   {
      destroyRange(0, mCount);
      if (mArray) // most vectors of a script call never allocate: no call into the allocator for them
         dFree(mArray);
   }

   Vector& operator=(const Vector& other)
   {
      if (this == &other)
         return *this;
      clear();
      reserve(other.mCount);
      for (U32 i = 0; i < other.mCount; ++i)
         new (&mArray[i]) T(other.mArray[i]);
      mCount = other.mCount;
      return *this;
   }
   Vector& operator=(Vector&& other) noexcept
   {
      if (this == &other)
         return *this;
      destroyRange(0, mCount);
      dFree(mArray);
      mCount = other.mCount;
      mCapacity = other.mCapacity;
      mArray = other.mArray;
      other.mCount = other.mCapacity = 0;
      other.mArray = nullptr;
      return *this;
   }

   // --- size and storage
   U32 size() const { return mCount; }
   bool empty() const { return mCount == 0; }
   bool isEmpty() const { return mCount == 0; }
   U32 capacity() const { return mCapacity; }
   U32 memSize() const { return mCapacity * sizeof(T); }
   T* address() const { return mArray; }

   /// Sets the count; new elements are value-initialised, removed ones destroyed. Never shrinks storage.
   void setSize(U32 size)
   {
      if (size > mCapacity)
         grow(size);
      if (size > mCount)
         constructRange(mCount, size);
      else
         destroyRange(size, mCount);
      mCount = size;
   }
   /// Makes room for at least size elements without changing the count.
   void reserve(U32 size)
   {
      if (size > mCapacity)
         grow(size);
   }
   /// Shrinks the storage to the count rounded up to 16.
   void compact() { reallocate(mCount); }
   void clear()
   {
      destroyRange(0, mCount);
      mCount = 0;
   }
   /// Empties the vector and frees its storage.
   void freeMemory()
   {
      clear();
      reallocate(0);
   }

   // --- element access
   T& operator[](U32 index) { return mArray[index]; }
   const T& operator[](U32 index) const { return mArray[index]; }
   T& first() { return mArray[0]; }
   const T& first() const { return mArray[0]; }
   T& last() { return mArray[mCount - 1]; }
   const T& last() const { return mArray[mCount - 1]; }
   T& front() { return first(); }
   const T& front() const { return first(); }
   T& back() { return last(); }
   const T& back() const { return last(); }

   iterator begin() { return mArray; }
   iterator end() { return mArray + mCount; }
   const_iterator begin() const { return mArray; }
   const_iterator end() const { return mArray + mCount; }

   // --- growing and shrinking
   /// Appends one value-initialised element.
   void increment()
   {
      if (mCount == mCapacity)
         grow(mCount + 1);
      new (&mArray[mCount]) T();
      ++mCount;
   }
   void increment(U32 count)
   {
      setSize(mCount + count);
   }
   void decrement()
   {
      if (mCount)
      {
         --mCount;
         destroyRange(mCount, mCount + 1);
      }
   }
   void decrement(U32 count)
   {
      setSize(count < mCount ? mCount - count : 0);
   }

   void push_back(const T& value)
   {
      if (mCount == mCapacity)
      {
         T copy(value); // value may live in this vector's storage
         grow(mCount + 1);
         new (&mArray[mCount]) T(std::move(copy));
      }
      else
         new (&mArray[mCount]) T(value);
      ++mCount;
   }
   void push_back(T&& value)
   {
      if (mCount == mCapacity)
      {
         T moved(std::move(value));
         grow(mCount + 1);
         new (&mArray[mCount]) T(std::move(moved));
      }
      else
         new (&mArray[mCount]) T(std::move(value));
      ++mCount;
   }
   void push_front(const T& value) { insert(0, value); }
   void pop_back() { decrement(); }
   void pop_front() { erase(U32(0)); }

   /// Inserts a value-initialised element before index (index == size() appends).
   template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
   void insert(I indexArg) { insert(indexArg, T()); }
   template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
   void insert(I indexArg, const T& value)
   {
      U32 index = U32(indexArg);
      T copy(value);
      if (index > mCount)
         index = mCount;
      if (mCount == mCapacity)
         grow(mCount + 1);
      if (index == mCount)
         new (&mArray[mCount]) T(std::move(copy));
      else
      {
         new (&mArray[mCount]) T(std::move(mArray[mCount - 1]));
         for (U32 i = mCount - 1; i > index; --i)
            mArray[i] = std::move(mArray[i - 1]);
         mArray[index] = std::move(copy);
      }
      ++mCount;
   }
   iterator insert(iterator where, const T& value)
   {
      const U32 index = U32(where - mArray);
      insert(index, value);
      return mArray + index;
   }

   /// Removes the element at index, moving later elements down (order kept).
   template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
   void erase(I indexArg)
   {
      const U32 index = U32(indexArg);
      if (index >= mCount)
         return;
      for (U32 i = index; i + 1 < mCount; ++i)
         mArray[i] = std::move(mArray[i + 1]);
      destroyRange(mCount - 1, mCount);
      --mCount;
   }
   template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
   void erase(I indexArg, U32 count)
   {
      const U32 index = U32(indexArg);
      if (index >= mCount)
         return;
      count = std::min(count, mCount - index);
      for (U32 i = index; i + count < mCount; ++i)
         mArray[i] = std::move(mArray[i + count]);
      destroyRange(mCount - count, mCount);
      mCount -= count;
   }
   iterator erase(iterator where)
   {
      const U32 index = U32(where - mArray);
      erase(index);
      return mArray + index;
   }
   /// Removes the element at index by moving the last element into its place (order not kept).
   template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
   void erase_fast(I indexArg)
   {
      const U32 index = U32(indexArg);
      if (index >= mCount)
         return;
      if (index != mCount - 1)
         mArray[index] = std::move(mArray[mCount - 1]);
      destroyRange(mCount - 1, mCount);
      --mCount;
   }
   iterator erase_fast(iterator where)
   {
      const U32 index = U32(where - mArray);
      erase_fast(index);
      return mArray + index;
   }

   // --- search
   /// The index of the first element equal to value at or after start, or -1.
   S32 find_next(const T& value, U32 start = 0) const
   {
      for (U32 i = start; i < mCount; ++i)
         if (mArray[i] == value)
            return S32(i);
      return -1;
   }
   bool contains(const T& value) const { return find_next(value) != -1; }
   /// Removes the first element equal to value; true when one was found.
   bool remove(const T& value)
   {
      const S32 index = find_next(value);
      if (index < 0)
         return false;
      erase(U32(index));
      return true;
   }

   void merge(const Vector& other)
   {
      reserve(mCount + other.mCount);
      for (U32 i = 0; i < other.mCount; ++i)
         push_back(other.mArray[i]);
   }

   /// Sorts with a strict-weak-order predicate (less(a, b)); not stable.
   template <class Less>
   void sort(Less less)
   {
      std::sort(begin(), end(), less);
   }

   bool operator==(const Vector& other) const
   {
      if (mCount != other.mCount)
         return false;
      for (U32 i = 0; i < mCount; ++i)
         if (!(mArray[i] == other.mArray[i]))
            return false;
      return true;
   }

private:
   static constexpr bool ByteMovable = std::is_trivially_copyable_v<T>;

   static U32 roundedCapacity(U32 count) { return (count + 15u) & ~15u; }

   void grow(U32 newCount)
   {
      reallocate(newCount > mCount ? newCount : mCount);
   }

   // Storage for at least newCount elements (newCount >= mCount, except 0 which frees empty storage).
   void reallocate(U32 newCount)
   {
      if constexpr (ByteMovable)
      {
         U32 count = mCount;
         void* storage = mArray;
         VectorResize(&mCapacity, &count, &storage, newCount, sizeof(T));
         mArray = static_cast<T*>(storage);
      }
      else
      {
         const U32 capacity = roundedCapacity(newCount);
         if (capacity == mCapacity)
            return;
         T* storage = capacity ? static_cast<T*>(dMalloc(dsize_t(capacity) * sizeof(T))) : nullptr;
         for (U32 i = 0; i < mCount; ++i)
         {
            new (&storage[i]) T(std::move(mArray[i]));
            mArray[i].~T();
         }
         dFree(mArray);
         mArray = storage;
         mCapacity = capacity;
      }
   }

   void constructRange(U32 from, U32 to)
   {
      for (U32 i = from; i < to; ++i)
         new (&mArray[i]) T();
   }
   void destroyRange(U32 from, U32 to)
   {
      if constexpr (!std::is_trivially_destructible_v<T>)
         for (U32 i = from; i < to; ++i)
            mArray[i].~T();
   }

   U32 mCount = 0;
   U32 mCapacity = 0;
   T* mArray = nullptr;
};
