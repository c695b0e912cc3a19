// The shared drawing routines in a frame of the OpenGL back end, read back by pixel: boxes, bevels and
// border styles against python's reading of their tables, bitmap skins cut from sheets that PIL draws,
// justified text in the fixed-metric font, and children clipped to their extent plus one pixel.
#include "../../gfx/D3D9/openglTestSupport.h"
#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "../guiTestFixture.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCursor.h"
#include "gui/core/guiDefaultControlRender.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

using namespace guitest;
using namespace pcD3D9Test;

namespace
{
   constexpr U32 W = 48, H = 32;
   const ColorI kBackground(16, 16, 16, 255);

   // Drops the alpha. Eight bytes hold the six digits and the terminator; the background comes out
   // as "101010".
   std::string hex(const ColorI& c)
   {
      char text[8];
      std::snprintf(text, sizeof(text), "%02x%02x%02x", c.red, c.green, c.blue);
      return text;
   }

   /// A frame's pixels as "rrggbb" texts, row after row.
   typedef std::vector<std::vector<std::string>> Picture;

   // A line becomes a row and its words the pixels. Empty output gives a picture of no rows, which
   // differs in size from a real frame.
   Picture parse(const std::string& text)
   {
      Picture rows;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);)
      {
         std::istringstream words(line);
         rows.emplace_back();
         for (std::string word; words >> word;)
            rows.back().push_back(word);
      }
      return rows;
   }

   /// The differences of two pictures, at most a few of them.
   std::string differences(const Picture& actual, const Picture& expected)
   {
      if (actual.size() != expected.size())
         return "different sizes";
      std::string out;
      U32 count = 0;
      // The count rises only at a differing pixel, since && reaches it after the comparison, and
      // it goes on rising past six, so the total is true although the list stays short.
      for (size_t y = 0; y < actual.size(); ++y)
         for (size_t x = 0; x < actual[y].size() && x < expected[y].size(); ++x)
            if (actual[y][x] != expected[y][x] && ++count <= 6)
               out += "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + actual[y][x] + ", not " +
                      expected[y][x] + "\n";
      return count ? std::to_string(count) + " pixels differ:\n" + out : "";
   }

   /// A control that paints far beyond its own extent.
   class SpillingCtrl : public GuiControl
   {
   public:
      // Paints 8 pixels past each side of the control, so that only clipping by the parent can
      // keep the colour inside.
      void onRender(Point2I offset, const RectI&) override
      {
         GFXDevice::get()->getDrawer()->drawRectFill(RectI(offset - Point2I(8, 8), getExtent() + Point2I(16, 16)),
                                                     ColorI(200, 100, 50, 255));
      }
   };

   class DrawingTest : public GuiTest
   {
   protected:
      void SetUp() override
      {
         SKELMORE_REQUIRE_XVFB();
         session().reset();
         // Set before the device is created, so that the choice of back end is in place by then;
         // the cast below makes sure that the recording device did not come back instead.
         Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         mDevice3D = static_cast<GFXPCD3D9Device*>(GFXPCD3D9Device::createInstance(0));
         ASSERT_NE(mDevice3D, nullptr);
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(mDevice3D->getDevice()), nullptr) << "the OpenGL device";
         GFXDisplayMode mode;
         mode.width = W;
         mode.height = H;
         ConsoleCapture console;
         mWindow = PlatformWindowManager::get()->createWindow(mDevice3D, mode);
         ASSERT_NE(mWindow, nullptr) << console.text();
         GuiTest::SetUp();
         eval("new GuiControlProfile(Look) { fillColor = \"200 180 160 255\"; borderColor = \"20 40 60 255\";"
              "   borderColorNA = \"90 0 0 255\"; bevelColorHL = \"0 120 0 255\"; bevelColorLL = \"0 0 150 255\";"
              "   fontType = \"Fixed Test\"; fontSize = 16; };");
      }

      void TearDown() override
      {
         // SetUp may stop at a failed assertion, and TearDown runs even then. A window means that
         // SetUp passed the last of them and reached the base set-up, so only then is the base
         // torn down.
         if (mWindow)
            GuiTest::TearDown();
         // The window goes before the device, because its target was made on that device. Deleting
         // a null window does nothing.
         delete mWindow;
         mWindow = nullptr;
         if (mDevice3D)
            GFXDevice::destroy();
         mDevice3D = nullptr;
         session().reset();
         Con::setVariable("$pref::Video::D3D9Backend", "");
      }

      bool wantsNullDevice() const override { return false; }

      GFXPCD3D9WindowTarget* target() { return static_cast<GFXPCD3D9WindowTarget*>(mWindow->getGFXTarget()); }

      /// Draws in a cleared frame set up as the GUI draws (the clip rectangle over the whole target) and
      /// reads it back.
      Picture drawn(const std::function<void()>& draw)
      {
         mDevice3D->setActiveRenderTarget(target());
         EXPECT_TRUE(mDevice3D->beginScene());
         mDevice3D->clear(GFXClearTarget | GFXClearZBuffer, kBackground, 1.0f, 0);
         mDevice3D->setClipRect(RectI(0, 0, W, H));
         // As the canvas sets it before each layer: no culling (lines are drawn as quads of either
         // winding) and no depth test.
         GFXStateBlockDesc desc;
         desc.setCullMode(GFXCullNone);
         desc.setZReadWrite(false);
         mDevice3D->setStateBlock(mDevice3D->createStateBlock(desc));
         draw();
         // Read inside the scene and before present, after which the contents of a back buffer
         // need not survive. The bytes come as blue, green, red and alpha, so the colour below is
         // built from p[2], p[1] and p[0].
         const std::vector<U8> bgra = OpenGLTest::readTarget(mDevice3D->getDevice(), target()->getBackBuffer());
         mDevice3D->endScene();
         target()->present();
         Picture out;
         // A read of any size but 48 * 32 * 4 = 6144 bytes gives a picture without rows, which
         // callers catch by its size instead of reading out of bounds here.
         for (U32 y = 0; y < H && bgra.size() == size_t(W) * H * 4; ++y)
         {
            out.emplace_back();
            for (U32 x = 0; x < W; ++x)
            {
               const U8* p = bgra.data() + (size_t(y) * W + x) * 4;
               out.back().push_back(hex(ColorI(p[2], p[1], p[0])));
            }
         }
         return out;
      }

      // The arguments come by value, so putting the interpreter and the script in front leaves the
      // caller's list alone. The exit code is checked with EXPECT because ASSERT cannot be used in
      // a function that returns a value.
      Picture reference(std::vector<std::string> args)
      {
         args.insert(args.begin(), {pythonPath(), sourcePath("gui/core/borderReference.py")});
         const ToolResult made = runTool(args);
         EXPECT_EQ(made.exitCode, 0);
         return parse(made.output);
      }

      std::vector<std::string> frame() const
      {
         return {std::to_string(W), std::to_string(H), hex(kBackground)};
      }

      GuiControlProfile* look() { return object<GuiControlProfile>("Look"); }

      GFXPCD3D9Device* mDevice3D = nullptr;
      PlatformWindow* mWindow = nullptr;
   };
}

TEST_F(DrawingTest, BoxesAndBorderStylesCoverWhatTheirTablesSay)
{
   GuiControlProfile* profile = look();
   ASSERT_NE(profile, nullptr);
   // python takes these by position, so the order has to stay: fill, border, inactive border, then
   // the highlight and shadow bevels.
   const std::vector<std::string> colours = {hex(profile->mFillColor), hex(profile->mBorderColor),
                                             hex(profile->mBorderColorNA), hex(profile->mBevelColorHL),
                                             hex(profile->mBevelColorLL)};
   const struct
   {
      // The name of the table python is to read. Where draw is null it is also the number of a
      // border style, which the loop turns into mBorder before it calls renderBorder.
      const char* style;
      RectI rect;
      std::function<void(const RectI&)> draw;
   } cases[] = {
      {"bevelled", {3, 2, 10, 4}, [&](const RectI& r) { renderBevelledBox(r, profile); }},
      {"bevelled", {5, 4, 20, 15}, [&](const RectI& r) { renderBevelledBox(r, profile); }},
      {"raised", {5, 4, 20, 15}, [&](const RectI& r) { renderRaisedBox(r, profile); }},
      {"lowered", {5, 4, 20, 15}, [&](const RectI& r) { renderLoweredBox(r, profile); }},
      {"filled", {5, 4, 20, 15},
       [&](const RectI& r) { renderFilledBorder(r, profile->mBorderColor, profile->mFillColor); }},
      {"1", {5, 4, 20, 15}, nullptr},
      {"2", {5, 4, 20, 15}, nullptr},
      {"3", {5, 4, 20, 15}, nullptr},
      {"4", {5, 4, 20, 15}, nullptr},
      {"5", {5, 4, 20, 15}, nullptr},
      {"4", {2, 3, 5, 4}, nullptr},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string("style ") + c.style + " at " + std::to_string(c.rect.point.x) + " " +
                   std::to_string(c.rect.point.y) + " " + std::to_string(c.rect.extent.x) + " " +
                   std::to_string(c.rect.extent.y));
      const Picture actual = drawn([&] {
         if (c.draw)
            c.draw(c.rect);
         else
         {
            profile->mBorder = std::atoi(c.style);
            renderBorder(c.rect, profile);
         }
      });
      std::vector<std::string> args = {"lines", c.style, std::to_string(c.rect.point.x),
                                       std::to_string(c.rect.point.y), std::to_string(c.rect.extent.x),
                                       std::to_string(c.rect.extent.y)};
      args.insert(args.end(), colours.begin(), colours.end());
      const std::vector<std::string> f = frame();
      args.insert(args.end(), f.begin(), f.end());
      EXPECT_EQ(differences(actual, reference(args)), "");
   }

   // Style 0 and styles outside -3 to 5 draw nothing.
   for (S32 style : {0, 6, -4})
   {
      profile->mBorder = style;
      const Picture untouched = drawn([&] { renderBorder(RectI(5, 4, 20, 15), profile); });
      ASSERT_EQ(untouched.size(), size_t(H));
      for (const auto& row : untouched)
         for (const std::string& pixel : row)
            ASSERT_EQ(pixel, hex(kBackground)) << "style " << style;
   }
}

TEST_F(DrawingTest, BitmapSkinsPlaceTheirCellsExactlyBetweenTheirCorners)
{
   // Corners and edges of different sizes, each cell one colour.
   const std::vector<std::string> colours = {"ff0000", "00ff00", "0000ff", "ffff00", "00ffff",
                                             "ff00ff", "808000", "008080", "800080"};
   const struct
   {
      const char* name;
      const char* kind;
      S32 face;
      // Also picks the routine: -1 and -2 are border styles that go through renderBorder, while 0
      // selects renderFixedBitmapBordersFilled, the only one that is given the face.
      S32 border;
      // A text is one band of the sheet, and each piece after the colon is one cell with its
      // colour behind the equals sign. The rows hold 3+2+3 = 8, 3+2+2 = 7, 3+3+3 = 9 and 3+3 = 6
      // cells; the seven are too few for nine pieces, so that picture stays empty.
      std::vector<std::string> bands; // bitmapSheet.py's bands
      RectI rect;
   } cases[] = {
      {"eight pieces", "eight", 1, -1,
       {"4:3=ff0000ff,5=00ff00ff,6=0000ffff", "5:3=ffff00ff,4=00ffffff", "3:2=ff00ffff,4=808000ff,5=008080ff"},
       {4, 3, 30, 20}},
      {"seven cells fall back to nine pieces: nothing", "sizable", 1, -1,
       {"4:3=ff0000ff,5=00ff00ff,6=0000ffff", "5:3=ffff00ff,4=00ffffff", "3:2=ff00ffff,4=808000ff"},
       {4, 3, 30, 20}},
      {"nine pieces", "sizable", 1, -2,
       {"4:2=ff0000ff,5=00ff00ff,7=0000ffff", "4:3=ffff00ff,5=00ffffff,4=ff00ffff",
        "3:3=808000ff,5=008080ff,6=800080ff"},
       {6, 5, 33, 22}},
      {"a fixed bar of the second face", "fixed", 2, 0,
       {"4:3=ff0000ff,5=00ff00ff,3=0000ffff", "5:2=ffff00ff,5=00ffffff,6=ff00ffff"},
       {3, 8, 40, 12}},
   };
   U32 n = 0;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The number is raised here and used again for the profile's name, so no case meets a bitmap
      // or profile of an earlier one.
      const std::string file = host("skin" + std::to_string(++n) + ".png");
      std::vector<std::string> args = {pythonPath(), sourcePath("gui/core/bitmapSheet.py"), file, "000000ff"};
      args.insert(args.end(), c.bands.begin(), c.bands.end());
      const ToolResult sheet = runTool(args);
      ASSERT_EQ(sheet.exitCode, 0);

      // The cells the generator drew, with the colour each was given, in its order.
      std::vector<std::string> cells;
      // The generator prints one line a cell in the order of the bands, so lines and pieces are
      // read in step. The line's spaces become commas and the colour is appended without its
      // alpha: "3=ff0000ff" adds ",ff0000".
      std::istringstream lines(sheet.output);
      U32 i = 0;
      for (const std::string& band : c.bands)
      {
         std::istringstream pieces(band.substr(band.find(':') + 1));
         for (std::string piece; std::getline(pieces, piece, ',');)
         {
            std::string line;
            std::getline(lines, line);
            std::replace(line.begin(), line.end(), ' ', ',');
            cells.push_back(line + "," + piece.substr(piece.find('=') + 1, 6));
            ++i;
         }
      }

      const std::string name = "Skin" + std::to_string(n);
      eval("new GuiControlProfile(" + name + ") { bitmap = \"" + file + "\"; border = " + std::to_string(c.border) +
           "; };");
      GuiControlProfile* profile = object<GuiControlProfile>(name.c_str());
      ASSERT_NE(profile, nullptr);
      // The profile must cut the sheet into as many cells as were drawn on it, or the comparison
      // of pixels below would mean little.
      ASSERT_EQ(profile->constructBitmapArray(), S32(cells.size()));
      const Picture actual = drawn([&] {
         if (c.border)
            renderBorder(c.rect, profile);
         else
            renderFixedBitmapBordersFilled(c.rect, c.face, profile);
      });
      std::vector<std::string> ref = {"bitmap", c.kind, std::to_string(c.face), std::to_string(c.rect.point.x),
                                      std::to_string(c.rect.point.y), std::to_string(c.rect.extent.x),
                                      std::to_string(c.rect.extent.y)};
      const std::vector<std::string> f = frame();
      ref.insert(ref.end(), f.begin(), f.end());
      // The cells come last because their number varies from case to case; what stands before them
      // has a fixed length.
      ref.insert(ref.end(), cells.begin(), cells.end());
      EXPECT_EQ(differences(actual, reference(ref)), "");
   }
}

TEST_F(DrawingTest, JustifiedTextStartsWhereTheProfileSays)
{
   eval("new GuiControl(Writer) { profile = Look; };");
   GuiControl* writer = object("Writer");
   ASSERT_NE(writer, nullptr);
   writer->awaken();
   GuiControlProfile* profile = look();
   const ColorI ink(250, 250, 250, 255);

   // The fixed font: blocks 8 wide and 10 high whose top is 2 below the line's top, in a 16-high line.
   const struct
   {
      const char* name;
      S32 justify;
      const char* text;
      Point2I extent;
      // "ab" is 16 wide, so right-justified in 40 it starts at 24; "abc" in 41 leaves 17 and
      // starts at 8. Downwards the 16-high line is centred: 20 leaves 4 and gives 2, while 9
      // leaves -7 and gives -3, cut toward zero. A text wider than its box starts at 0 and never
      // to the left of it.
      Point2I start; // of the text line, from the box's corner
   } cases[] = {
      {"left", GuiControlProfile::LeftJustify, "ab", {40, 20}, {0, 2}},
      {"right", GuiControlProfile::RightJustify, "ab", {40, 20}, {24, 2}},
      {"centred, an odd leftover rounded down", GuiControlProfile::CenterJustify, "abc", {41, 21}, {8, 2}},
      {"a box lower than the font", GuiControlProfile::LeftJustify, "ab", {40, 9}, {0, -3}},
      {"right-justified, wider than its box", GuiControlProfile::RightJustify, "abcdef", {40, 20}, {0, 2}},
      {"centred, wider than its box", GuiControlProfile::CenterJustify, "abcdef", {40, 20}, {0, 2}},
   };
   // Far enough from the edges that the line raised by 3 still shows in full. The six-letter texts
   // run from 4 to 51, past the frame's last column 47, so only their visible part is compared;
   // they are not cut at the box's 40.
   const Point2I offset(4, 8);
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      profile->mAlignment = c.justify;
      const Picture actual = drawn([&] {
         GFXDevice::get()->getDrawer()->setBitmapModulation(ink);
         writer->renderJustifiedText(offset, c.extent, c.text);
      });
      ASSERT_EQ(actual.size(), size_t(H));
      // For the centred "abc" this is x 4 + 8 = 12, y 8 + 2 + 2 = 12, 24 wide and 10 high.
      const RectI block(offset.x + c.start.x, offset.y + c.start.y + 2, 8 * S32(std::strlen(c.text)), 10);
      U32 wrong = 0;
      for (U32 y = 0; y < H; ++y)
         for (U32 x = 0; x < W; ++x)
         {
            const bool inked = block.pointInRect(Point2I(S32(x), S32(y)));
            if ((actual[y][x] == hex(ink)) != inked && ++wrong <= 4)
               ADD_FAILURE() << "(" << x << ", " << y << ") is " << actual[y][x];
         }
      EXPECT_EQ(wrong, 0u);
   }
}

TEST_F(DrawingTest, ChildrenAreClippedToTheirExtentPlusOnePixel)
{
   eval("new GuiControl(ClipParent) { profile = Look; extent = \"48 32\"; };");
   GuiControl* parent = object("ClipParent");
   auto* child = new SpillingCtrl;
   ASSERT_TRUE(child->registerObject());
   parent->addObject(child);
   // Left to itself the child would paint from (2, -2) over 28x25 pixels, so the small rectangles
   // expected below can only come from the clipping.
   child->resize(Point2I(10, 6), Point2I(12, 9));
   auto* hidden = new SpillingCtrl;
   ASSERT_TRUE(hidden->registerObject());
   parent->addObject(hidden);
   hidden->setVisible(false);

   struct
   {
      const char* name;
      RectI update;
      // The child's rectangle grown by one pixel to the right and below, then cut with the update
      // region: 12x9 becomes 13x10, columns 10 to 22, of which the region from 15 to 18 leaves 4.
      // An empty rectangle contains no pixel, so the last case expects none painted.
      RectI painted;
   } cases[] = {
      {"everything to repaint", {0, 0, 48, 32}, {10, 6, 13, 10}},
      {"a repaint region across the child", {15, 0, 4, 32}, {15, 6, 4, 10}},
      {"a repaint region beside it", {30, 0, 10, 32}, {0, 0, 0, 0}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      const Picture actual = drawn([&] {
         parent->renderChildControls(Point2I(0, 0), c.update);
         // Checked inside the frame, because the next call of drawn sets the clip rectangle anew
         // and would hide a wrong one.
         EXPECT_EQ(GFXDevice::get()->getClipRect(), RectI(0, 0, W, H)) << "the clip rectangle comes back";
      });
      ASSERT_EQ(actual.size(), size_t(H));
      for (U32 y = 0; y < H; ++y)
         for (U32 x = 0; x < W; ++x)
            ASSERT_EQ(actual[y][x] == "c86432", c.painted.pointInRect(Point2I(S32(x), S32(y))))
               << "(" << x << ", " << y << ")";
   }

   // The default drawing: an opaque profile fills the control, then its border, then the children.
   look()->mOpaque = true;
   look()->mBorder = 1;
   const Picture own = drawn([&] { parent->onRender(Point2I(0, 0), RectI(0, 0, W, H)); });
   ASSERT_EQ(own.size(), size_t(H));
   // Two opposite corners show the border and (1, 1) the fill, so the border is one pixel thick
   // and lies over the fill. The child's colour at (10, 6) shows that children are drawn after
   // both.
   EXPECT_EQ(own[0][0], hex(look()->mBorderColor));
   EXPECT_EQ(own[31][47], hex(look()->mBorderColor));
   EXPECT_EQ(own[1][1], hex(look()->mFillColor));
   EXPECT_EQ(own[6][10], "c86432");
}

TEST_F(DrawingTest, ACursorDrawsItsBitmapMovedBackByItsRenderOffset)
{
   const std::string file = host("cursor.png");
   ASSERT_EQ(runTool({pythonPath(), "-c",
                      "import sys; from PIL import Image; Image.new('RGBA', (6, 4), (0, 200, 0, 255)).save(sys.argv[1])",
                      file})
                .exitCode,
             0);
   // The render offset is a fraction of the bitmap's size, not a number of pixels. The hot spot is
   // set to something other than zero so that it would show if it moved the drawing.
   eval("new GuiCursor(TestCursor) { bitmapName = \"" + file + "\"; renderOffset = \"0.5 0.25\"; hotSpot = \"1 1\"; };");
   auto* cursor = object<GuiCursor>("TestCursor");
   ASSERT_NE(cursor, nullptr);
   EXPECT_EQ(cursor->getGroup(), Sim::getGuiDataGroup());
   EXPECT_EQ(cursor->getExtent(), Point2I(1, 1)) << "the size is known once the bitmap is loaded";

   const Picture actual = drawn([&] { cursor->render(Point2I(20, 10)); });
   ASSERT_EQ(actual.size(), size_t(H));
   EXPECT_EQ(cursor->getExtent(), Point2I(6, 4));
   // Half of 6 is 3 and a quarter of 4 is 1, so the bitmap's corner lands at (17, 9); the hot spot
   // takes no part in it.
   const RectI expected(20 - 3, 10 - 1, 6, 4);
   for (U32 y = 0; y < H; ++y)
      for (U32 x = 0; x < W; ++x)
         ASSERT_EQ(actual[y][x] == "00c800", expected.pointInRect(Point2I(S32(x), S32(y)))) << x << ", " << y;
}
