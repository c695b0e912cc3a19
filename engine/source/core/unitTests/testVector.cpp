// Built-in test of Vector ("Types/Vector").
#include "core/util/tVector.h"
#include "util/unitTest.h"

// Fills a vector with 10000 to 10999, erases the front element 500 times and compacts it; 10500 to
// 10999 must survive.
CreateUnitTest(TestVectorAllocate, "Types/Vector")
{
   void run() override
   {
      Vector<S32> vector;
      for (S32 i = 0; i < 1000; ++i)
         vector.push_back(10000 + i);
      for (S32 i = 0; i < 500; ++i)
         vector.erase(U32(0));
      vector.compact();
      test(vector.size() == 500, "Vector was unexpectedly short!");
      // The size is tested first, so a wrong count never reaches the indexing.
      test(vector.size() == 500 && vector[0] == 10500 && vector.last() == 10999,
           "Vector lost its elements while shrinking");
   }
};
