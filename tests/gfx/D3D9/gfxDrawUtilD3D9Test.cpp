// The immediate-mode drawer on the PC Direct3D 9 device over the recording back end: the Direct3D calls it
// makes, and the vertices each draw reads.
#include "../drawerShapeCases.h"
#include "../fontFixture.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mPolyhedron.h"
#include "pcD3D9Fixture.h"
#include "support/tempDir.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace pcD3D9Test;

namespace
{
   // Draws through the device's GFXDrawer and checks the vertices, primitives, textures and states
   // that reach a recording Direct3D 9 device. The fixture opens a scene, and take() turns the log
   // since the last take into a Capture, pairing each DrawPrimitive with the vertex bytes the
   // session kept for it. Tests call the drawer, take, then decode vertices from the raw bytes.
   // Because take() empties the log, work done in preparation is taken and dropped first. States
   // are read back from the device itself, so they can be checked after the calls are gone.
   struct Vertex
   {
      F32 x, y, z;
      // Blue comes first because a D3DCOLOR is a little-endian 0xAARRGGBB value in memory.
      U8 b, g, r, a;
      F32 u, v;
   };

   // One DrawPrimitive call together with a copy of the vertex bytes it read, still in the
   // drawer's own layout.
   struct Drawn
   {
      D3DPRIMITIVETYPE type;
      U32 start;      ///< as Direct3D was given it
      U32 relative;   ///< from the first vertex of the upload it reads
      U32 primitives;
      U32 stride;
      std::vector<U8> bytes;
      std::string texture; ///< bound to stage 0 at the draw

      // A draw recorded with stride 0 counts as having no vertices, which also avoids dividing by
      // zero.
      U32 numVertices() const { return stride ? U32(bytes.size() / stride) : 0; }
      // Copies the smaller of the stride and the size of Vertex. A 24-byte vertex fills the whole
      // struct; a 16-byte one has position and colour, and leaves u and v at zero. The index must
      // be below numVertices().
      Vertex vertex(U32 i) const
      {
         Vertex v{};
         std::memcpy(&v, bytes.data() + size_t(i) * stride, std::min<size_t>(stride, sizeof(v)));
         return v;
      }
   };

   /// What one or more drawer calls did.
   struct Capture
   {
      std::vector<Drawn> draws;
      // Sum of the sizes of the vertex buffer locks, which shows whether a string or shape was
      // uploaded once or more than once.
      U32 uploadedBytes = 0;
      std::vector<std::string> calls;
   };

   /// The number after "<prefix>" in a call, such as the offset of "vb3.Lock(1024, 96, ...)".
   U32 numberAfter(const std::string& call, const std::string& prefix)
   {
      // stoul stops at the first character that isn't a digit, so ".Lock(" in the example above
      // yields 1024. A call without the prefix yields 0.
      const size_t at = call.find(prefix);
      return at == std::string::npos ? 0 : U32(std::stoul(call.substr(at + prefix.size())));
   }

   // A different colour for each table index, so a wrong lookup shows in the vertex colour:
   // entry(1) is (11, 21, 31, 255).
   ColorI entry(U32 i) { return ColorI(U8(10 + i), U8(20 + i), U8(30 + i), 255); }

   class DrawerD3D9Test : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         // A skip raised in the base SetUp returns from that function alone, so this one has to
         // stop by itself before it uses a device.
         if (IsSkipped())
            return;
         ASSERT_TRUE(mTemp.made());
         // Set before a test makes its fonts, so that cached font files go to this test's own
         // directory.
         Con::setVariable("$GUI::fontCacheDirectory", mTemp.path().c_str());
         makeDevice(64, 64);
         drawer = device->getDrawer();
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         // Set once beginScene() has succeeded, so TearDown ends a scene only if one was begun.
         mInScene = true;
         session().keepDraws(true);
         // Drops the calls made by device creation and scene start, so a test's first capture
         // begins with its own work.
         take();
      }
      void TearDown() override
      {
         if (mInScene)
            device->endScene();
         // The fonts' glyph sheets are textures of the device, so the fonts are let go before the
         // base class takes the device down.
         fonts.clear();
         PCD3D9DeviceTest::TearDown();
      }

      /// Everything done since the last take.
      Capture take()
      {
         Capture out;
         out.calls = session().takeCalls();
         std::vector<RecordingSession::Draw> kept = session().takeDraws();
         size_t next = 0;
         // Starts again at "null" in each capture: a texture bound before the last take and not
         // bound again since is reported as "null". The 14 used below is the length of
         // "SetTexture(0, ".
         std::string texture = "null";
         U32 lockOffset = 0;
         for (const std::string& call : out.calls)
         {
            if (call.rfind("vb", 0) == 0 && call.find(".Lock(") != std::string::npos)
            {
               lockOffset = numberAfter(call, ".Lock(");
               // The offset just read becomes part of the prefix, so the number after it is the
               // size: "vb3.Lock(1024, 96" gives 1024, then 96.
               out.uploadedBytes += numberAfter(call, ".Lock(" + std::to_string(lockOffset) + ", ");
            }
            else if (call.rfind("SetTexture(0, ", 0) == 0)
               texture = call.substr(14, call.find(')') - 14);
            else if (call.rfind("DrawPrimitive(", 0) == 0 && next < kept.size())
            {
               RecordingSession::Draw& k = kept[next++];
               // Turns the lock's byte offset into a vertex index. With stride 24, a lock at byte
               // 960 starts at vertex 40, so a draw from vertex 52 has relative start 12. This
               // lets tests ignore where in the shared buffer an upload landed.
               const U32 base = k.stride ? lockOffset / k.stride : 0;
               out.draws.push_back({k.type, k.startVertex, k.startVertex - base, k.primitiveCount, k.stride,
                                    std::move(k.vertices), texture});
            }
         }
         return out;
      }

      // Wraps a fake platform font in a real GFont whose file path lies in the temporary
      // directory. The fixture's list holds the reference, so the returned pointer stays good
      // until TearDown clears the list.
      GFont* fake(fonttest::FakeFont* platform, const char* name)
      {
         fonts.push_back(GFont::makeFont(platform, Varnok::Path((mTemp / (std::string(name) + ".uft")).c_str()), name,
                                         16, 0));
         return fonts.back();
      }
      /// A font of 'a' to 'z' (8 x 10 images, advance 9), a space of advance 4 and a zero-width mark.
      GFont* letters()
      {
         auto* platform = new fonttest::FakeFont;
         for (char c = 'a'; c <= 'z'; ++c)
            platform->glyphs[UTF16(c)] = {8, 10, 9};
         platform->glyphs[' '] = {0, 0, 4};
         // U+0301 is a combining accent. Its image is 0 wide, so it must add no quad, yet it moves
         // the pen by 2.
         platform->glyphs[0x301] = {0, 5, 2};
         return fake(platform, "Letters");
      }

      // Asks the device for its current value instead of searching the log, because a state that
      // already had the right value need not be sent again.
      DWORD renderState(D3DRENDERSTATETYPE state)
      {
         DWORD value = 0;
         recorded()->GetRenderState(state, &value);
         return value;
      }
      // Reads sampler 0, the one the drawer's pictures and glyphs use.
      DWORD samplerState(D3DSAMPLERSTATETYPE state)
      {
         DWORD value = 0;
         recorded()->GetSamplerState(0, state, &value);
         return value;
      }
      DWORD stageState(D3DTEXTURESTAGESTATETYPE state)
      {
         DWORD value = 0;
         recorded()->GetTextureStageState(0, state, &value);
         return value;
      }

      HostFileSystem mHost;
      TempDir mTemp{"drawer"};
      bool mInScene = false;
      GFXDrawer* drawer = nullptr;
      // Keeps the fonts made by fake() alive for the length of a test.
      std::vector<Resource<GFont>> fonts;
   };
}

TEST_F(DrawerD3D9Test, TheDeviceMakesOneDrawerWithWhiteModulation)
{
   EXPECT_EQ(device->getDrawer(), drawer);
   EXPECT_EQ(drawer->getBitmapModulation(), ColorI(255, 255, 255, 255));
   drawer->setBitmapModulation(ColorI(1, 2, 3, 4));
   EXPECT_EQ(drawer->getBitmapModulation(), ColorI(1, 2, 3, 4));
   drawer->clearBitmapModulation();
   EXPECT_EQ(drawer->getBitmapModulation(), ColorI(255, 255, 255, 255));
}

// Codes 1 to 7 pick entries 0 to 6, and 0x0B, 0x0C and 0x0E pick 7, 8 and 9, stepping over tab,
// line feed and carriage return. 0x10 saves the current colour; 0x0F and 0x11 bring the saved one
// back.
TEST_F(DrawerD3D9Test, ColourCodesPickTableEntriesAndSaveAndRestore)
{
   GFont* font = letters();
   ColorI table[10];
   for (U32 i = 0; i < 10; ++i)
      table[i] = entry(i);
   const ColorI white(255, 255, 255, 255);
   struct Case
   {
      // The literals are split after a code because a hex escape takes as many hex digits as
      // follow: "\x02a" would be the single character 0x2A.
      const char16_t* text;
      // Highest usable table index. 0x0C asks for entry 8, so with a limit of 5 the colour stays
      // white.
      U32 maxIndex;
      std::vector<ColorI> colours; // of each drawn glyph
   } cases[] = {
      {u"\x02" u"a", 9, {entry(1)}},
      {u"\x0E" u"a", 9, {entry(9)}},
      {u"\x01" u"a\x07" u"b\x0B" u"c", 9, {entry(0), entry(6), entry(7)}},
      {u"\x0C" u"a", 5, {white}},
      {u"\x02\x10\x03" u"a\x0F" u"b", 9, {entry(2), entry(1)}},
      {u"\x04\x10\x05" u"a\x11" u"b", 9, {entry(4), entry(3)}},
      {u"a\x03\x0F" u"b", 9, {white, white}}, // restores the saved colour, white until something is saved
   };
   for (const Case& c : cases)
   {
      // The text is mostly control characters, so a failure is labelled by its length and index
      // limit instead.
      SCOPED_TRACE(testing::PrintToString(std::u16string(c.text).size()) + " units, highest index " +
                   std::to_string(c.maxIndex));
      drawer->clearBitmapModulation();
      // The saved colour outlives a draw. Without this, the last case would restore entry(3),
      // saved by the case before it, where it expects white.
      drawer->setSavedTextColour(white);
      drawer->drawText(font, Point2I(0, 0), reinterpret_cast<const UTF16*>(c.text), table, c.maxIndex);
      const Capture got = take();
      ASSERT_EQ(got.draws.size(), 1u);
      const Drawn& d = got.draws[0];
      // Six vertices for each visible glyph, which also proves that the colour codes themselves
      // draw nothing.
      ASSERT_EQ(d.numVertices(), 6 * c.colours.size());
      for (size_t g = 0; g < c.colours.size(); ++g)
         for (U32 k = 0; k < 6; ++k)
         {
            const Vertex v = d.vertex(U32(g * 6 + k));
            EXPECT_EQ(ColorI(v.r, v.g, v.b, v.a), c.colours[g]) << "glyph " << g << " corner " << k;
         }
   }
}

TEST_F(DrawerD3D9Test, GlyphQuadsSitOnTheBaselineAndTabsAdvanceThreeSpaces)
{
   GFont* font = letters();
   // 'a' at 0, a tab of three spaces, 'b' at 9 + 12, a zero-width mark that only advances, 'c' after it.
   const U32 end = drawer->drawText(font, Point2I(100, 50), reinterpret_cast<const UTF16*>(u"a\tb\u0301c"));
   EXPECT_EQ(end, 100u + 9 + 12 + 9 + 2 + 9);
   const Capture got = take();
   ASSERT_EQ(got.draws.size(), 1u);
   const Drawn& d = got.draws[0];
   EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
   EXPECT_EQ(d.primitives, 6u); // three glyphs, two triangles each
   EXPECT_EQ(d.stride, 24u);
   // The fake glyphs stand 1 pixel right of the pen, their top 10 above the baseline (12 below the top);
   // Direct3D 9 moves every corner up and left by half a pixel.
   const F32 xs[3] = {100 + 0 + 1 - 0.5f, 100 + 21 + 1 - 0.5f, 100 + 32 + 1 - 0.5f};
   for (U32 g = 0; g < 3; ++g)
   {
      SCOPED_TRACE(g);
      const PlatformFont::CharInfo& info = font->getCharInfo(UTF16("abc"[g]));
      const F32 left = xs[g], top = 50 + 12 - 10 - 0.5f, right = left + 8, bottom = top + 10;
      // Sheets are 256 pixels wide and high. The half-pixel shift applies to positions and not to
      // texture coordinates, which stay on whole texels.
      const F32 uL = F32(info.sheetX) / 256, uR = F32(info.sheetX + 8) / 256;
      const F32 vT = F32(info.sheetY) / 256, vB = F32(info.sheetY + 10) / 256;
      // Two triangles that share the diagonal from top left to bottom right, as a triangle list
      // repeats those two corners.
      const F32 corners[6][4] = {{left, top, uL, vT},     {left, bottom, uL, vB}, {right, bottom, uR, vB},
                                 {right, bottom, uR, vB}, {right, top, uR, vT},   {left, top, uL, vT}};
      for (U32 k = 0; k < 6; ++k)
      {
         const Vertex v = d.vertex(g * 6 + k);
         EXPECT_FLOAT_EQ(v.x, corners[k][0]) << k;
         EXPECT_FLOAT_EQ(v.y, corners[k][1]) << k;
         EXPECT_EQ(v.z, 0.0f);
         EXPECT_FLOAT_EQ(v.u, corners[k][2]) << k;
         EXPECT_FLOAT_EQ(v.v, corners[k][3]) << k;
      }
   }
}

TEST_F(DrawerD3D9Test, GlyphsLoadedForAStringReachTheirSheetInOneUploadBeforeItsDraw)
{
   // The sheet exists with 'a' in it; the other 25 letters are packed while the string is laid out. The
   // sheet's texture is filled once, after the last of them and before the draw, and then holds them all.
   GFont* font = letters();
   // Loading one glyph creates the sheet, and the take below drops that work from the log, so the
   // capture holds just the uploads caused by drawing the string.
   font->getCharInfo('a');
   ASSERT_EQ(font->getNumSheets(), 1u);
   take();
   drawer->drawText(font, Point2I(0, 0), "abcdefghijklmnopqrstuvwxyz");
   const Capture got = take();
   ASSERT_EQ(got.draws.size(), 1u);
   ASSERT_EQ(font->getNumSheets(), 1u);
   RecordingTexture* sheet = recordingOf(font->getSheet(0));
   ASSERT_NE(sheet, nullptr);
   // An unlock of mip level 0 marks a finished upload, so counting unlocks counts the times the
   // sheet was filled.
   const std::string unlock = sheet->name() + "[0].UnlockRect(";
   std::vector<size_t> uploads;
   size_t draw = std::string::npos;
   for (size_t i = 0; i < got.calls.size(); ++i)
   {
      if (got.calls[i].rfind(unlock, 0) == 0)
         uploads.push_back(i);
      if (got.calls[i].rfind("DrawPrimitive(", 0) == 0)
         draw = i;
   }
   ASSERT_EQ(uploads.size(), 1u);
   EXPECT_LT(uploads[0], draw);

   // The font's own image of the sheet serves as the reference for what the texture should hold.
   GBitmap* image = font->getSheet(0)->getBitmap();
   ASSERT_NE(image, nullptr);
   D3DLOCKED_RECT locked = {};
   ASSERT_EQ(sheet->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
   // Compared row by row because the locked pitch may be wider than the 256 bytes of a row, which
   // has one byte to a pixel.
   for (U32 y = 0; y < GFont::TextureSheetSize; ++y)
      EXPECT_EQ(std::memcmp(static_cast<const U8*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
                            image->getAddress(0, y), GFont::TextureSheetSize),
                0)
         << "row " << y;
   sheet->UnlockRect(0);
}

// 1000 glyphs split into 666 and 334. The second piece has to begin where the first stopped: glyph
// 666 has its left edge at 5 + 666 * 9 + 0.5 = 5999.5.
TEST_F(DrawerD3D9Test, LongStringsAreDrawnInPiecesOf666WithThePenContinuing)
{
   GFont* font = letters();
   std::u16string text(1000, u'a');
   const U32 end = drawer->drawTextN(font, Point2I(5, 0), reinterpret_cast<const UTF16*>(text.c_str()), 1000);
   EXPECT_EQ(end, 5u + 1000 * 9);
   const Capture got = take();
   ASSERT_EQ(got.draws.size(), 2u);
   EXPECT_EQ(got.draws[0].primitives, 666u * 2);
   EXPECT_EQ(got.draws[1].primitives, 334u * 2);
   // Both pieces together upload each glyph once: 1000 glyphs, 6 vertices of 24 bytes, 144000
   // bytes.
   EXPECT_EQ(got.uploadedBytes, 1000u * 6 * 24);
   EXPECT_FLOAT_EQ(got.draws[0].vertex(0).x, 5 + 1 - 0.5f);
   EXPECT_FLOAT_EQ(got.draws[0].vertex(665 * 6).x, 5 + 665 * 9 + 1 - 0.5f);
   EXPECT_FLOAT_EQ(got.draws[1].vertex(0).x, 5 + 666 * 9 + 1 - 0.5f);
   EXPECT_FLOAT_EQ(got.draws[1].vertex(333 * 6).x, 5 + 999 * 9 + 1 - 0.5f);
   // The UTF-8 forms draw the same; no bytes draw nothing.
   EXPECT_EQ(drawer->drawText(font, Point2I(5, 0), std::string(1000, 'a').c_str()), end);
   EXPECT_EQ(take().draws.size(), 2u);
   // A count of zero returns the starting x unchanged, although the string itself isn't empty.
   EXPECT_EQ(drawer->drawTextN(font, Point2I(7, 0), "abc", 0), 7u);
   EXPECT_TRUE(take().draws.empty());
}

TEST_F(DrawerD3D9Test, OneDrawPerSheetInTheBatchersStateBlock)
{
   // 100-pixel-wide glyphs, two to a row of a 256-pixel sheet: fifteen 16-pixel rows hold 30, so the
   // glyphs after them go to a second sheet.
   auto* platform = new fonttest::FakeFont;
   for (U32 c = 0x100; c < 0x100 + 40; ++c)
      platform->glyphs[UTF16(c)] = {100, 16, 3};
   GFont* font = fake(platform, "Sheets");
   std::u16string text;
   for (U32 c = 0x100; c < 0x100 + 40; ++c)
      text += char16_t(c);
   // Measuring loads the glyphs in ascending order before anything is drawn, which fixes where
   // they go: the first 30 on sheet 0, the remaining 10 on sheet 1.
   font->measureText(reinterpret_cast<const UTF16*>(text.c_str()), 40);
   ASSERT_EQ(font->getNumSheets(), 2u);
   const std::string sheet0 = recordingOf(font->getSheet(0))->name(), sheet1 = recordingOf(font->getSheet(1))->name();

   // A texture on stage 1 that the batcher must clear, then the glyphs interleaved across the sheets.
   GFXTexHandle other(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "other");
   device->setTexture(1, other);
   // Glyphs 35 and 36 are on sheet 1, 1 and 2 on sheet 0. With an advance of 3 the pens stand at
   // 0, 3, 6 and 9, so sheet 0's quads belong at 3 and 9 and sheet 1's at 0 and 6.
   const std::u16string mixed = {char16_t(0x100 + 35), char16_t(0x100 + 1), char16_t(0x100 + 36), char16_t(0x100 + 2)};
   take();
   drawer->drawText(font, Point2I(0, 0), reinterpret_cast<const UTF16*>(mixed.c_str()));
   const Capture got = take();
   ASSERT_EQ(got.draws.size(), 2u);
   EXPECT_EQ(got.uploadedBytes, 4u * 6 * 24) << "one upload for the whole string";
   // Sheet 0's glyphs come first whatever their order in the text; their pen positions are kept.
   EXPECT_EQ(got.draws[0].texture, sheet0);
   EXPECT_EQ(got.draws[0].relative, 0u);
   EXPECT_EQ(got.draws[0].primitives, 4u);
   EXPECT_FLOAT_EQ(got.draws[0].vertex(0).x, 3 + 1 - 0.5f);
   EXPECT_FLOAT_EQ(got.draws[0].vertex(6).x, 9 + 1 - 0.5f);
   EXPECT_EQ(got.draws[1].texture, sheet1);
   // Sheet 1's vertices follow the two glyphs of sheet 0 in the same upload, 2 * 6 = 12 vertices
   // in.
   EXPECT_EQ(got.draws[1].relative, 12u);
   EXPECT_EQ(got.draws[1].primitives, 4u);
   EXPECT_FLOAT_EQ(got.draws[1].vertex(0).x, 0 + 1 - 0.5f);
   EXPECT_FLOAT_EQ(got.draws[1].vertex(6).x, 6 + 1 - 0.5f);
   EXPECT_EQ(recorded()->getTexture(1), nullptr);
   // With neither shader set, the fixed-function stage states checked below decide the colour.
   EXPECT_EQ(recorded()->getVertexShader(), nullptr);
   EXPECT_EQ(recorded()->getPixelShader(), nullptr);

   // The batcher's block: alpha blending, no culling, no depth, sampler 0 clamped and point-filtered, the
   // colour added to the texture's and the alpha the product of the texture's and the vertex's.
   EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), DWORD(1));
   EXPECT_EQ(renderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
   EXPECT_EQ(renderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
   EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
   EXPECT_EQ(renderState(D3DRS_ZENABLE), DWORD(0));
   EXPECT_EQ(renderState(D3DRS_ZWRITEENABLE), DWORD(0));
   EXPECT_EQ(samplerState(D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_CLAMP));
   EXPECT_EQ(samplerState(D3DSAMP_ADDRESSV), DWORD(D3DTADDRESS_CLAMP));
   EXPECT_EQ(samplerState(D3DSAMP_MAGFILTER), DWORD(D3DTEXF_POINT));
   EXPECT_EQ(samplerState(D3DSAMP_MINFILTER), DWORD(D3DTEXF_POINT));
   EXPECT_EQ(stageState(D3DTSS_COLOROP), DWORD(D3DTOP_ADD));
   EXPECT_EQ(stageState(D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));
   EXPECT_EQ(stageState(D3DTSS_ALPHAARG1), DWORD(D3DTA_TEXTURE));
   EXPECT_EQ(stageState(D3DTSS_ALPHAARG2), DWORD(D3DTA_DIFFUSE));
}

// Pixel centres lie on whole coordinates in Direct3D 9, so a 5 x 5 rectangle at (10, 10) has to
// span 9.5 to 14.5 to cover pixels 10 to 14. The frame is the same outline with an inner edge one
// pixel further in, 10.5 to 13.5.
TEST_F(DrawerD3D9Test, RectanglesCoverBothCornersWithTheHalfPixelOffset)
{
   drawer->drawRectFill(RectI(Point2I(10, 10), Point2I(5, 5)), ColorI(9, 8, 7, 6));
   drawer->drawRect(RectI(Point2I(10, 10), Point2I(5, 5)), ColorI(9, 8, 7, 6));
   const Capture got = take();
   ASSERT_EQ(got.draws.size(), 2u);
   const Drawn& fill = got.draws[0];
   EXPECT_EQ(fill.type, D3DPT_TRIANGLESTRIP);
   EXPECT_EQ(fill.primitives, 2u);
   // 16 bytes: a position and a colour, with no texture coordinates.
   EXPECT_EQ(fill.stride, 16u);
   const F32 expectFill[4][2] = {{9.5f, 9.5f}, {14.5f, 9.5f}, {9.5f, 14.5f}, {14.5f, 14.5f}};
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_FLOAT_EQ(fill.vertex(i).x, expectFill[i][0]) << i;
      EXPECT_FLOAT_EQ(fill.vertex(i).y, expectFill[i][1]) << i;
      EXPECT_EQ(ColorI(fill.vertex(i).r, fill.vertex(i).g, fill.vertex(i).b, fill.vertex(i).a), ColorI(9, 8, 7, 6));
   }
   const Drawn& frame = got.draws[1];
   EXPECT_EQ(frame.type, D3DPT_TRIANGLESTRIP);
   // A strip of 10 vertices makes 8 triangles, two for each side. The last pair repeats the first
   // to close the ring.
   EXPECT_EQ(frame.primitives, 8u);
   ASSERT_EQ(frame.numVertices(), 10u);
   // Inner then outer corner, clockwise round the frame.
   const F32 expectFrame[10][2] = {{10.5f, 10.5f}, {9.5f, 9.5f},   {13.5f, 10.5f}, {14.5f, 9.5f}, {13.5f, 13.5f},
                                   {14.5f, 14.5f}, {10.5f, 13.5f}, {9.5f, 14.5f},  {10.5f, 10.5f}, {9.5f, 9.5f}};
   for (U32 i = 0; i < 10; ++i)
   {
      EXPECT_FLOAT_EQ(frame.vertex(i).x, expectFrame[i][0]) << i;
      EXPECT_FLOAT_EQ(frame.vertex(i).y, expectFrame[i][1]) << i;
   }
}

TEST_F(DrawerD3D9Test, ScreenShapesAndPicturesIgnoreTheDepthThatLinesInTheWorldKeep)
{
   // A 3D view leaves its depth behind before its HUD children draw: what lies on the screen must neither
   // be hidden by that depth nor write its own.
   GFXTexHandle texture(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "picture");
   ASSERT_TRUE(texture.isValid());
   const struct
   {
      const char* name;
      std::function<void()> draw;
      // Expected value of both the depth test and the depth write state after the draw.
      DWORD depth;
   } cases[] = {
      {"filled rectangle", [&] { drawer->drawRectFill(RectI(Point2I(1, 1), Point2I(4, 4)), ColorI(1, 2, 3, 255)); }, 0},
      {"frame", [&] { drawer->drawRect(RectI(Point2I(1, 1), Point2I(4, 4)), ColorI(1, 2, 3, 255)); }, 0},
      {"rotated square", [&] { drawer->drawRotatedSquare(Point2F(5, 5), 2, 30); }, 0},
      {"picture", [&] { drawer->drawBitmap(texture, Point2I(0, 0)); }, 0},
      {"line in the world", [&] { drawer->drawLine(Point3F(0, 0, 0), Point3F(1, 2, 3), ColorI(1, 2, 3, 255)); }, 1},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Clears the log of the texture's creation and of earlier cases, so the draw count below
      // belongs to this case.
      take();
      c.draw();
      ASSERT_EQ(take().draws.size(), 1u);
      // The line comes last, after four shapes that left depth off, so it has to turn both states
      // on again.
      EXPECT_EQ(renderState(D3DRS_ZENABLE), c.depth);
      EXPECT_EQ(renderState(D3DRS_ZWRITEENABLE), c.depth);
   }
}

TEST_F(DrawerD3D9Test, BitmapsMirrorTheirTextureCoordinatesAndPickTheirSampler)
{
   GFXTexHandle texture(64, 32, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "bitmap");
   ASSERT_TRUE(texture.isValid());
   const std::string name = recordingOf(texture)->name();
   take();
   drawer->setBitmapModulation(ColorI(40, 50, 60, 70));
   // The target spans 10 to 40 by 20 to 60, less half a pixel. The source spans 16 to 48 by 8 to
   // 24 in a 64 x 32 texture, so the top left corner, unmirrored at (16/64, 8/32), samples (48/64,
   // 24/32) when mirrored both ways.
   drawer->drawBitmapStretchSR(texture, RectF(Point2F(10, 20), Point2F(30, 40)), RectF(Point2F(16, 8), Point2F(32, 16)),
                               3, GFXTextureFilterLinear, false);
   drawer->drawBitmapStretchSR(nullptr, RectF(Point2F(0, 0), Point2F(1, 1)), RectF(Point2F(0, 0), Point2F(1, 1)));
   const Capture got = take();
   ASSERT_EQ(got.draws.size(), 1u) << "a null texture draws nothing";
   const Drawn& d = got.draws[0];
   EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
   EXPECT_EQ(d.primitives, 2u);
   EXPECT_EQ(d.texture, name);
   // Both mirrors: each corner samples the source's opposite corner.
   const F32 expected[4][4] = {{9.5f, 19.5f, 48.0f / 64, 24.0f / 32},
                               {39.5f, 19.5f, 16.0f / 64, 24.0f / 32},
                               {9.5f, 59.5f, 48.0f / 64, 8.0f / 32},
                               {39.5f, 59.5f, 16.0f / 64, 8.0f / 32}};
   for (U32 i = 0; i < 4; ++i)
   {
      const Vertex v = d.vertex(i);
      EXPECT_FLOAT_EQ(v.x, expected[i][0]) << i;
      EXPECT_FLOAT_EQ(v.y, expected[i][1]) << i;
      EXPECT_FLOAT_EQ(v.u, expected[i][2]) << i;
      EXPECT_FLOAT_EQ(v.v, expected[i][3]) << i;
      // The modulation colour set above arrives as the vertex colour at each corner.
      EXPECT_EQ(ColorI(v.r, v.g, v.b, v.a), ColorI(40, 50, 60, 70)) << i;
   }
   EXPECT_EQ(samplerState(D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_CLAMP));
   EXPECT_EQ(samplerState(D3DSAMP_MAGFILTER), DWORD(D3DTEXF_LINEAR));

   // Point and linear filtering each work with wrap and clamp. The anisotropic filter is expected
   // to end up with the clamped point sampler even when wrap is asked for.
   const struct
   {
      GFXTextureFilterType filter;
      bool wrap;
      DWORD address, magFilter;
   } samplers[] = {
      {GFXTextureFilterPoint, true, D3DTADDRESS_WRAP, D3DTEXF_POINT},
      {GFXTextureFilterPoint, false, D3DTADDRESS_CLAMP, D3DTEXF_POINT},
      {GFXTextureFilterLinear, true, D3DTADDRESS_WRAP, D3DTEXF_LINEAR},
      {GFXTextureFilterLinear, false, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR},
      {GFXTextureFilterAnisotropic, true, D3DTADDRESS_CLAMP, D3DTEXF_POINT},
   };
   for (const auto& s : samplers)
   {
      SCOPED_TRACE(std::to_string(int(s.filter)) + (s.wrap ? " wrap" : " clamp"));
      drawer->drawBitmap(texture, Point2I(0, 0), 0, s.filter, s.wrap);
      ASSERT_EQ(take().draws.size(), 1u);
      EXPECT_EQ(samplerState(D3DSAMP_ADDRESSU), s.address);
      EXPECT_EQ(samplerState(D3DSAMP_ADDRESSV), s.address);
      EXPECT_EQ(samplerState(D3DSAMP_MAGFILTER), s.magFilter);
   }
}

// Runs each shape of the shared case table through this device. The table gives the vertex count,
// the vertex size and the list of draws in engine terms, and the test compares them with what
// reached Direct3D.
TEST_F(DrawerD3D9Test, ShapesUploadAndDrawTheirTable)
{
   for (const drawertest::ShapeCase& k : drawertest::shapeCases())
   {
      SCOPED_TRACE(k.name);
      const MatrixF before = device->getWorldMatrix();
      k.draw(*drawer);
      const Capture got = take();
      // The total over the whole shape: its draws share the uploaded vertices, so their number
      // doesn't enter into it.
      EXPECT_EQ(got.uploadedBytes, k.vertices * k.vertexSize);
      ASSERT_EQ(got.draws.size(), k.draws.size());
      for (size_t i = 0; i < k.draws.size(); ++i)
      {
         SCOPED_TRACE(i);
         // The table names engine primitive types, which the device's own translation array turns
         // into Direct3D's.
         EXPECT_EQ(got.draws[i].type, GFXD3D9PrimType[k.draws[i].type]);
         // Compared from the start of the upload, since the absolute start depends on what earlier
         // shapes put in the buffer.
         EXPECT_EQ(got.draws[i].relative, k.draws[i].start);
         EXPECT_EQ(got.draws[i].primitives, k.draws[i].primitives);
         EXPECT_EQ(got.draws[i].stride, k.vertexSize);
         for (U32 v = 0; v < got.draws[i].numVertices(); ++v)
            EXPECT_EQ(ColorI(got.draws[i].vertex(v).r, got.draws[i].vertex(v).g, got.draws[i].vertex(v).b,
                             got.draws[i].vertex(v).a),
                      ColorI(1, 2, 3, 255));
      }
      // Shapes drawn in a frame of their own put the world matrix back.
      EXPECT_EQ(std::memcmp(device->getWorldMatrix().m, before.m, sizeof(before.m)), 0);
   }
}

// Draws one half at a time and checks on which side of z = 0 the vertices lie. The small tolerance
// lets points on the equator belong to either half.
TEST_F(DrawerD3D9Test, SphereHalvesKeepOnlyTheirOwnTriangles)
{
   GFXStateBlockDesc desc;
   const struct
   {
      bool top, bottom;
   } cases[] = {{true, false}, {false, true}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.top ? "top" : "bottom"));
      drawer->drawSphere(desc, 3, Point3F(0, 0, 0), ColorI(1, 2, 3, 255), c.top, c.bottom);
      const Capture got = take();
      ASSERT_EQ(got.draws.size(), 1u);
      // The mesh's own points are drawn; the radius and centre are in the world matrix.
      for (U32 v = 0; v < got.draws[0].numVertices(); ++v)
      {
         const F32 z = got.draws[0].vertex(v).z;
         EXPECT_TRUE(c.top ? z >= -0.01f : z <= 0.01f) << v << " at z " << z;
      }
   }
}

// A cube of size (2, 4, 6) at (10, 20, 30) reaches from 9 to 11 in x and from 27 to 33 in z. The
// transform adds 100 to x, so it shows as 109 to 111 in the wire form, while the solid form stays
// at 9 to 11.
TEST_F(DrawerD3D9Test, CubeTransformsMoveTheWireFormButNotTheSolidOne)
{
   MatrixF xfm(true);
   xfm.setPosition(Point3F(100, 0, 0));
   GFXStateBlockDesc solid, wire;
   wire.fillMode = GFXFillWireframe;
   const struct
   {
      const GFXStateBlockDesc* desc;
      F32 minX, maxX;
   } cases[] = {{&wire, 100 + 10 - 1, 100 + 10 + 1}, {&solid, 10 - 1, 10 + 1}};
   for (const auto& c : cases)
   {
      drawer->drawCube(*c.desc, Point3F(2, 4, 6), Point3F(10, 20, 30), ColorI(1, 2, 3, 255), &xfm);
      const Capture got = take();
      ASSERT_FALSE(got.draws.empty());
      // The limits start beyond any expected coordinate, so the first vertex replaces them. They
      // gather over all draws because the wire form may need several.
      F32 lo = 1e9f, hi = -1e9f, zlo = 1e9f, zhi = -1e9f;
      for (const Drawn& d : got.draws)
         for (U32 v = 0; v < d.numVertices(); ++v)
         {
            lo = std::min(lo, d.vertex(v).x);
            hi = std::max(hi, d.vertex(v).x);
            zlo = std::min(zlo, d.vertex(v).z);
            zhi = std::max(zhi, d.vertex(v).z);
         }
      EXPECT_FLOAT_EQ(lo, c.minX);
      EXPECT_FLOAT_EQ(hi, c.maxX);
      EXPECT_FLOAT_EQ(zlo, 27.0f);
      EXPECT_FLOAT_EQ(zhi, 33.0f);
   }
}

// A square of size 4 about (10, 20) reaches 2 to each side, and its corners get no half-pixel
// shift. Turning by 90 degrees takes an offset (x, y) to (-y, x): the first corner, at (-2, -2),
// moves to (2, -2), which is (12, 18).
TEST_F(DrawerD3D9Test, RotatedSquaresAndLinesAreStripsOfFourCorners)
{
   // Rotated squares take no colour argument, so they are expected in the modulation colour. Lines
   // carry their own.
   drawer->setBitmapModulation(ColorI(7, 8, 9, 10));
   const struct
   {
      const char* name;
      std::function<void()> draw;
      // In strip order. A line whose ends coincide is treated as running along x: at (3, 3) it
      // still covers 2.9 to 3.1 by 2.5 to 3.5.
      F32 corners[4][3];
      ColorI colour;
   } cases[] = {
      {"square at 0 degrees", [&] { drawer->drawRotatedSquare(Point2F(10, 20), 4, 0); },
       {{8, 18, 0}, {8, 22, 0}, {12, 18, 0}, {12, 22, 0}}, ColorI(7, 8, 9, 10)},
      {"square at 90 degrees", [&] { drawer->drawRotatedSquare(Point2F(10, 20), 4, 90); },
       {{12, 18, 0}, {8, 18, 0}, {12, 22, 0}, {8, 22, 0}}, ColorI(7, 8, 9, 10)},
      // Half a pixel to each side, a tenth of a pixel past each end, no fill-convention offset.
      {"line along x", [&] { drawer->drawLine(0, 5, 1, 10, 5, 2, ColorI(1, 2, 3, 4)); },
       {{-0.1f, 5.5f, 1}, {10.1f, 5.5f, 2}, {-0.1f, 4.5f, 1}, {10.1f, 4.5f, 2}}, ColorI(1, 2, 3, 4)},
      {"line of one point", [&] { drawer->drawLine(Point2I(3, 3), Point2I(3, 3), ColorI(1, 2, 3, 4)); },
       {{2.9f, 3.5f, 0}, {3.1f, 3.5f, 0}, {2.9f, 2.5f, 0}, {3.1f, 2.5f, 0}}, ColorI(1, 2, 3, 4)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      c.draw();
      const Capture got = take();
      ASSERT_EQ(got.draws.size(), 1u);
      EXPECT_EQ(got.draws[0].type, D3DPT_TRIANGLESTRIP);
      EXPECT_EQ(got.draws[0].primitives, 2u);
      for (U32 i = 0; i < 4; ++i)
      {
         const Vertex v = got.draws[0].vertex(i);
         // Compared with a tolerance, as the rotation and the tenth of a pixel at the ends aren't
         // exact in floating point.
         EXPECT_NEAR(v.x, c.corners[i][0], 1e-4) << i;
         EXPECT_NEAR(v.y, c.corners[i][1], 1e-4) << i;
         EXPECT_NEAR(v.z, c.corners[i][2], 1e-4) << i;
         EXPECT_EQ(ColorI(v.r, v.g, v.b, v.a), c.colour) << i;
      }
   }
}

TEST_F(DrawerD3D9Test, PolyhedraAreDrawnAsTheCubeFromTheirFirstEightPoints)
{
   GFXStateBlockDesc solid, wire;
   wire.fillMode = GFXFillWireframe;
   // Scaled by 2 and moved by (1000, 0, 0): the wire form takes both, the solid form only the scale.
   MatrixF xfm(true);
   xfm.scale(2.0f);
   xfm.setPosition(Point3F(1000, 0, 0));
   // Twelve points, although just the first eight may be used. Point i has coordinates that grow
   // with i, so a drawn vertex tells which point it is.
   const Polyhedron poly = drawertest::numberedPoints(12);
   // Each drawn vertex names the point it came from. The cube's faces in drawing order, by the polyhedron
   // point that stands at each cube corner of a built box (the ring min, +y, +x+y, +x, then the top ring).
   const U32 faces[6][4] = {{0, 1, 2, 3}, {0, 4, 5, 1}, {0, 3, 7, 4}, {6, 7, 3, 2}, {6, 2, 1, 5}, {6, 5, 4, 7}};
   // Undoes the transform on x: takes off the shift, then halves. Solid vertices are read with
   // shift 0, wire ones with 1000.
   auto pointOf = [](const Vertex& v, F32 shift) { return (v.x - shift) / 2; };

   drawer->drawPolyhedron(solid, poly, ColorI(1, 2, 3, 255), &xfm);
   Capture got = take();
   ASSERT_EQ(got.draws.size(), 1u);
   ASSERT_EQ(got.draws[0].numVertices(), 36u);
   for (U32 f = 0; f < 6; ++f)
   {
      // Splits a quad along its 0 to 2 diagonal. Face {0, 4, 5, 1} is therefore drawn as 0, 4, 5
      // and then 0, 5, 1.
      const U32 order[6] = {0, 1, 2, 0, 2, 3};
      for (U32 k = 0; k < 6; ++k)
      {
         const Vertex v = got.draws[0].vertex(f * 6 + k);
         const U32 corner = faces[f][order[k]];
         EXPECT_FLOAT_EQ(pointOf(v, 0), F32(corner)) << "face " << f << " vertex " << k;
         EXPECT_FLOAT_EQ(v.y, F32(20 * corner));
         EXPECT_FLOAT_EQ(v.z, F32(200 * corner));
      }
   }

   drawer->drawPolyhedron(wire, poly, ColorI(1, 2, 3, 255), &xfm);
   got = take();
   ASSERT_EQ(got.draws.size(), 6u);
   for (U32 f = 0; f < 6; ++f)
   {
      // Each wire face is a draw of its own with five points. The fifth repeats the first to close
      // the outline, hence k % 4 below.
      ASSERT_EQ(got.draws[f].numVertices(), 5u);
      for (U32 k = 0; k < 5; ++k)
         EXPECT_FLOAT_EQ(pointOf(got.draws[f].vertex(k), 1000), F32(faces[f][k % 4])) << "face " << f << " vertex " << k;
   }
}

// Checks the corner order against a box made by buildFromBox instead of numbered points: if a face
// joined the wrong corners, they wouldn't lie in one plane.
TEST_F(DrawerD3D9Test, ABuiltBoxIsDrawnWithEachFaceOnOneOfItsPlanes)
{
   GFXStateBlockDesc solid, wire;
   wire.fillMode = GFXFillWireframe;
   MatrixF place(Point3F(0.3f, -0.7f, 1.1f), Point3F(4, 5, 6));
   Polyhedron box;
   box.buildFromBox(place, Box3F(Point3F(-1, -2, -0.5f), Point3F(3, 1, 2)));

   // The plane of the box that holds all of a face's drawn corners; -1 when none does (a crossed face).
   auto planeOf = [&](const std::vector<Vertex>& corners) {
      for (U32 p = 0; p < 6; ++p)
      {
         bool all = true;
         for (const Vertex& v : corners)
            all = all && std::fabs(box.planes[p].distToPlane(Point3F(v.x, v.y, v.z))) < 1e-4f;
         if (all)
            return S32(p);
      }
      return S32(-1);
   };

   // No transform is passed, so the vertices stay in the space of the box's planes and can be
   // measured against them directly.
   drawer->drawPolyhedron(solid, box, ColorI(1, 2, 3, 255));
   Capture got = take();
   ASSERT_EQ(got.draws.size(), 1u);
   ASSERT_EQ(got.draws[0].numVertices(), 36u);
   U32 seen = 0;
   for (U32 f = 0; f < 6; ++f)
   {
      std::vector<Vertex> corners;
      for (U32 k = 0; k < 6; ++k)
         corners.push_back(got.draws[0].vertex(f * 6 + k));
      const S32 p = planeOf(corners);
      ASSERT_GE(p, 0) << "solid face " << f << " is not flat on the box";
      // One bit for each plane. Six faces that set all six bits (63) must each have taken a
      // different plane, so none is drawn twice or left out.
      seen |= 1u << p;
   }
   EXPECT_EQ(seen, 63u);

   drawer->drawPolyhedron(wire, box, ColorI(1, 2, 3, 255));
   got = take();
   ASSERT_EQ(got.draws.size(), 6u);
   seen = 0;
   for (U32 f = 0; f < 6; ++f)
   {
      std::vector<Vertex> corners;
      // Includes the closing point, which has to lie in the same plane as the other four.
      for (U32 k = 0; k < 5; ++k)
         corners.push_back(got.draws[f].vertex(k));
      const S32 p = planeOf(corners);
      ASSERT_GE(p, 0) << "wire face " << f << " is not flat on the box";
      seen |= 1u << p;
   }
   EXPECT_EQ(seen, 63u);
}
