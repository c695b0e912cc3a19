// The tagged-string table: ids by exact text, reference counts, freeing and reuse of ids.
#include "sim/netStringTable.h"

#include "console/consoleCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(NetStringTable, TextsGetOneIdEach)
{
   NetStringTable table;
   const U32 hello = table.addString("hello");
   EXPECT_NE(hello, 0u);
   EXPECT_EQ(table.addString("hello"), hello);
   const U32 other = table.addString("Hello");
   EXPECT_NE(other, hello); // compared exactly, case included
   EXPECT_STREQ(table.lookupString(hello), "hello");
   EXPECT_STREQ(table.lookupString(other), "Hello");
   EXPECT_EQ(table.lookupString(0), nullptr);
   EXPECT_EQ(table.lookupString(123456), nullptr);
}

TEST(NetStringTable, IdsLiveWhileReferencedAndAreReused)
{
   NetStringTable table;
   const U32 id = table.addString("shared");
   table.addString("shared"); // a second code reference
   table.removeString(id);
   EXPECT_STREQ(table.lookupString(id), "shared");
   table.removeString(id);
   EXPECT_EQ(table.lookupString(id), nullptr);
   // The freed id goes to the next new text; the old text is gone from the hash table.
   EXPECT_EQ(table.addString("newcomer"), id);
   const U32 again = table.addString("shared");
   EXPECT_NE(again, id);

   // Script references count separately.
   table.incStringRefScript(again);
   table.removeString(again);
   EXPECT_STREQ(table.lookupString(again), "shared");
   table.removeString(again, true);
   EXPECT_EQ(table.lookupString(again), nullptr);
}

TEST(NetStringTable, RemovingAMissingScriptReferenceIsReported)
{
   NetStringTable table;
   const U32 id = table.addString("counted");
   ConsoleCapture capture;
   table.removeString(id, true);
   EXPECT_TRUE(capture.contains("removeTaggedString failed!  Ref count is already 0 for string: counted"));
   EXPECT_STREQ(table.lookupString(id), "counted");
}

TEST(NetStringTable, GrowsPastItsFirstEntries)
{
   NetStringTable table;
   std::vector<U32> ids;
   for (int i = 0; i < 1000; ++i)
      ids.push_back(table.addString(("text " + std::to_string(i)).c_str()));
   for (int i = 0; i < 1000; ++i)
   {
      EXPECT_STREQ(table.lookupString(ids[i]), ("text " + std::to_string(i)).c_str());
      EXPECT_EQ(table.addString(("text " + std::to_string(i)).c_str()), ids[i]);
   }
}
