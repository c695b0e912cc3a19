// The image list: ids that stay after a removal, start again after clear, and -1 for what does not load.
#include "../guiTestFixture.h"

using namespace guitest;

namespace
{
   // Every test starts with two freshly written PNG files and an empty list named Icons. Results
   // come back from script as text, so ids are compared as strings.
   class ImageListTest : public GuiTest
   {
   protected:
      void SetUp() override
      {
         GuiTest::SetUp();
         // A fatal assertion in the base SetUp returns only from that function, so it has to be
         // checked before going on.
         if (HasFatalFailure())
            return;
         for (const char* name : {"one.png", "two.png"})
         {
            const ToolResult made = runTool({pythonPath(), "-c",
                                             "import sys\nfrom PIL import Image\n"
                                             "Image.new('RGBA', (4, 4), (10, 20, 30, 255)).save(sys.argv[1])",
                                             host(name)});
            ASSERT_EQ(made.exitCode, 0) << made.output;
         }
         eval("new GuiImageList(Icons);");
      }
      void TearDown() override
      {
         // SetUp can return before Icons exists, hence the isObject test.
         eval("if (isObject(Icons)) Icons.delete();");
         GuiTest::TearDown();
      }
      std::string call(const std::string& expression) { return eval("return Icons." + expression + ";"); }
   };
}

TEST_F(ImageListTest, IdsStayAfterARemovalAndStartAgainAfterClear)
{
   const std::string one = host("one.png"), two = host("two.png");
   EXPECT_EQ(call("insert(\"" + one + "\")"), "1");
   EXPECT_EQ(call("insert(\"" + two + "\")"), "2");
   EXPECT_EQ(call("remove(1)"), "1");
   EXPECT_EQ(call("remove(1)"), "0") << "already gone";
   EXPECT_EQ(call("getImage(2)"), two);
   EXPECT_EQ(call("getImage(1)"), "");
   EXPECT_EQ(call("count()"), "1");
   // One image is left, yet the new id is 3: ids 1 and 2 were already handed out, and a removed id
   // is not used again.
   EXPECT_EQ(call("insert(\"" + one + "\")"), "3") << "ids are not positions";

   std::string upper = two;
   // The path is put in upper case to show that the lookup ignores case. The cast is needed
   // because toupper is undefined for negative char values.
   for (char& c : upper)
      c = char(std::toupper(static_cast<unsigned char>(c)));
   EXPECT_EQ(call("getIndex(\"" + upper + "\")"), "2");
   EXPECT_EQ(call("getIndex(\"nothing.png\")"), "-1");

   EXPECT_EQ(call("clear()"), "1");
   EXPECT_EQ(call("count()"), "0");
   EXPECT_EQ(call("insert(\"" + two + "\")"), "1");
}

TEST_F(ImageListTest, WhatDoesNotLoadGetsMinusOneAndAddsNothing)
{
   EXPECT_EQ(call("insert(\"" + host("missing.png") + "\")"), "-1");
   EXPECT_EQ(call("insert(\"\")"), "-1");
   EXPECT_EQ(call("count()"), "0");
   EXPECT_EQ(call("insert(\"" + host("one.png") + "\")"), "1") << "failures hand out no id";
}
