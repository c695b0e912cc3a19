// AlignedArray: a view of elements laid out at a fixed stride that may exceed their size, as shader
// constant arrays keep them (each element on its own 16-byte register). It does not own the memory.
#pragma once

#include "platform/types.h"

template <class T>
class AlignedArray
{
public:
   AlignedArray() = default;
   /// count elements, elementStride bytes apart (at least sizeof(T)), starting at data.
   AlignedArray(U32 count, U32 elementStride, U8* data) : mCount(count), mStride(elementStride), mData(data) {}

   U32 size() const { return mCount; }
   U32 getElementSize() const { return mStride; }
   U32 getBufferSize() const { return mCount * mStride; }
   const U8* getBuffer() const { return mData; }

   T& operator[](U32 index) { return *reinterpret_cast<T*>(mData + index * mStride); }
   const T& operator[](U32 index) const { return *reinterpret_cast<const T*>(mData + index * mStride); }

private:
   U32 mCount = 0;
   U32 mStride = 0;
   U8* mData = nullptr;
};
