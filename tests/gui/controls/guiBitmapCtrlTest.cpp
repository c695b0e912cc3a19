// The bitmap control: the tiling offset's arithmetic, loading only while awake, a handed-over texture
// that outlives sleep, and the stretched, tiled and missing pictures read back by pixel against python.
#include "gfx/gfxTextureProfile.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "pixelButtonFixture.h"

#include <cstdlib>

using namespace guitest;

namespace
{
   class BitmapCtrlTest : public PixelButtonTest
   {
   protected:
      /// A picture of the tiling script's gradient, width x height; its path.
      std::string gradient(const std::string& name, int width, int height)
      {
         const std::string path = host(name);
         const ToolResult made = runTool({pythonPath(), sourcePath("gui/controls/bitmapTiling.py"), "make", path,
                                          std::to_string(width), std::to_string(height)});
         EXPECT_EQ(made.exitCode, 0) << made.output;
         return path;
      }

      GuiBitmapCtrl* pic() { return object<GuiBitmapCtrl>("Pic"); }
   };

   /// Whether two lists of "rrggbb" words agree within one level per channel (linear filtering at a
   /// tile's edge may take a trace of the neighbouring texel).
   bool sameColoursWithinOne(const std::string& a, const std::string& b)
   {
      // Equal lengths are needed before the loop, which cuts both strings at the same positions.
      if (a.size() != b.size())
         return false;
      // A word takes six digits and a space, hence the step of 7, and the inner loop reads two hex
      // digits per channel. "c8" against "c7" is 200 against 199 and passes; "c8" against "c6"
      // fails. The i + 1 in the condition keeps the unsigned arithmetic right for an empty list.
      for (size_t i = 0; i + 1 < a.size(); i += 7)
         for (size_t c = 0; c < 6; c += 2)
            if (std::abs(std::stoi(a.substr(i + c, 2), nullptr, 16) - std::stoi(b.substr(i + c, 2), nullptr, 16)) > 1)
               return false;
      return true;
   }
}

TEST_F(BitmapCtrlTest, TheOffsetIsCentredOnTheTextureAndKeptInAByte)
{
   // Without a texture there is nothing to centre on, so the first table shows the wrap into 0 to
   // 255 alone.
   eval("new GuiBitmapCtrl(Pic);");
   const struct
   {
      // Values are taken modulo 256, negative ones too: 300 - 256 = 44, -1 + 256 = 255 and -513 +
      // 768 = 255.
      int x, y, wantX, wantY;
   } bare[] = {{-1, 0, 255, 0}, {300, 512, 44, 0}, {-256, -257, 0, 255}, {-513, 255, 255, 255}, {0, 0, 0, 0}};
   for (const auto& c : bare)
   {
      eval("Pic.setValue(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ");");
      EXPECT_EQ(pic()->getStartOffset(), Point2I(c.wantX, c.wantY)) << c.x << " " << c.y;
   }

   // Adding the control to the content wakes it and so loads the picture; from here on half the
   // texture's size, 32 and 16, is added to each value.
   eval("Pic.bitmap = \"" + gradient("g64x32.png", 64, 32) + "\"; Content.add(Pic);");
   ASSERT_NE(pic()->getTexture(), nullptr);
   eval("Pic.setValue(0, 0);");
   EXPECT_EQ(pic()->getStartOffset(), Point2I(32, 16));
   eval("Pic.setValue(-40, 250);"); // -8 and 266 after centring
   // -40 + 32 = -8 wraps to 248, and 250 + 16 = 266 wraps to 10.
   EXPECT_EQ(pic()->getStartOffset(), Point2I(248, 10));
}

TEST_F(BitmapCtrlTest, APictureLoadsOnlyWhileAwakeAndAHandedTextureOutlivesSleep)
{
   const std::string file = gradient("g64x32.png", 64, 32);
   // The control has no parent yet and is asleep, so the field keeps the file name while no
   // texture is held.
   eval("new GuiBitmapCtrl(Pic) { bitmap = \"" + file + "\"; };");
   EXPECT_EQ(pic()->getTexture(), nullptr);
   EXPECT_EQ(eval("return Pic.bitmap;"), file);
   eval("Content.add(Pic);");
   ASSERT_NE(pic()->getTexture(), nullptr);
   EXPECT_EQ(pic()->getTexture()->getWidth(), 64u);
   // Leaving the content puts the control to sleep, which lets go of a texture it loaded by name.
   eval("Content.remove(Pic);");
   EXPECT_EQ(pic()->getTexture(), nullptr);
   eval("Pic.setBitmap(\"" + file + "\");"); // asleep: only the name
   EXPECT_EQ(pic()->getTexture(), nullptr);

   // The test keeps its own handle for the whole sequence, so the pointer compared below stays
   // valid whatever the control does with its reference.
   GFXTexHandle handed(String(file.c_str()), &GFXDefaultGUIProfile, "handed picture");
   ASSERT_TRUE(handed);
   pic()->assignTexture(handed);
   // A handed-over texture has no file name to show, so the field reads as this fixed word.
   EXPECT_EQ(eval("return Pic.bitmap;"), "texhandle");
   eval("Content.add(Pic); Content.remove(Pic); Content.add(Pic);");
   // The same pointer after sleeping and waking shows that the texture was kept, not loaded again.
   EXPECT_EQ(pic()->getTexture(), handed.getPointer());
   // The fixed word is recognised in capitals too and leaves the handed texture in place instead
   // of being looked up as a file.
   eval("Pic.setBitmap(\"TEXHANDLE\");");
   EXPECT_EQ(pic()->getTexture(), handed.getPointer());
   eval("Pic.setBitmap(\"\");");
   EXPECT_EQ(pic()->getTexture(), nullptr);
}

TEST_F(BitmapCtrlTest, ResizingTakesTheTextureSizeAndAnEmptyExtentIsFilledOnInspection)
{
   const std::string file = gradient("g128x64.png", 128, 64);
   eval("new GuiBitmapCtrl(Pic) { position = \"10 10\"; extent = \"20 20\"; }; Content.add(Pic);");
   // Without the second argument the control keeps its extent; with true it takes the picture's
   // size.
   eval("Pic.setBitmap(\"" + file + "\");");
   EXPECT_EQ(eval("return Pic.extent;"), "20 20");
   eval("Pic.setBitmap(\"" + file + "\", true);");
   EXPECT_EQ(eval("return Pic.extent;"), "128 64");

   // The extent is filled in only when both sides are 0 and the picture is not tiled. A single
   // zero side, or wrap, leaves it as it was.
   const struct
   {
      const char* extent;
      bool wrap;
      const char* after;
   } cases[] = {{"0 0", false, "128 64"}, {"0 10", false, "0 10"}, {"0 0", true, "0 0"}};
   for (const auto& c : cases)
   {
      // The minimum extent is lowered first, so that it does not stand in the way of a zero
      // extent.
      eval(std::string("Pic.minExtent = \"0 0\"; Pic.extent = \"") + c.extent + "\"; Pic.wrap = " +
           (c.wrap ? "1" : "0") + ";");
      pic()->inspectPostApply();
      EXPECT_EQ(eval("return Pic.extent;"), c.after) << c.extent << " wrap " << c.wrap;
   }

   // Hands the control the texture it already holds, without a resize. The 5 x 5 extent set next
   // then makes the resize of the second hand-over visible.
   pic()->assignTexture(pic()->getTexture(), false);
   eval("Pic.extent = \"5 5\";");
   GFXTexHandle other(String(gradient("g64x32.png", 64, 32).c_str()), &GFXDefaultGUIProfile, "other");
   pic()->assignTexture(other, true);
   EXPECT_EQ(eval("return Pic.extent;"), "64 32");
}

TEST_F(BitmapCtrlTest, TilesStartAtTheOffsetAndTheLastPartialColumnIsDrawn)
{
   // 100 wide over a 64-pixel picture: columns 0, 1 and 2, shifted left by the offset, cut at the edge.
   const std::string file = gradient("g64x32.png", 64, 32);
   // The profile has no border, so edge pixels such as (0, 0) and (99, 39) show the tiles
   // themselves.
   eval("new GuiControlProfile(Plain) { border = 0; };"
        "new GuiBitmapCtrl(Pic) { profile = Plain; wrap = 1; position = \"100 100\"; extent = \"100 40\";"
        "   bitmap = \"" + file + "\"; }; Content.add(Pic);");
   // Several points straddle the seams of the shift by 40: 23 + 40 = 63 is the last column of one
   // tile and 24 + 40 = 64 the first of the next, and likewise 87 and 88 at 128. Rows 33 and 39
   // lie in the second row of tiles, the picture being 32 high.
   const std::vector<Point2I> local = {{0, 0}, {23, 5}, {24, 5}, {87, 10}, {88, 10}, {99, 31}, {5, 33}, {99, 39}};
   std::vector<std::string> points;
   std::vector<Point2I> canvasPoints;
   for (const Point2I& p : local)
   {
      // Python counts from the control's corner, the screen shot from the canvas's, so each point
      // is kept in both forms, in the same order.
      points.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
      canvasPoints.push_back(Point2I(100 + p.x, 100 + p.y));
   }
   const struct
   {
      // The shift is the value plus half the texture: 8 + 32 = 40 across, and 30 + 32 = 62 with 4
      // + 16 = 20 for the last row.
      int x, y, shiftX, shiftY;
   } offsets[] = {{-32, -16, 0, 0}, {8, -16, 40, 0}, {30, 4, 62, 20}};
   for (const auto& o : offsets)
   {
      eval("Pic.setValue(" + std::to_string(o.x) + ", " + std::to_string(o.y) + ");");
      std::vector<std::string> args = {"tile", file, std::to_string(o.shiftX), std::to_string(o.shiftY)};
      args.insert(args.end(), points.begin(), points.end());
      const std::string drawn = probe(canvasPoints), expected = python("gui/controls/bitmapTiling.py", args);
      EXPECT_TRUE(sameColoursWithinOne(drawn, expected)) << drawn << " vs " << expected << " at " << o.shiftX << " "
                                                         << o.shiftY;
   }
   // Tiles sticking out are cut by the clip (one pixel beyond the extent, where a frame would lie).
   EXPECT_EQ(probe({{201, 110}, {150, 141}}), "000000 000000");
}

TEST_F(BitmapCtrlTest, AStretchedPictureFillsTheControlAndAMissingOneDrawsTheOutline)
{
   const std::string quads = host("quads.png");
   ASSERT_EQ(runTool({pythonPath(), sourcePath("gui/controls/bitmapTiling.py"), "quads", quads}).exitCode, 0);
   eval("new GuiControlProfile(Framed) { border = 0; borderColor = \"0 200 0 255\"; };"
        "new GuiBitmapCtrl(Pic) { profile = Framed; position = \"100 100\"; extent = \"100 100\";"
        "   bitmap = \"" + quads + "\"; }; Content.add(Pic);");
   // One point in the middle of each quarter, then one pixel outside the top left and bottom right
   // corners, which must stay black.
   EXPECT_EQ(probe({{125, 125}, {175, 125}, {125, 175}, {175, 175}, {99, 99}, {200, 200}}),
             "ff0000 00ff00 0000ff ffffff 000000 000000");

   // With no texture the outline is drawn although the profile's border is 0. It is one pixel
   // thick: (100, 100) has the border colour, 200 being c8 in hex, and (101, 101) is black.
   eval("Pic.setBitmap(\"" + host("nowhere.png") + "\");");
   EXPECT_EQ(pic()->getTexture(), nullptr);
   EXPECT_EQ(probe({{100, 100}, {199, 150}, {150, 199}, {150, 150}, {101, 101}}),
             "00c800 00c800 00c800 000000 000000");

   // With a border set, the frame is drawn over the picture's outermost pixels and the inside
   // still shows the picture.
   eval("Framed.border = 1; Pic.setBitmap(\"" + quads + "\");");
   EXPECT_EQ(probe({{100, 150}, {199, 150}, {125, 125}}), "00c800 00c800 ff0000");
}
