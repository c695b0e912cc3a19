// Tree view drawing read back by pixel against python: the sheet cell each row draws for its expand image
// and the continuing lines (worked out by treeReference.py for several trees), the hover image under a
// parent's expand image, icons moved down into taller rows, image numbers outside the icon table, lock
// and hidden markers, selected and hover colours, and the drop indicator above and below a row. Also the
// icon table's slots, the hit test's flags and the per-row tooltip.
#include "treeTestFixture.h"

using namespace guitest;

namespace
{
   /// Items in depth-first order: (depth, expanded).
   typedef std::vector<std::pair<S32, bool>> Shape;

   /// Inserts the shape's items as "n0", "n1" ... and expands those marked.
   void buildShape(GuiTreeViewCtrl* t, const Shape& shape)
   {
      t->destroyTree();
      std::vector<S32> parents;
      for (size_t i = 0; i < shape.size(); ++i)
      {
         parents.resize(size_t(shape[i].first));
         const std::string text = "n" + std::to_string(i);
         const S32 id = t->insertItem(parents.empty() ? 0 : parents.back(), text.c_str(), "");
         parents.push_back(id);
      }
      for (size_t i = 0; i < shape.size(); ++i)
         if (shape[i].second)
            t->setItemExpanded(S32(i + 1), true);
      t->buildVisibleTree();
   }

   std::vector<Point2I> parsePoints(const std::string& line)
   {
      std::vector<Point2I> points;
      std::istringstream words(line);
      for (std::string word; words >> word;)
      {
         const size_t comma = word.find(',');
         points.emplace_back(std::stoi(word.substr(0, comma)), std::stoi(word.substr(comma + 1)));
      }
      return points;
   }

   class TreeDrawTest : public TreePixelTest
   {
   };
   class TreeHitTest : public TreeTest
   {
   };
}

TEST_F(TreeDrawTest, EachRowDrawsTheLineAndExpandCellsItsPlaceCallsFor)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   const Shape shapes[] = {
      // First root item with a following sibling, expanded and collapsed parents, lines past ancestors.
      {{0, true}, {1, false}, {1, true}, {2, false}, {2, true}, {3, false}, {1, false}, {0, false}, {1, false}, {0, true},
       {1, false}},
      // A lone first root item, expanded; then collapsed; then a lone leaf.
      {{0, true}, {1, false}, {1, false}},
      {{0, false}, {1, false}},
      {{0, false}},
      // A deep last branch: no lines continue past ancestors without following siblings.
      {{0, false}, {0, true}, {1, true}, {2, true}, {3, false}, {3, false}},
   };
   for (const Shape& shape : shapes)
   {
      buildShape(t, shape);
      std::vector<std::string> args = {"rows", std::to_string(kLeft), std::to_string(kTop), "16", "20"};
      for (const auto& [depth, expanded] : shape)
         args.push_back(std::to_string(depth) + ":" + (expanded ? "1" : "0"));
      const std::string reference = runTestPython("gui/controls/treeReference.py", args);
      const size_t split = reference.find('\n');
      ASSERT_NE(split, std::string::npos) << reference;
      EXPECT_EQ(probe(parsePoints(reference.substr(0, split))), reference.substr(split + 1)) << rows(t);
   }
}

TEST_F(TreeDrawTest, TheHoverImageShowsUnderAParentsExpandImage)
{
   // A wider hover cell shows beside the expand image that covers the rest of it.
   std::string band = "20:";
   for (S32 i = 0; i < 13; ++i)
      band += std::string(i ? "," : "") + (i == 12 ? "20x20=" : "16x20=") + treeCellColour(i) + "ff";
   ASSERT_EQ(runTool({pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host("glow.png"), "000000ff", band}).exitCode, 0);
   eval("new GuiControlProfile(GlowProfile : TreeProfile) { bitmap = \"" + host("glow.png") + "\"; };");
   GuiTreeViewCtrl* t = tree("profile = GlowProfile;");
   ASSERT_NE(t, nullptr);
   buildShape(t, {{0, false}, {1, false}, {0, false}});
   const Point2I beside(kLeft + 17, kTop + 10), leafBeside(kLeft + 17, kTop + 30);
   EXPECT_EQ(probe({beside}), "000000");
   moveTo(kLeft + 8, kTop + 10);
  EXPECT_TRUE(t->getItem(1)->isSet(GuiTreeViewCtrl::Item::MouseOverImage));
   EXPECT_EQ(probe({beside, Point2I(kLeft + 8, kTop + 10)}), treeCellColour(12) + " " + treeCellColour(8));
   // A leaf has no hover image; leaving the row clears the bit.
   moveTo(kLeft + 8, kTop + 30);
   EXPECT_EQ(probe({beside, leafBeside}), "000000 000000");
   EXPECT_FALSE(t->getItem(1)->isSet(GuiTreeViewCtrl::Item::MouseOverImage));
}

TEST_F(TreeDrawTest, ASheetWithoutTheLineAndHoverCellsStillDrawsTheRows)
{
   std::string band = "20:";
   for (S32 i = 0; i < 11; ++i)
      band += std::string(i ? "," : "") + "16x20=" + treeCellColour(i) + "ff";
   ASSERT_EQ(runTool({pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host("short.png"), "000000ff", band}).exitCode, 0);
   eval("new GuiControlProfile(ShortProfile : TreeProfile) { bitmap = \"" + host("short.png") + "\"; };");
   GuiTreeViewCtrl* t = tree("profile = ShortProfile;");
   ASSERT_NE(t, nullptr);
   buildShape(t, {{0, true}, {1, false}, {0, false}});
   moveTo(kLeft + 8, kTop + 10);
   // Row 1's ancestor column shows no line; the expand images and the text draw.
   EXPECT_EQ(probe({Point2I(kLeft + 8, kTop + 30), Point2I(kLeft + 24, kTop + 30), Point2I(kLeft + 8, kTop + 10),
                    Point2I(kLeft + 39, kTop + 28)}),
             "000000 " + treeCellColour(1) + " " + treeCellColour(4) + " c8c8c8");
}

TEST_F(TreeDrawTest, IconsSitLowerInTallerRowsAndOnlyTableSlotsDraw)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   const std::string small = icon("small.png", 16, 16, "ff0000"), tall = icon("tall.png", 16, 24, "0000ff");
   eval("Tree.buildIconTable(\":" + small + ":" + tall + "\");");
   eval("Tree.insertItem(0, \"a\", \"\", \"\", 1, 1); Tree.insertItem(0, \"b\", \"\", \"\", 2, 2);"
        "Tree.insertItem(0, \"c\", \"\", \"\", 40, 40); Tree.insertItem(0, \"d\", \"\", \"\", -5, -5);"
        "Tree.insertItem(0, \"e\", \"\", \"\", 0, 0); Tree.buildVisibleTree();");
   // The icon is drawn right of where the pen stood, after advancing by its own width: x 116 to 131.
   const S32 x = kLeft + 24;
   auto column = [&](S32 row, std::initializer_list<S32> dys) {
      std::vector<Point2I> points;
      for (S32 dy : dys)
         points.emplace_back(x, kTop + row * kRow + dy);
      return probe(points);
   };
   EXPECT_EQ(column(0, {1, 2, 17, 18}), "000000 ff0000 ff0000 000000");
   // Taller than the row: not moved, and held inside its row.
   EXPECT_EQ(column(1, {0, 19}), "0000ff 0000ff");
   // Outside the table's slots (and 0): no icon at all.
   // (Rows 2 and 17 lie above and below the text's glyphs.)
   for (S32 row : {2, 3, 4})
      EXPECT_EQ(column(row, {2, 17}), "000000 000000") << row;
   eval("Tree.setItemImages(5, 1, 1); Tree.buildVisibleTree();");
   EXPECT_EQ(column(4, {2}), "ff0000");
}

TEST_F(TreeDrawTest, LockedAndHiddenObjectsShowTheirMarkers)
{
   eval("new SimGroup(MarkScene) { new ScriptObject(Marked1); new ScriptObject(Marked2); };");
   GuiTreeViewCtrl* t = tree("showRoot = 0;");
   ASSERT_NE(t, nullptr);
   const std::string hidden = icon("hidden.png", 16, 16, "00ff00"), locked = icon("locked.png", 16, 16, "ff00ff");
   eval("Tree.buildIconTable(\":::::" + hidden + ":" + locked + "\"); Tree.open(MarkScene); Tree.buildVisibleTree();"
        "Marked1.locked = true; Marked1.hidden = true; Marked2.hidden = true;");
   // Row 0: locked at 116, hidden at 132; row 1: hidden only, at 116. Above the text's glyphs.
   const std::vector<Point2I> points = {Point2I(kLeft + 20, kTop + 1), Point2I(kLeft + 36, kTop + 1),
                                        Point2I(kLeft + 20, kTop + 21), Point2I(kLeft + 36, kTop + 21)};
   EXPECT_EQ(probe(points), "ff00ff 00ff00 00ff00 000000");
   eval("Marked1.locked = false; Marked1.hidden = false;");
   EXPECT_EQ(probe(points), "000000 000000 00ff00 000000");
   eval("MarkScene.delete();");
}

TEST_F(TreeDrawTest, SelectedAndHoveredTextsUseTheirColoursAndFills)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("Tree.insertItem(0, \"ab\", \"\"); Tree.insertItem(0, \"cd\", \"\"); Tree.insertItem(0, \"ef\", \"\");"
        "Tree.buildVisibleTree(); Tree.addSelection(1);");
   // The highlight starts 18 pixels in (text offset 2 right of the expand image) and would end at 38, but
   // the rows are only 36 wide (text offset plus the widest row); the glyphs start at 20 and are lit from 4
   // to 13 pixels below the row's top.
   auto row = [&](S32 r) {
      const S32 top = kTop + r * kRow;
      return std::vector<Point2I>{Point2I(kLeft + 18, top + 1), Point2I(kLeft + 35, top + 1), Point2I(kLeft + 36, top + 1),
                                  Point2I(kLeft + 23, top + 8)};
   };
   EXPECT_EQ(probe(row(0)), "a00000 a00000 000000 ffffff");
   EXPECT_EQ(probe(row(2)), "000000 000000 000000 c8c8c8");
   moveTo(kLeft + 25, kTop + 2 * kRow + 8);
   EXPECT_EQ(probe(row(2)), "008000 008000 000000 ffff00");
   // The selection wins over the hover.
   moveTo(kLeft + 25, kTop + 8);
   EXPECT_EQ(probe(row(0)), "a00000 a00000 000000 ffffff");
}

TEST_F(TreeDrawTest, ADragShowsTheDropIndicatorAboveOrBelowTheRow)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   eval("for (%i = 0; %i < 5; %i++) Tree.insertItem(0, \"r\" @ %i, \"\"); Tree.buildVisibleTree();");
   advanceVirtual(1000);
   moveTo(kLeft + 30, kTop + 10);
   press(0);
   // Row 3's top half: above it, at y 110; its bottom half: below it, at 130.
   const struct
   {
      S32 y;
      S32 line;
      S32 place;
   } cases[] = {{kTop + 3 * kRow + 3, kTop + 3 * kRow, GuiTreeViewCtrl::DropAbove},
                {kTop + 3 * kRow + 17, kTop + 4 * kRow, GuiTreeViewCtrl::DropBelow}};
   for (const auto& c : cases)
   {
      moveTo(kLeft + 30, c.y);
      EXPECT_EQ(t->getDragMidPoint(), c.place);
      // The line is a pixel high on one side of y; right of the expand images, between the glyphs.
      const std::string seen = probe({Point2I(kLeft + 30, c.line - 1), Point2I(kLeft + 30, c.line)});
      EXPECT_TRUE(seen == "808080 000000" || seen == "000000 808080") << seen << " at " << c.line;
   }
   // Onto the row's middle: no indicator.
   moveTo(kLeft + 30, kTop + 3 * kRow + 10);
   EXPECT_EQ(t->getDragMidPoint(), GuiTreeViewCtrl::DropOnto);
   EXPECT_EQ(probe({Point2I(kLeft + 30, kTop + 3 * kRow - 1), Point2I(kLeft + 30, kTop + 3 * kRow),
                    Point2I(kLeft + 30, kTop + 4 * kRow - 1), Point2I(kLeft + 30, kTop + 4 * kRow)}),
             "000000 000000 000000 000000");
   release(0);
}

TEST_F(TreeHitTest, TheIconTableFillsTheNamedSlotsAndKeepsTheEmptyOnes)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   const std::string a = icon("a.png", 8, 8, "010101"), b = icon("b.png", 10, 10, "020202"),
                     c = icon("c.png", 12, 12, "030303");
   EXPECT_EQ(eval("return Tree.buildIconTable(\"" + a + ":" + b + "\");"), "1");
   EXPECT_EQ(eval("return Tree.buildIconTable(\"" + c + "::" + a + "\tignored\");"), "1");
   auto width = [&](S32 slot) { return t->getIcon(slot) ? S32(t->getIcon(slot)->mBitmapSize.x) : 0; };
   EXPECT_EQ(width(0), 12);
   EXPECT_EQ(width(1), 10);
   EXPECT_EQ(width(2), 8);
   EXPECT_EQ(width(3), 0);
}

TEST_F(TreeHitTest, TheHitTestFlagsFollowIndentExpandImageAndText)
{
   GuiTreeViewCtrl* t = tree();
   ASSERT_NE(t, nullptr);
   // Row 0 "a" (level 0, parent); row 1 "bb" (level 1).
   eval("Tree.insertItem(0, \"a\", \"\"); Tree.insertItem(1, \"bb\", \"\"); Tree.expandItem(1); Tree.buildVisibleTree();");
   using T = GuiTreeViewCtrl;
   const struct
   {
      Point2I local;
      bool hit;
      S32 item;
      U32 flags;
   } cases[] = {
      {{0, 5}, true, 1, T::OnRow | T::OnImage},
      {{15, 5}, true, 1, T::OnRow | T::OnImage},
      {{16, 5}, true, 1, T::OnRow | T::OnText},
      {{25, 5}, true, 1, T::OnRow | T::OnText},
      {{26, 5}, true, 1, T::OnRow},
      {{5, 25}, true, 2, T::OnRow | T::OnIndent},
      {{20, 25}, true, 2, T::OnRow | T::OnImage},
      {{33, 25}, true, 2, T::OnRow | T::OnText},
      {{50, 25}, true, 2, T::OnRow},
      {{5, 45}, false, 0, 0},
      {{-1, 5}, false, 0, 0},
      {{5, -1}, false, 0, 0},
   };
   for (const auto& c : cases)
   {
      GuiTreeViewCtrl::Item* item = nullptr;
      U32 flags = 0;
      EXPECT_EQ(t->hitTest(t->localToGlobalCoord(c.local), item, flags), c.hit) << c.local.x << "," << c.local.y;
      EXPECT_EQ(item ? item->id : 0, c.item) << c.local.x << "," << c.local.y;
      EXPECT_EQ(flags, c.flags) << c.local.x << "," << c.local.y;
   }
}

TEST_F(TreeHitTest, AFullyVisibleRowShowsNoItemTooltipWhenOnlyCutTextsAskForOne)
{
   GuiTreeViewCtrl* t = tree("useInspectorTooltips = 1; tooltipOnWidthOnly = 1;");
   ASSERT_NE(t, nullptr);
   eval("Tree.insertItem(0, \"short\", \"\"); Tree.insertItem(0, \"" + std::string(60, 'w') +
        "\", \"\"); Tree.buildVisibleTree();");
   frame();
   const GuiControl::RenderTooltipDelegate& renderer = t->getTooltipRenderer();
   const Point2I overShort = rowPoint(0, 30), overLong = rowPoint(1, 30);
   EXPECT_FALSE(renderer(overShort, overShort, nullptr));
   EXPECT_TRUE(renderer(overLong, overLong, nullptr));
   eval("Tree.tooltipOnWidthOnly = 0;");
   EXPECT_TRUE(renderer(overShort, overShort, nullptr));
   // Without inspector tooltips only an item's own tooltip shows.
   eval("Tree.useInspectorTooltips = 0;");
   EXPECT_FALSE(renderer(overShort, overShort, nullptr));
   eval("Tree.setItemTooltip(1, \"tip\");");
   EXPECT_TRUE(renderer(overShort, overShort, nullptr));
}
