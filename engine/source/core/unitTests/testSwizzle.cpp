// Built-in test of the swizzles ("Utils/Swizzle").
#include "core/util/swizzle.h"
#include "gfx/frameAllocator.h"
#include "math/mRandom.h"
#include "util/unitTest.h"

// Runs a swizzle twice over four elements: first on single bytes, then on 8-byte records, so
// element sizes of one and several bytes are both covered. The first pass must give the BGRA order
// and the second must bring back the start order. Each check builds on the state left by the one
// before, so the steps can't be reordered freely.
CreateUnitTest(TestSwizzle, "Utils/Swizzle")
{
   /// An 8-byte record: a serial number and a random value.
   struct TestStruct
   {
      U32 serial;
      U32 value;
   };

   void run() override
   {
      static const dsize_t identity[4] = {0, 1, 2, 3};
      // Swaps elements 0 and 2 and leaves 1 and 3, so the map is its own inverse: 0 1 2 3 becomes
      // 2 1 0 3, then 0 1 2 3 again.
      static const dsize_t bgra[4] = {2, 1, 0, 3};

      U8 bytes[4] = {0, 1, 2, 3};
      Swizzle<U8, 4>(identity).InPlace(bytes, sizeof(bytes));
      test(bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 2 && bytes[3] == 3, "No-switch test failed!");

      const Swizzle<U8, 4> swap(bgra);
      swap.InPlace(bytes, sizeof(bytes));
      test(bytes[0] == 2 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 3, "U8 RGBA->BGRA test failed");
      swap.InPlace(bytes, sizeof(bytes));
      test(bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 2 && bytes[3] == 3, "U8 RGBA->BGRA reverse test failed");

      FrameAllocatorMarker marker;
      TestStruct* records = static_cast<TestStruct*>(marker.alloc(sizeof(TestStruct) * 4));
      TestStruct original[4];
      for (U32 i = 0; i < 4; ++i)
      {
         records[i].serial = i;
         records[i].value = globalRandom.randI();
         // Keeps a copy, because the swizzle overwrites records in place.
         original[i] = records[i];
      }
      bool competent = true;
      for (U32 i = 0; i < 4; ++i)
         competent = competent && records[i].serial == i;
      test(competent, "Test object failed to be competent");

      const Swizzle<TestStruct, 4> recordSwap(bgra);
      // The size is in bytes, 32 here, not the element count.
      recordSwap.InPlace(records, sizeof(TestStruct) * 4);
      bool swapped = true;
      // Slot j must now hold the old element bgra[j]; slot 0, for example, holds serial 2.
      for (U32 j = 0; j < 4; ++j)
         swapped = swapped && records[j].serial == original[bgra[j]].serial &&
                   records[j].value == original[bgra[j]].value;
      test(swapped, "Object RGBA->BGRA test failed.");

      recordSwap.InPlace(records, sizeof(TestStruct) * 4);
      bool restored = true;
      for (U32 j = 0; j < 4; ++j)
         restored = restored && records[j].serial == original[j].serial && records[j].value == original[j].value;
      test(restored, "Object RGBA->BGRA reverse test failed.");
   }
};
