// The shape dump: the whole text for a shape with two subtrees, a skin, a billboard detail, sequences of
// every flag and materials of every kind; the indentation of deep trees; a shape without skins.
#include "shapeTestSupport.h"

#include "core/stream/memStream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace
{
   // The text is built with an explicit length because the stream's buffer need not end in a zero
   // byte.
   std::string dumpOf(const TSShapeInstance& instance)
   {
      MemStream stream(8192);
      instance.dump(stream);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   /// The dump fixture: the editing shape with a detail of size 50.7, a second object on the head, a
   /// billboard detail, a sequence without a name and one both cyclic and blend, and materials of every kind.
   std::unique_ptr<TSShape> dumpShape()
   {
      // The size 50.7 appears as 50 in the dump, which shows that sizes are cut to whole numbers,
      // not rounded.
      auto shape = read(shapeFiles({"fixture-shape", "edit", "26", "{\"details.0.3\": 50.7}"}));
      EXPECT_TRUE(shape);
      TSShape& s = *shape;
      EXPECT_TRUE(s.setObjectNode("lid", "head"));
      // The name and size are joined in the dump, so this detail is listed as "bb1". It has no
      // subtree or object detail to show.
      s.addImposter("bb", 1, 4, 2, 0, 64, true, 0.5f);
      // OR keeps the cyclic flag that walk already has, so the dump has to print both marks.
      s.sequences[0].flags |= TSShape::Sequence::Blend;
      s.sequences[1].nameIndex = -1;
      // The low two bits decide the "not tiled" mark. It is printed for 0 and for "dark.png",
      // which set neither bit, but not for 0x1, 0x2 or 0x3, so one bit is enough to suppress it.
      s.materialList->push_back("flat.png", 0);
      s.materialList->push_back("anim.ifl", TSMaterialList::IflPlaceholder | 0x1);
      s.materialList->push_back("frame0.png", TSMaterialList::IflFrame | 0x2);
      s.materialList->push_back("dark.png", TSMaterialList::Translucent | TSMaterialList::Subtractive);
      s.materialList->push_back("glass.png", TSMaterialList::Translucent | 0x3);
      s.init();
      return shape;
   }
}

TEST(ShapeDump, TheWholeText)
{
   auto shape = dumpShape();
   // The instance works on a borrowed pointer. The shape is declared first and so is destroyed
   // after it.
   TSShapeInstance instance(shape.get(), false);
   // Each level adds three spaces. head is indented 21, and the arrow of its second object starts
   // at 21 + 4 + 1 = 26, under the first arrow. The numbers after an object are the sizes of the
   // details it has a mesh for: box has 50 and 2, lid only 50.
   const std::string expected =
      "\r\nShape Hierarchy:\r\n"
      "\r\n   Details:\r\n"
      "      detail8, Subtree 0, objectDetail 0, size 50\r\n"
      "      detail4, Subtree 1, objectDetail 0, size 4\r\n"
      "      detail2, Subtree 0, objectDetail 1, size 2\r\n"
      "      bb1, AutoBillboard, size 1\r\n"
      "\r\n   Subtrees:\r\n"
      "      Subtree 0\r\n"
      "         root\r\n"
      "            pelvis\r\n"
      "               spine\r\n"
      "                  neck\r\n"
      "                     head --> Object box with following details:  50 2\r\n"
      "                          --> Object lid with following details:  50\r\n"
      "               lhip\r\n"
      "                  lknee\r\n"
      "               rhip\r\n"
      "                  rknee\r\n"
      "            tail\r\n"
      "      Subtree 1\r\n"
      "         base\r\n"
      "            shoulder\r\n"
      "               arm --> Object gun with following details:  4\r\n"
      "                  elbow\r\n"
      "                     wrist\r\n"
      "\r\n   Skins:\r\n"
      "      Skin skin with following details:  50\r\n"
      "\r\n"
      "\r\n   Sequences:\r\n"
      "        0: walk (cyclic) (blend)\r\n"
      "        1: (none) (blend)\r\n"
      "\r\n   Material list:\r\n"
      "   material #0: 'wood.png'.\r\n"
      "   material #1: 'metal.png'.  Additive-translucent.\r\n"
      "   material #2: 'flat.png' not tiled.\r\n"
      "   material #3: 'anim.ifl'.  Place holder for ifl.\r\n"
      "   material #4: 'frame0.png'.  Ifl frame.\r\n"
      "   material #5: 'dark.png' not tiled.  Subtractive-translucent.\r\n"
      "   material #6: 'glass.png'.  Translucent.\r\n";
   EXPECT_EQ(dumpOf(instance), expected) << firstDifference(dumpOf(instance), expected);
}

// Calls dumpNodeTree directly with a made-up depth, so the limit is reached without a tree that
// deep. At 160 levels the indent is 160 * 3 = 480 spaces, and 170 still gives 480.
TEST(ShapeDump, DeepTreesIndentAtMost160Levels)
{
   auto shape = dumpShape();
   TSShapeInstance instance(shape.get(), false);
   Vector<S32> sizes;
   // One size only, so an object's second detail slot has no entry to print.
   sizes.push_back(8);
   struct Case
   {
      S32 depth;
      size_t indent;
   } cases[] = {{3, 9}, {4, 12}, {160, 480}, {170, 480}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.depth);
      MemStream stream(1024);
      // wrist has no children and no objects, so the output is exactly one line.
      instance.dumpNodeTree(stream, c.depth, shape->findNode("wrist"), sizes);
      const std::string text(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
      EXPECT_EQ(text, std::string(c.indent, ' ') + "wrist\r\n");
   }
   // An object's slot without a size in the list prints nothing; a missing node prints nothing at all.
   MemStream stream(1024);
   // Both calls write to the same stream, so anything printed for node -1 would appear after
   // head's lines. box has a second mesh, but only 8 is listed, because sizes has no second entry.
   instance.dumpNodeTree(stream, 4, shape->findNode("head"), sizes);
   instance.dumpNodeTree(stream, 4, -1, sizes);
   const std::string text(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   EXPECT_EQ(text, "            head --> Object box with following details:  8\r\n"
                   "                 --> Object lid with following details:  8\r\n");
}

TEST(ShapeDump, NoSkinsNoHeadingNoMaterialsNoList)
{
   auto shape = read(shapeFiles({"fixture-shape", "plain", "26"}));
   ASSERT_TRUE(shape);
   // The pointer is cleared right after the delete, so neither the dump nor the shape's destructor
   // touches the freed list.
   delete shape->materialList;
   shape->materialList = nullptr;
   // A detail without a name prints nothing before its comma, while a sequence without one prints
   // "(none)".
   shape->details[0].nameIndex = -1;
   TSShapeInstance instance(shape.get(), false);
   // The Sequences heading is printed even with no sequences, whereas the Skins and Material list
   // headings are left out when there is nothing to list.
   EXPECT_EQ(dumpOf(instance), "\r\nShape Hierarchy:\r\n"
                               "\r\n   Details:\r\n"
                               "      , Subtree 0, objectDetail 0, size 2\r\n"
                               "\r\n   Subtrees:\r\n"
                               "      Subtree 0\r\n"
                               "         root\r\n"
                               "            top --> Object cube with following details:  2\r\n"
                               "\r\n   Sequences:\r\n");
}
