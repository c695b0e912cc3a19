// Per-frame scratch memory: one 16 MB buffer and a water mark, saved and restored around each use.
//
// Use it for short-lived buffers inside one call: read the mark, allocate, and put the mark back on every
// exit (FrameAllocatorMarker does both). Never keep a pointer past the restore.
#pragma once

#include "platform/types.h"

class FrameAllocator
{
public:
   static constexpr U32 DefaultSize = 16u * 1024u * 1024u;

   /// Allocates the buffer (the main loop does this at start-up); the mark starts at 0.
   static void init(U32 size = DefaultSize);
   /// Frees the buffer and anything still held.
   static void destroy();
   static bool isInitialized();

   /// Rounds the mark up to a multiple of 4, returns the memory there and advances the mark by size.
   /// A request that does not fit in the buffer is served from the heap and released with the mark.
   static void* alloc(U32 size);

   static U32 getWaterMark();
   static void setWaterMark(U32 mark);
   static U32 getHighWaterMark();
   static U32 getSize();
};

/// Saves the water mark on construction and restores it on destruction.
class FrameAllocatorMarker
{
public:
   FrameAllocatorMarker() : mMark(FrameAllocator::getWaterMark()) {}
   ~FrameAllocatorMarker() { FrameAllocator::setWaterMark(mMark); }
   FrameAllocatorMarker(const FrameAllocatorMarker&) = delete;
   FrameAllocatorMarker& operator=(const FrameAllocatorMarker&) = delete;

   void* alloc(U32 size) { return FrameAllocator::alloc(size); }

private:
   U32 mMark;
};

/// A scratch array of count elements of a trivially copyable type, released at the end of the scope.
template <typename T>
class FrameTemp
{
public:
   explicit FrameTemp(U32 count = 1)
      : mCount(count), mData(static_cast<T*>(mMarker.alloc(U32(sizeof(T) * (count ? count : 1)))))
   {
   }
   T* address() const { return mData; }
   U32 size() const { return mCount; }
   operator T*() const { return mData; }
   T& operator[](U32 i) const { return mData[i]; }

private:
   FrameAllocatorMarker mMarker;
   U32 mCount;
   T* mData;
};
