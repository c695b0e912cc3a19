// RawData: a byte block with its size and a flag telling whether it owns (and frees) the bytes.
//
// A copy is a view of the same bytes and never owns them, so only the original frees the block.
#pragma once

#include "platform/platform.h"

struct RawData
{
   bool ownMemory = false;
   S8* data = nullptr;
   U32 size = 0;

   RawData() = default;
   RawData(S8* bytes, U32 byteCount, bool owns = false) : ownMemory(owns), data(bytes), size(byteCount) {}
   RawData(const RawData& other) : ownMemory(false), data(other.data), size(other.size) {}
   RawData& operator=(const RawData& other)
   {
      if (this != &other)
      {
         free();
         data = other.data;
         size = other.size;
      }
      return *this;
   }
   ~RawData() { free(); }

   /// Allocates an owned block of byteCount bytes (freeing any owned block first).
   void alloc(U32 byteCount)
   {
      free();
      data = byteCount ? static_cast<S8*>(dMalloc(byteCount)) : nullptr;
      size = byteCount;
      ownMemory = data != nullptr;
   }
   /// Frees the bytes when owned; the record becomes empty.
   void free()
   {
      if (ownMemory)
         dFree(data);
      ownMemory = false;
      data = nullptr;
      size = 0;
   }
};
