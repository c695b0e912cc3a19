// The immediate-mode drawer's generic shader kinds, which reach the device unchanged: the logging device
// keeps them (the Direct3D 9 device only turns shaders off, whatever the kind). The vertices and draws are
// checked on the recording back end.
#include "drawerShapeCases.h"
#include "fontFixture.h"
#include "gfx/gfxTextureProfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fonttest;

namespace
{
   /// Keeps every kind asked for, and "draw" for every draw, in order.
   class KindDevice : public LoggingDevice
   {
   public:
      // Kinds and draws share one list, so a test can check their order as well as their values.
      std::vector<std::string> events;

      // Not passed on to LoggingDevice: the request goes into events and nowhere else.
      void useGenericShaders(U32 kind) override { events.push_back("kind " + std::to_string(kind)); }
      void drawPrimitive(GFXPrimitiveType type, U32 start, U32 count) override
      {
         LoggingDevice::drawPrimitive(type, start, count);
         events.push_back("draw");
      }
      // Swapping hands over the log and leaves it empty, so each call gives just the events since
      // the last one.
      std::vector<std::string> take()
      {
         std::vector<std::string> out;
         out.swap(events);
         return out;
      }
   };

   class DrawerKindTest : public FontTest
   {
   protected:
      void SetUp() override
      {
         // Names ScriptDirTest's set-up and so bypasses one in FontTest; the device must be the
         // KindDevice made next.
         ScriptDirTest::SetUp();
         device = kinds = new KindDevice;
         Con::setVariable("$GUI::fontCacheDirectory", dir().c_str());
         drawer = device->getDrawer();
      }
      KindDevice* kinds = nullptr;
      GFXDrawer* drawer = nullptr;
   };
}

TEST_F(DrawerKindTest, EachDrawAsksForItsKindFirst)
{
   // Glyphs on two sheets: 100-pixel-wide images, 30 to a sheet.
   auto* platform = new FakeFont;
   for (U32 c = 0x100; c < 0x100 + 40; ++c)
      platform->glyphs[UTF16(c)] = {100, 16, 3};
   GFont* font = fake(platform, "Sheets");
   std::u16string text;
   for (U32 c = 0x100; c < 0x100 + 40; ++c)
      text += char16_t(c);
   // Measuring puts all 40 glyphs on sheets in text order before anything is drawn: 0 to 29 fill
   // the first sheet, 30 to 39 start the second.
   font->measureText(reinterpret_cast<const UTF16*>(text.c_str()), 40);
   ASSERT_EQ(font->getNumSheets(), 2u);
   // Glyph 35 lies on the second sheet and glyph 1 on the first, so two glyphs need two draws.
   const std::u16string twoSheets = {char16_t(0x100 + 35), char16_t(0x100 + 1)};
   GFXTexHandle texture(64, 32, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "bitmap");
   ASSERT_TRUE(texture.isValid());
   // Drops what the set-up recorded so that the first case starts from an empty log.
   kinds->take();

   const struct
   {
      const char* name;
      std::function<void()> draw;
      std::vector<std::string> events;
   } cases[] = {
      {"text on two sheets", [&] { drawer->drawText(font, Point2I(0, 0), reinterpret_cast<const UTF16*>(twoSheets.c_str())); },
       {"kind 3", "draw", "kind 3", "draw"}},
      {"bitmap", [&] { drawer->drawBitmap(texture, Point2I(0, 0)); }, {"kind 2", "draw"}},
      {"filled rectangle", [&] { drawer->drawRectFill(RectI(0, 0, 4, 4), ColorI(1, 2, 3, 4)); }, {"kind 0", "draw"}},
      {"rectangle", [&] { drawer->drawRect(RectI(0, 0, 4, 4), ColorI(1, 2, 3, 4)); }, {"kind 0", "draw"}},
      {"rotated square", [&] { drawer->drawRotatedSquare(Point2F(5, 5), 2, 30); }, {"kind 0", "draw"}},
      {"line", [&] { drawer->drawLine(0, 0, 5, 5, ColorI(1, 2, 3, 4)); }, {"draw"}},
   };
   // The line row is the exception: drawLine makes no request of its own, so its log holds the
   // draw alone.
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      c.draw();
      EXPECT_EQ(kinds->take(), c.events);
   }
}

TEST_F(DrawerKindTest, ShapesAskForTheKindsOfTheirTable)
{
   for (const drawertest::ShapeCase& k : drawertest::shapeCases())
   {
      SCOPED_TRACE(k.name);
      k.draw(*drawer);
      std::vector<U32> asked;
      // Keeps the requests and skips the draws: "kind 3" starts with the prefix and substr(5)
      // leaves "3", which becomes 3.
      for (const std::string& e : kinds->take())
         if (e.rfind("kind ", 0) == 0)
            asked.push_back(U32(std::stoul(e.substr(5))));
      EXPECT_EQ(asked, k.kinds);
   }
}
