// The immediate-mode drawer on the PC Direct3D 9 device over the OpenGL back end, read back by pixel:
// rectangles cover exactly their pixels, mirrored bitmaps land flipped, and a line of text equals what a
// python script composites from the same font's sheets and glyph records.
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gFont.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "openglTestSupport.h"
#include "pcD3D9Fixture.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace pcD3D9Test;

namespace
{
   // The test compares texels with pixels one to one, so the 8 by 6 bitmap has to keep its size
   // and carry no mip levels.
   GFX_ImplementTextureProfile(DrawerBitmapProfile, GFXTextureUsage::DiffuseMap,
                               GFXTextureUsage::NoMipmap | GFXTextureUsage::KeepSize, GFXTextureUsage::None);

   const std::string kReference = std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/D3D9/textReference.py";

   // The target's size in pixels. The projection, the row stride in Picture::at and the size
   // handed to the script all use this pair, so they change together.
   constexpr U32 W = 128, H = 32;
   const ColorI kBackground(10, 20, 30, 255);

   /// A frame's pixels as red, green, blue.
   struct Picture
   {
      std::vector<U8> bgra;
      // Rows are tightly packed with four bytes a pixel, blue first: (10, 10) starts at byte (10 *
      // 128 + 10) * 4 = 5160. Alpha is reported as 255 whatever the target holds, so comparisons
      // cover colour only. There is no bounds check; callers assert the buffer's size first.
      ColorI at(U32 x, U32 y) const
      {
         const U8* p = bgra.data() + (size_t(y) * W + x) * 4;
         return ColorI(p[2], p[1], p[0], 255);
      }
   };

   class DrawerOpenGLTest : public PCD3D9DeviceTest
   {
   protected:
      // A skip in the base SetUp only returns from that function, hence the explicit check. Both
      // variables are set before makeDevice so that they are in place when the device is created.
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         ASSERT_TRUE(mTemp.made());
         Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         Con::setVariable("$GUI::fontCacheDirectory", mTemp.path().c_str());
         makeDevice(S32(W), S32(H));
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
         drawer = device->getDrawer();
      }
      // Font references are dropped before the base class tears down. The backend variable is
      // global to the process, so it is emptied for whichever test runs next.
      void TearDown() override
      {
         fonts.clear();
         PCD3D9DeviceTest::TearDown();
         Con::setVariable("$pref::Video::D3D9Backend", "");
      }

      /// Draws on a cleared frame in pixel coordinates (the GUI's projection) and reads the frame back.
      Picture drawn(const std::function<void()>& draw)
      {
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         device->clear(GFXClearTarget | GFXClearZBuffer, kBackground, 1.0f, 0);
         device->setWorldMatrix(MatrixF(true));
         device->setViewMatrix(MatrixF(true));
         // Left 0, right W, bottom H, top 0: one unit is one pixel and y grows downwards, matching
         // the row order of Picture.
         device->setOrtho(0, F32(W), F32(H), 0, 0, 1, false);
         draw();
         // The read comes before present, because a back buffer's contents need not survive being
         // presented.
         Picture out{OpenGLTest::readTarget(device->getDevice(), primary()->getBackBuffer())};
         device->endScene();
         primary()->present();
         // A fatal assertion can't be used in a function that returns a value, so a short read is
         // only recorded here and each test asserts the size again before indexing.
         EXPECT_EQ(out.bgra.size(), size_t(W) * H * 4);
         return out;
      }

      HostFileSystem mHost;
      TempDir mTemp{"gldrawer"};
      GFXDrawer* drawer = nullptr;
      std::vector<Resource<GFont>> fonts;
   };

   std::string text(const ColorI& c)
   {
      return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
   }
}

TEST_F(DrawerOpenGLTest, RectanglesCoverExactlyTheirPixels)
{
   const ColorI red(250, 0, 0, 255);
   // Position 10 with extent 5 covers pixels 10 to 14 inclusive: 25 pixels when filled, 16 for the
   // outline.
   const struct
   {
      const char* name;
      std::function<void()> draw;
      std::function<bool(U32, U32)> covered;
   } cases[] = {
      {"filled", [&] { drawer->drawRectFill(RectI(10, 10, 5, 5), red); },
       [](U32 x, U32 y) { return x >= 10 && x <= 14 && y >= 10 && y <= 14; }},
      {"outline", [&] { drawer->drawRect(RectI(10, 10, 5, 5), red); },
       [](U32 x, U32 y) {
          return x >= 10 && x <= 14 && y >= 10 && y <= 14 && (x == 10 || x == 14 || y == 10 || y == 14);
       }},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      const Picture picture = drawn(c.draw);
      ASSERT_EQ(picture.bgra.size(), size_t(W) * H * 4);
      U32 wrong = 0;
      for (U32 y = 0; y < H; ++y)
         for (U32 x = 0; x < W; ++x)
         {
            const ColorI expected = c.covered(x, y) ? red : kBackground;
            // The counter advances only on a mismatch. The first eight are described in full, and
            // the rest are just counted for the check after the loops.
            if (picture.at(x, y) != expected && ++wrong <= 8)
               ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << text(picture.at(x, y)) << ", not "
                             << text(expected);
         }
      EXPECT_EQ(wrong, 0u);
   }
}

TEST_F(DrawerOpenGLTest, MirroredBitmapsLandFlippedBothWays)
{
   // A source of distinct opaque pixels.
   GBitmap* source = new GBitmap(8, 6, false, GFXFormatR8G8B8A8);
   // Red identifies the column and green the row, so a flip along either axis changes the colours.
   // The largest values are 210 and 200, and blue stays between 95 and 200, so no channel wraps.
   for (U32 y = 0; y < 6; ++y)
      for (U32 x = 0; x < 8; ++x)
         source->setColor(x, y, ColorI(U8(30 * x), U8(40 * y), U8(200 - 10 * x - 7 * y), 255));
   // Copied before the texture handle receives the bitmap; source is not touched after that.
   const GBitmap reference(*source);
   GFXTexHandle texture(source, &DrawerBitmapProfile, true, "mirrored");
   ASSERT_FALSE(texture.isNull());

   // The second case starts inside the texture, so mirroring about the whole texture instead of
   // the source rectangle would give different pixels.
   const struct
   {
      const char* name;
      RectI dest, src;
   } cases[] = {
      {"the whole texture", RectI(4, 5, 8, 6), RectI(0, 0, 8, 6)},
      {"part of it", RectI(20, 9, 4, 3), RectI(2, 1, 4, 3)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      const Picture picture = drawn([&] { drawer->drawBitmapStretchSR(texture, c.dest, c.src, 3); });
      ASSERT_EQ(picture.bgra.size(), size_t(W) * H * 4);
      U32 wrong = 0;
      for (U32 y = 0; y < H; ++y)
         for (U32 x = 0; x < W; ++x)
         {
            ColorI expected = kBackground;
            if (c.dest.pointInRect(Point2I(S32(x), S32(y))))
            {
               // Offsets within the destination, counted back from the source's far corner. In the
               // second case pixel (20, 9) takes texel (5, 3), and pixel (23, 11) takes texel (2,
               // 1).
               const U32 i = x - U32(c.dest.point.x), j = y - U32(c.dest.point.y);
               reference.getColor(U32(c.src.point.x + c.src.extent.x - 1) - i,
                                  U32(c.src.point.y + c.src.extent.y - 1) - j, expected);
               expected.alpha = 255;
            }
            if (picture.at(x, y) != expected && ++wrong <= 8)
               ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << text(picture.at(x, y)) << ", not "
                             << text(expected);
         }
      EXPECT_EQ(wrong, 0u);
   }
}

TEST_F(DrawerOpenGLTest, ALineOfTextEqualsTheReferenceCompositedFromTheFontsSheets)
{
   // The fixture's vector holds the reference, which keeps the raw pointer below valid until
   // TearDown.
   fonts.push_back(GFont::create("DejaVu Sans", 14, nullptr, 0));
   GFont* font = fonts.back();
   ASSERT_NE(font, nullptr);
   const char* line = "Quiz: jab 0-9!";
   const Point2I at(2, 6);
   const ColorI colour(230, 120, 40, 255);
   const Picture picture = drawn([&] {
      drawer->setBitmapModulation(colour);
      drawer->drawText(font, at, line);
   });
   ASSERT_EQ(picture.bgra.size(), size_t(W) * H * 4);

   // The font as it was drawn: its sheets and glyph records, which the reference reads independently.
   const std::string file = mTemp / "drawn.uft";
   {
      // Written after the drawing, so the file describes the font in the state that produced the
      // picture. The stream is deleted before the script opens the file.
      FileStream* stream = FileStream::createAndOpen(file.c_str(), FileStream::Write);
      ASSERT_NE(stream, nullptr);
      ASSERT_TRUE(font->write(*stream));
      delete stream;
   }
   // Room for six digits and the terminator. The buffer is reused, so the text colour (e67828) is
   // copied to fg before the background (0a141e) overwrites it.
   char hex[8];
   std::snprintf(hex, sizeof(hex), "%02x%02x%02x", colour.red, colour.green, colour.blue);
   const std::string fg = hex;
   std::snprintf(hex, sizeof(hex), "%02x%02x%02x", kBackground.red, kBackground.green, kBackground.blue);
   const ToolResult reference = runTool({"/usr/bin/python3", kReference, file, line, std::to_string(at.x),
                                         std::to_string(at.y), fg, hex, std::to_string(W), std::to_string(H)});
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   // Only the first line of output is the picture: two hex digits for each of three channels, 128
   // * 32 * 6 = 24576 characters.
   const std::string expected = reference.output.substr(0, reference.output.find('\n'));
   ASSERT_EQ(expected.size(), size_t(W) * H * 6);

   // Blending rounds on the device; the reference rounds the exact value: at most 1 apart.
   U32 wrong = 0, inked = 0;
   for (U32 y = 0; y < H; ++y)
      for (U32 x = 0; x < W; ++x)
      {
         const ColorI got = picture.at(x, y);
         const U8 channels[3] = {got.red, got.green, got.blue};
         const U8 background[3] = {kBackground.red, kBackground.green, kBackground.blue};
         bool ink = false;
         for (U32 k = 0; k < 3; ++k)
         {
            const S32 want = S32(std::stoi(expected.substr((size_t(y) * W + x) * 6 + k * 2, 2), nullptr, 16));
            // Ink is judged from the reference, not the device. Otherwise a blank reference would
            // agree with a blank frame and the test would pass without any text.
            ink |= want != background[k];
            // This counts channels, so one bad pixel can add up to three.
            if (std::abs(S32(channels[k]) - want) > 1 && ++wrong <= 8)
               ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << " is " << S32(channels[k])
                             << ", the reference " << want;
         }
         inked += ink;
      }
   EXPECT_EQ(wrong, 0u);
   EXPECT_GT(inked, 100u) << "the reference draws the text";
}
