#include "core/util/hashFunction.h"

#include "core/stringTable.h"
#include "core/util/str.h"

#include <gtest/gtest.h>

namespace
{
   struct HashVector
   {
      const char* text;
      U32 length;
      U32 lookup2;
      U32 lookup2Seeded;
      U64 hash64;
      U64 hash64Seeded;
      U32 tableHash;
      U32 stringHash;
      U32 stringHashNoCase;
   };

   // Computed by hashReference.py, an implementation of its own.
   const HashVector sVectors[] = {
#include "hashVectors.inc"
   };
}

TEST(HashFunction, ByteHashesMatchTheReferenceTable)
{
   for (const HashVector& v : sVectors)
   {
      SCOPED_TRACE(testing::Message() << "text of " << v.length << " bytes");
      EXPECT_EQ(hashBytes(v.text, v.length, 0), v.lookup2);
      EXPECT_EQ(hashBytes(v.text, v.length, 0x12345678u), v.lookup2Seeded);
      EXPECT_EQ(hashBytes64(v.text, v.length, 0), v.hash64);
      EXPECT_EQ(hashBytes64(v.text, v.length, 0x0123456789ABCDEFull), v.hash64Seeded);
   }
}

TEST(HashFunction, TextHashesMatchTheReferenceTable)
{
   for (const HashVector& v : sVectors)
   {
      SCOPED_TRACE(testing::Message() << "text of " << v.length << " bytes");
      EXPECT_EQ(hashString(v.text), v.tableHash);
      const String s(v.text, v.length);
      EXPECT_EQ(s.getHashCaseSensitive(), v.stringHash);
      EXPECT_EQ(s.getHashCaseInsensitive(), v.stringHashNoCase);
      // Cached values are the same as the first ones.
      EXPECT_EQ(s.getHashCaseSensitive(), v.stringHash);
      EXPECT_EQ(s.intern().getHashCaseInsensitive(), v.stringHashNoCase);
   }
}
