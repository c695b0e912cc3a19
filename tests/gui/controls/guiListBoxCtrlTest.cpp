// The list box: swatches read back by pixel, the colour argument's word count, Ctrl and Shift selection
// with their callbacks, ranges and the selected-index text, a mirrored set whose deleted objects lose their
// items (held weakly), hidden items that come back first and are freed with the rest, the single list's
// double click, and the messages for bad indices.
#include "listTestFixture.h"
#include "gui/controls/guiListBoxCtrl.h"
#include "platform/event.h"

using namespace guitest;

namespace
{
   const char* kCallbacks =
      "function Box::onSelect(%this, %i, %t) { $log = $log @ \"sel \" @ %i @ \" \" @ %t @ \";\"; }"
      "function Box::onUnSelect(%this, %i, %t) { $log = $log @ \"unsel \" @ %i @ \" \" @ %t @ \";\"; }"
      "function Box::onClearSelection(%this) { $log = $log @ \"clear;\"; }"
      "function Box::onDoubleClick(%this) { $log = $log @ \"double;\"; }";

   class ListBoxTest : public ListTest
   {
   protected:
      GuiListBoxCtrl* box(const std::string& fields = "", std::initializer_list<const char*> items = {})
      {
         auto* b = inScroll<GuiListBoxCtrl>(RectI(100, 50, 300, 200),
                                            "new GuiListBoxCtrl(Box) { profile = ListPlain; " + fields + " }");
         eval(kCallbacks);
         for (const char* item : items)
            eval(std::string("Box.addItem(\"") + item + "\");");
         takeLog();
         return b;
      }
      /// A press on item i (18-pixel rows).
      void clickItem(GuiListBoxCtrl* b, S32 i, U8 modifier = 0, U8 clicks = 1)
      {
         b->onMouseDown(at(b->localToGlobalCoord(Point2I(20, i * 18 + 5)), clicks, modifier));
      }
   };

   class ListBoxPixelTest : public ListPixelTest
   {
   };
}

TEST_F(ListBoxTest, CtrlAndShiftClicksSelectWithTheirCallbacks)
{
   GuiListBoxCtrl* b = box("", {"a", "b", "c", "d", "e"});
   ASSERT_NE(b, nullptr);
   clickItem(b, 1, InputModifier::LeftCtrl);
   clickItem(b, 1, InputModifier::LeftCtrl);
   EXPECT_EQ(takeLog(), "sel 1 b;unsel 1 b;");
   EXPECT_EQ(eval("return Box.getSelectedItems();"), "-1");
   clickItem(b, 1);
   clickItem(b, 3, InputModifier::LeftShift);
   EXPECT_EQ(takeLog(), "sel 1 b;sel 2 c;sel 3 d;");
   EXPECT_EQ(eval("return Box.getSelectedItems();"), "1 2 3 ");
   EXPECT_EQ(eval("return Box.getSelCount() SPC Box.getLastClickItem();"), "3 3");
   // A plain click drops the others.
   clickItem(b, 4);
   EXPECT_EQ(takeLog(), "clear;sel 4 e;");
   EXPECT_EQ(eval("return Box.getSelectedItems();"), "4");
   eval("Box.clearSelection(); Box.setCurSelRange(2);");
   EXPECT_EQ(takeLog(), "clear;sel 2 c;sel 3 d;sel 4 e;");
   // -1 empties the selection list; the items keep their marks (and stay highlighted).
   eval("Box.setCurSel(-1);");
   EXPECT_EQ(eval("return Box.getSelCount() SPC Box.getSelectedItem();"), "0 -1");
   EXPECT_EQ(eval("return Box.getSelectedItems();"), "2 3 4 ");
   // The last click's item deleted: a Shift click then has no range to make.
   eval("Box.clearItems(); Box.addItem(\"p\"); Box.addItem(\"q\"); Box.addItem(\"r\");");
   clickItem(b, 2);
   eval("Box.deleteItem(2);");
   EXPECT_EQ(eval("return Box.getLastClickItem();"), "-1");
   takeLog();
   clickItem(b, 0, InputModifier::LeftShift);
   EXPECT_EQ(takeLog(), "sel 0 p;");
}

TEST_F(ListBoxTest, ASingleSelectionListsDoubleClickRunsOnDoubleClickThenAltCommand)
{
   GuiListBoxCtrl* b = box("AllowMultipleSelections = 0; altCommand = \"$log = $log @ \\\"alt;\\\";\";",
                           {"a", "b", "c"});
   ASSERT_NE(b, nullptr);
   clickItem(b, 0);
   clickItem(b, 2);
   EXPECT_EQ(takeLog(), "sel 0 a;clear;sel 2 c;");
   clickItem(b, 2, 0, 2);
   EXPECT_EQ(takeLog(), "double;alt;");
   // A double click that lands on another item only selects it.
   clickItem(b, 1, 0, 2);
   EXPECT_EQ(takeLog(), "clear;sel 1 b;");
}

TEST_F(ListBoxTest, AMirroredSetShowsItsMembersAndLosesTheDeletedOnes)
{
   GuiListBoxCtrl* b = box("mirrorSet = \"Mirrored\"; makeNameCallback = \"return \\\"obj\\\" @ $ThisObject.tag;\";");
   ASSERT_NE(b, nullptr);
   eval("new SimSet(Mirrored); for (%i = 0; %i < 3; %i++) { %o = new ScriptObject() { tag = %i; };"
        " Mirrored.add(%o); $obj[%i] = %o; }");
   EXPECT_EQ(b->getItemCount(), 0);
   frame();
   ASSERT_EQ(b->getItemCount(), 3);
   EXPECT_EQ(eval("return Box.getItemText(0) SPC Box.getItemText(1) SPC Box.getItemText(2);"), "obj0 obj1 obj2");
   EXPECT_EQ(eval("return Box.getItemObject(1) == $obj[1];"), "1");
   // The item's object is gone at once; its item goes at the next frame.
   eval("$obj[1].delete();");
   EXPECT_EQ(eval("return Box.getItemObject(1);"), "");
   frame();
   EXPECT_EQ(eval("return Box.getItemCount() SPC Box.getItemText(0) SPC Box.getItemText(1);"), "2 obj0 obj2");
   // A member taken out of the set loses its item too; renamed members are shown renamed.
   eval("Mirrored.remove($obj[0]); $obj[2].tag = 9;");
   frame();
   EXPECT_EQ(eval("return Box.getItemCount() SPC Box.getItemText(0);"), "1 obj9");
   // Without a name callback an object shows its name, or "(no name)".
   eval("Box.makeNameCallback = \"\"; Box.clearItems(); $obj[2].setName(\"Named\");"
        "Mirrored.add(new ScriptObject());");
   frame();
   EXPECT_EQ(eval("return Box.getItemText(0) SPC Box.getItemText(1);"), "Named (no name)");
   eval("$obj[0].delete(); Mirrored.deleteAllObjects(); Mirrored.delete();");
   frame();
}

TEST_F(ListBoxTest, HiddenItemsComeBackFirstAndAreFreedWithTheRest)
{
   GuiListBoxCtrl* b = box("", {"a", "b", "c"});
   ASSERT_NE(b, nullptr);
   eval("Box.setSelected(1); Box.addFilteredItem(\"b\");");
   EXPECT_EQ(eval("return Box.getItemCount() SPC Box.getItemText(0) SPC Box.getItemText(1) SPC Box.getSelCount();"),
             "2 a c 0");
   eval("Box.removeFilteredItem(\"b\");");
   EXPECT_EQ(eval("return Box.getItemCount() SPC Box.getItemText(0) SPC Box.getSelectedItems();"), "3 b -1");
   // Hidden items are freed by clearItems (the leak checker would see them otherwise).
   eval("Box.addFilteredItem(\"a\"); Box.addFilteredItem(\"c\"); Box.clearItems();");
   EXPECT_EQ(eval("return Box.getItemCount();"), "0");
   eval("Box.removeFilteredItem(\"a\");");
   EXPECT_EQ(eval("return Box.getItemCount();"), "0");
}

TEST_F(ListBoxTest, BadArgumentsPrintTheirMessagesAndChangeNothing)
{
   GuiListBoxCtrl* b = box("", {"a", "b"});
   ASSERT_NE(b, nullptr);
   const struct
   {
      const char* call;
      const char* result;
      const char* message;
   } cases[] = {
      {"Box.addItem(\"x\", \"1 0\")", "-1", "GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!"},
      {"Box.addItem(\"x\", \"1 0 0 1\")", "-1",
       "GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!"},
      {"Box.setItemColor(0, \"1\")", "", "GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!"},
      {"Box.setItemColor(5, \"1 0 0\")", "", "GuiListBoxCtrl::setItemColor - invalid index"},
      {"Box.deleteItem(2)", "", "GuiListBoxCtrl::deleteItem - index out of range!"},
      {"Box.setCurSel(2)", "", "GuiListBoxCtrl::setCurSel - index out of range!"},
      {"Box.setCurSel(-2)", "", "GuiListBoxCtrl::setCurSel - index out of range!"},
      {"Box.getItemText(-1)", "", "GuiListBoxCtrl::getItemText - index out of range!"},
      {"Box.setItemText(7, \"z\")", "", "GuiListBoxCtrl::getItemText - index out of range!"},
      {"Box.getItemObject(9)", "", "GuiListBoxCtrl::getItemObject - index out of range!"},
      {"Box.setItemTooltip(3, \"tip\")", "", "GuiListBoxCtrl::setItemTooltip - index '3' out of range"},
      {"Box.setSelected(4)", "", "GuiListBoxCtrl::addSelection- index out of range!"},
      {"Box.setSelected(4, false)", "", "GuiListBoxCtrl::removeSelection - index out of range!"},
      {"Box.findItemText(\"\")", "-1", "GuiListBoxCtrl::findItemText - No Text Specified!"},
   };
   for (const auto& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(eval(std::string("return ") + c.call + ";"), c.result) << c.call;
      EXPECT_TRUE(capture.contains(c.message)) << c.call << "\n" << capture.text();
   }
   EXPECT_EQ(eval("return Box.getItemCount() SPC Box.getItemText(0) SPC Box.getItemText(1) SPC Box.getSelCount();"),
             "2 a b 0");
   EXPECT_EQ(eval("return Box.findItemText(\"B\") SPC Box.findItemText(\"B\", true);"), "1 -1");
   EXPECT_EQ(eval("return Box.addItem(\"Named\", \"NoSuchObject\") SPC Box.getItemObject(2);"), "2 ");
}

TEST_F(ListBoxPixelTest, ASwatchIsDrawnInItsColourAndSelectedRowsAreFilled)
{
   auto* b = inScroll<GuiListBoxCtrl>(RectI(100, 50, 300, 200), "new GuiListBoxCtrl(Box) { profile = ListPlain; }");
   ASSERT_NE(b, nullptr);
   EXPECT_EQ(eval("return Box.addItem(\"Red\", \"1 0 0\");"), "0");
   eval("Box.addItem(\"plain\"); Box.addItem(\"third\"); Box.setSelected(2); Box.setCurSel(-1);");
   const Point2I o = b->localToGlobalCoord(Point2I(0, 0));
   // The swatch is centred 3 right of the text offset (0) and 8 below the row's top: a 5-pixel square in a
   // black 7-pixel frame; the text follows 9 pixels in, at +2, so its first glyph starts at 11.
   EXPECT_EQ(probe({o + Point2I(3, 8), o + Point2I(1, 8), o + Point2I(0, 8), o + Point2I(12, 8),
                    o + Point2I(40, 18 + 1), o + Point2I(40, 36 + 1)}),
             "ff0000 ff0000 000000 c8c8c8 000000 0000a0");
}
