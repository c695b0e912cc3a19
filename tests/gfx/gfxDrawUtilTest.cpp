// The immediate-mode drawer, read from the draws it makes and the vertices each draw reads.
#include "../console/scriptDirFixture.h"
#include "fontFixture.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace fonttest;

namespace
{
   struct Vertex
   {
      F32 x, y, z;
      U8 b, g, r, a;
      F32 u, v;
   };

   struct Draw
   {
      GFXPrimitiveType type;
      U32 start, count;
      U32 vertexSize;
      std::vector<U8> data;
      U32 genericKind; ///< the last kind asked for before the draw; 99 when none since the previous draw

      Vertex vertex(U32 i) const
      {
         Vertex v{};
         std::memcpy(&v, data.data() + size_t(i) * vertexSize, vertexSize);
         return v;
      }
      U32 numVertices() const { return U32(data.size() / vertexSize); }
   };

   /// Keeps every draw with a copy of the vertices it read.
   class CapturingDevice : public LoggingDevice
   {
   public:
      std::vector<Draw> draws;
      F32 pixelCenter = 0.5f;
      U32 kind = 99;

      F32 getPixelCenterOffset() const override { return pixelCenter; }
      void useGenericShaders(U32 k) override { kind = k; }
      void drawPrimitive(GFXPrimitiveType type, U32 start, U32 count) override
      {
         LoggingDevice::drawPrimitive(type, start, count);
         auto* vb = static_cast<LoggingVertexBuffer*>(mCurrentVertexBuffer.getPointer());
         draws.push_back({type, start, count, vb ? vb->mVertexSize : 16, vb ? vb->data : std::vector<U8>(), kind});
         kind = 99;
      }
   };

   class DrawerTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         device = new CapturingDevice;
         drawer = device->getDrawer();
      }
      void TearDown() override
      {
         fonts.clear();
         GFXDevice::destroy();
         ScriptDirTest::TearDown();
      }
      GFont* fake(FakeFont* platform, const char* name)
      {
         fonts.push_back(GFont::makeFont(platform, Varnok::Path(host(std::string(name) + ".uft").c_str()), name, 16, 0));
         return fonts.back();
      }
      /// A font of 'a' to 'z' (8 x 10 images, advance 9), a space of advance 4 and a zero-width mark.
      GFont* letters()
      {
         FakeFont* platform = new FakeFont;
         for (char c = 'a'; c <= 'z'; ++c)
            platform->glyphs[UTF16(c)] = {8, 10, 9};
         platform->glyphs[' '] = {0, 0, 4};
         platform->glyphs[0x301] = {0, 5, 2};
         return fake(platform, "Letters");
      }

      CapturingDevice* device = nullptr;
      GFXDrawer* drawer = nullptr;
      std::vector<Resource<GFont>> fonts;
   };

   ColorI entry(U32 i) { return ColorI(U8(10 + i), U8(20 + i), U8(30 + i), 255); }
}

TEST_F(DrawerTest, TheDeviceMakesOneDrawer)
{
   EXPECT_EQ(device->getDrawer(), drawer);
   EXPECT_EQ(drawer->getBitmapModulation(), ColorI(255, 255, 255, 255));
   drawer->setBitmapModulation(ColorI(1, 2, 3, 4));
   EXPECT_EQ(drawer->getBitmapModulation(), ColorI(1, 2, 3, 4));
   drawer->clearBitmapModulation();
   EXPECT_EQ(drawer->getBitmapModulation(), ColorI(255, 255, 255, 255));
}

TEST_F(DrawerTest, TextColourCodes)
{
   GFont* font = letters();
   ColorI table[10];
   for (U32 i = 0; i < 10; ++i)
      table[i] = entry(i);
   struct Case
   {
      const char16_t* text;
      U32 maxIndex;
      std::vector<ColorI> colours; // of each drawn glyph
   } cases[] = {
      {u"\x02" u"a", 9, {entry(1)}},
      {u"\x0E" u"a", 9, {entry(9)}},
      {u"\x01" u"a\x07" u"b\x0B" u"c", 9, {entry(0), entry(6), entry(7)}},
      {u"\x0C" u"a", 5, {ColorI(255, 255, 255, 255)}},
      {u"\x02\x10\x03" u"a\x0F" u"b", 9, {entry(2), entry(1)}},
      {u"\x04\x10\x05" u"a\x11" u"b", 9, {entry(4), entry(3)}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::u16string(c.text).size());
      drawer->clearBitmapModulation();
      drawer->setSavedTextColour(ColorI(255, 255, 255, 255));
      device->draws.clear();
      drawer->drawText(font, Point2I(0, 0), reinterpret_cast<const UTF16*>(c.text), table, c.maxIndex);
      ASSERT_EQ(device->draws.size(), 1u);
      const Draw& d = device->draws[0];
      ASSERT_EQ(d.numVertices(), 6 * c.colours.size());
      for (size_t g = 0; g < c.colours.size(); ++g)
      {
         const Vertex v = d.vertex(U32(g * 6));
         EXPECT_EQ(ColorI(v.r, v.g, v.b, v.a), c.colours[g]) << "glyph " << g;
      }
   }
}

TEST_F(DrawerTest, GlyphQuadsSitOnTheBaselineAndTabsAdvanceThreeSpaces)
{
   GFont* font = letters();
   // 'a' at 0, a tab of three spaces, 'b' at 9 + 12, a zero-width mark that only advances, 'c' after it.
   const U32 end = drawer->drawText(font, Point2I(100, 50), reinterpret_cast<const UTF16*>(u"a\tb\u0301c"));
   EXPECT_EQ(end, 100u + 9 + 12 + 9 + 2 + 9);
   ASSERT_EQ(device->draws.size(), 1u);
   const Draw& d = device->draws[0];
   EXPECT_EQ(d.type, GFXTriangleList);
   EXPECT_EQ(d.count, 6u); // three glyphs, two triangles each
   EXPECT_EQ(d.genericKind, 3u);
   // The fake glyphs stand 1 pixel right of the pen, their top 10 above the baseline (12 below the top).
   const F32 xs[3] = {100 + 0 + 1 - 0.5f, 100 + 21 + 1 - 0.5f, 100 + 32 + 1 - 0.5f};
   for (U32 g = 0; g < 3; ++g)
   {
      const Vertex tl = d.vertex(g * 6), bl = d.vertex(g * 6 + 1), br = d.vertex(g * 6 + 2);
      EXPECT_FLOAT_EQ(tl.x, xs[g]) << g;
      EXPECT_FLOAT_EQ(tl.y, 50 + 12 - 10 - 0.5f);
      EXPECT_FLOAT_EQ(bl.y, tl.y + 10);
      EXPECT_FLOAT_EQ(br.x, tl.x + 8);
      const PlatformFont::CharInfo& info = font->getCharInfo(UTF16("abc"[g]));
      EXPECT_FLOAT_EQ(tl.u, F32(info.sheetX) / 256);
      EXPECT_FLOAT_EQ(br.v, F32(info.sheetY + 10) / 256);
   }
}

TEST_F(DrawerTest, LongStringsAreDrawnInPiecesOf666)
{
   GFont* font = letters();
   std::u16string text(1000, u'a');
   const U32 end = drawer->drawTextN(font, Point2I(5, 0), reinterpret_cast<const UTF16*>(text.c_str()), 1000);
   EXPECT_EQ(end, 5u + 1000 * 9);
   ASSERT_EQ(device->draws.size(), 2u);
   EXPECT_EQ(device->draws[0].count, 666u * 2);
   EXPECT_EQ(device->draws[1].count, 334u * 2);
   // The second piece continues where the first ended.
   EXPECT_FLOAT_EQ(device->draws[1].vertex(0).x, 5 + 666 * 9 + 1 - 0.5f);
   // The UTF-8 form draws the same.
   device->draws.clear();
   EXPECT_EQ(drawer->drawText(font, Point2I(5, 0), std::string(1000, 'a').c_str()), end);
   EXPECT_EQ(device->draws.size(), 2u);
   EXPECT_EQ(drawer->drawTextN(font, Point2I(7, 0), "abc", 0), 7u);
}

TEST_F(DrawerTest, OneDrawPerSheet)
{
   // 100-pixel squares: two to a row, fifteen rows' worth of 16 would not fit, so rows of 16-high images
   // spill to a second sheet after 30 glyphs.
   FakeFont* platform = new FakeFont;
   for (U32 c = 0x100; c < 0x100 + 40; ++c)
      platform->glyphs[UTF16(c)] = {100, 16, 3};
   GFont* font = fake(platform, "Sheets");
   std::u16string text;
   for (U32 c = 0x100; c < 0x100 + 40; ++c)
      text += char16_t(c);
   // Load in order so glyph 30 on is on sheet 1, then draw them interleaved.
   font->measureText(reinterpret_cast<const UTF16*>(text.c_str()), 40);
   ASSERT_EQ(font->getNumSheets(), 2u);
   std::u16string mixed = {char16_t(0x100 + 35), char16_t(0x100 + 1), char16_t(0x100 + 36), char16_t(0x100 + 2)};
   device->takeCalls();
   drawer->drawText(font, Point2I(0, 0), reinterpret_cast<const UTF16*>(mixed.c_str()));
   ASSERT_EQ(device->draws.size(), 2u);
   EXPECT_EQ(device->draws[0].start, 0u);
   EXPECT_EQ(device->draws[0].count, 4u);
   EXPECT_EQ(device->draws[1].start, 12u);
   EXPECT_EQ(device->draws[1].count, 4u);
   // Sheet 0's glyphs come first whatever their order in the text; their pen positions are kept.
   EXPECT_FLOAT_EQ(device->draws[0].vertex(0).x, 3 + 1 - 0.5f);
   EXPECT_FLOAT_EQ(device->draws[1].vertex(12).x, 0 + 1 - 0.5f);
}

TEST_F(DrawerTest, RectanglesIncludeBothCorners)
{
   drawer->drawRectFill(RectI(Point2I(10, 10), Point2I(5, 5)), ColorI(9, 8, 7, 6));
   drawer->drawRect(RectI(Point2I(10, 10), Point2I(5, 5)), ColorI(9, 8, 7, 6));
   ASSERT_EQ(device->draws.size(), 2u);
   const Draw& fill = device->draws[0];
   EXPECT_EQ(fill.type, GFXTriangleStrip);
   EXPECT_EQ(fill.count, 2u);
   EXPECT_EQ(fill.genericKind, 0u);
   const F32 expectFill[4][2] = {{9.5f, 9.5f}, {14.5f, 9.5f}, {9.5f, 14.5f}, {14.5f, 14.5f}};
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_FLOAT_EQ(fill.vertex(i).x, expectFill[i][0]) << i;
      EXPECT_FLOAT_EQ(fill.vertex(i).y, expectFill[i][1]) << i;
   }
   EXPECT_EQ(fill.vertex(0).r, 9);
   EXPECT_EQ(fill.vertex(0).a, 6);
   const Draw& frame = device->draws[1];
   EXPECT_EQ(frame.count, 8u);
   ASSERT_EQ(frame.numVertices(), 10u);
   const F32 expectFrame[10][2] = {{9.5f, 9.5f},   {10.5f, 10.5f}, {14.5f, 9.5f}, {13.5f, 10.5f}, {14.5f, 14.5f},
                                   {13.5f, 13.5f}, {9.5f, 14.5f},  {10.5f, 13.5f}, {9.5f, 9.5f},  {10.5f, 10.5f}};
   for (U32 i = 0; i < 10; ++i)
   {
      EXPECT_FLOAT_EQ(frame.vertex(i).x, expectFrame[i][0]) << i;
      EXPECT_FLOAT_EQ(frame.vertex(i).y, expectFrame[i][1]) << i;
   }
}

TEST_F(DrawerTest, BitmapsMirrorTheirTextureCoordinates)
{
   GFXTexHandle texture(64, 32, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "test");
   ASSERT_TRUE(texture.isValid());
   drawer->drawBitmapStretchSR(texture, RectF(Point2F(10, 20), Point2F(30, 40)), RectF(Point2F(16, 8), Point2F(32, 16)), 3);
   drawer->drawBitmapStretchSR(nullptr, RectF(Point2F(0, 0), Point2F(1, 1)), RectF(Point2F(0, 0), Point2F(1, 1)));
   ASSERT_EQ(device->draws.size(), 1u);
   const Draw& d = device->draws[0];
   EXPECT_EQ(d.type, GFXTriangleStrip);
   EXPECT_EQ(d.genericKind, 2u);
   const Vertex tl = d.vertex(0), tr = d.vertex(1), bl = d.vertex(2), br = d.vertex(3);
   EXPECT_FLOAT_EQ(tl.x, 9.5f);
   EXPECT_FLOAT_EQ(tl.y, 19.5f);
   EXPECT_FLOAT_EQ(br.x, 39.5f);
   EXPECT_FLOAT_EQ(br.y, 59.5f);
   // Both mirrors: the top-left corner samples the source's bottom-right.
   EXPECT_FLOAT_EQ(tl.u, 48.0f / 64);
   EXPECT_FLOAT_EQ(tl.v, 24.0f / 32);
   EXPECT_FLOAT_EQ(tr.u, 16.0f / 64);
   EXPECT_FLOAT_EQ(bl.v, 8.0f / 32);
   EXPECT_FLOAT_EQ(br.u, 16.0f / 64);
   EXPECT_FLOAT_EQ(br.v, 8.0f / 32);
}

TEST_F(DrawerTest, ShapesDrawTheirVertexCountsAndPrimitives)
{
   GFXStateBlockDesc solid, wire;
   wire.fillMode = GFXFillWireframe;
   const ColorI c(1, 2, 3, 255);
   struct Case
   {
      const char* name;
      std::function<void()> draw;
      U32 vertices;
      GFXPrimitiveType type;
      std::vector<std::pair<U32, U32>> draws; // (first vertex, primitives)
   } cases[] = {
      {"wire cube", [&] { drawer->drawCube(wire, Point3F(1, 1, 1), Point3F(0, 0, 0), c); }, 30, GFXLineStrip,
       {{0, 4}, {5, 4}, {10, 4}, {15, 4}, {20, 4}, {25, 4}}},
      {"solid cube", [&] { drawer->drawCube(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), c); }, 36, GFXTriangleList, {{0, 12}}},
      {"box", [&] { drawer->drawCube(solid, Box3F(Point3F(0, 0, 0), Point3F(2, 2, 2)), c); }, 36, GFXTriangleList, {{0, 12}}},
      {"wire triangle", [&] { drawer->drawTriangle(wire, Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), c); }, 4,
       GFXLineStrip, {{0, 3}}},
      {"solid triangle", [&] { drawer->drawTriangle(solid, Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), c); }, 3,
       GFXTriangleList, {{0, 1}}},
      {"quad", [&] { drawer->drawQuadXY(solid, Point3F(0, 0, 1), Point2F(2, 4), c); }, 4, GFXTriangleFan, {{0, 2}}},
      {"grid", [&] { drawer->drawGrid(solid, Point3F(0, 0, 0), Point2F(10, 4), Point2F(1, 1), c); }, (11 + 5) * 2,
       GFXLineList, {{0, 16}}},
      {"box corners", [&] { drawer->drawBoxCorners(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), MatrixF(true), c); }, 48,
       GFXLineList, {{0, 24}}},
   };
   for (const Case& k : cases)
   {
      SCOPED_TRACE(k.name);
      device->draws.clear();
      k.draw();
      ASSERT_EQ(device->draws.size(), k.draws.size());
      for (size_t i = 0; i < k.draws.size(); ++i)
      {
         EXPECT_EQ(device->draws[i].type, k.type);
         EXPECT_EQ(device->draws[i].start, k.draws[i].first);
         EXPECT_EQ(device->draws[i].count, k.draws[i].second);
         EXPECT_EQ(device->draws[i].numVertices(), k.vertices);
      }
   }
   // A grid whose step is not positive, or with a single line, draws nothing.
   device->draws.clear();
   drawer->drawGrid(solid, Point3F(0, 0, 0), Point2F(10, 4), Point2F(0, 1), c);
   drawer->drawGrid(solid, Point3F(0, 0, 0), Point2F(0.2f, 4), Point2F(1, 1), c);
   EXPECT_TRUE(device->draws.empty());
}

TEST_F(DrawerTest, RoundShapesDrawTheirFansStripsAndTriangles)
{
   GFXStateBlockDesc desc;
   const ColorI c(1, 2, 3, 255);
   auto summary = [&] {
      std::vector<std::string> out;
      for (const Draw& d : device->draws)
         out.push_back(std::to_string(int(d.type)) + " " + std::to_string(d.start) + " " + std::to_string(d.count) + " of " +
                       std::to_string(d.numVertices()) + " kind " + std::to_string(d.genericKind));
      device->draws.clear();
      return out;
   };
   const MatrixF before = device->getWorldMatrix();
   drawer->drawCone(desc, Point3F(0, 0, 0), Point3F(0, 0, 2), 1, c);
   EXPECT_EQ(summary(), (std::vector<std::string>{"5 0 16 of 18 kind 2", "5 1 15 of 18 kind 99"}));
   drawer->drawCylinder(desc, Point3F(0, 0, 0), Point3F(1, 0, 0), 1, c);
   EXPECT_EQ(summary(), (std::vector<std::string>{"5 0 15 of 68 kind 2", "5 17 15 of 68 kind 99", "4 34 32 of 68 kind 99"}));
   drawer->drawSphere(desc, 2, Point3F(1, 1, 1), c);
   EXPECT_EQ(summary(), (std::vector<std::string>{"3 0 128 of 384 kind 0"}));
   drawer->drawSphere(desc, 2, Point3F(1, 1, 1), c, true, false);
   EXPECT_EQ(summary(), (std::vector<std::string>{"3 0 64 of 192 kind 0"}));
   drawer->drawArrow(desc, Point3F(0, 0, 0), Point3F(0, 5, 0), c);
   EXPECT_EQ(summary().size(), 5u); // the head's two fans, the shaft's two fans and its side
   // Every shape put the world matrix back.
   EXPECT_EQ(std::memcmp(device->getWorldMatrix().m, before.m, sizeof(before.m)), 0);
}
