// The two-pass blur with the game's own blur shader: what it refuses, the half-texel quad and the two
// passes in the recording back end's log, and the blurred pixels on the OpenGL back end against python.
#include "../../console/consoleCapture.h"
#include "../gameContent.h"
#include "../../gfx/D3D9/openglTestSupport.h"
#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "console/objects/sim.h"
#include "console/objects/simObject.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "lighting/shadowMap/blurOp.h"
#include "materials/shaderData.h"
#include "support/runTool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

using namespace pcD3D9Test;

namespace
{
   // Drives BlurOp in three ways: with shader data that is missing, of the wrong class or broken;
   // on the recording back end, where its calls and vertices are read back; and on the OpenGL back
   // end, where its pixels are held against a reference script. The fixture loads the game's
   // shader declarations first, then each test makes its device, calls init and hands process a
   // source and a scratch target. The recording tests empty the session's log just before process,
   // so what they read afterwards comes from the blur alone.
   GFX_ImplementTextureProfile(BlurPatternProfile, GFXTextureUsage::DiffuseMap,
                               GFXTextureUsage::NoMipmap | GFXTextureUsage::KeepSize, GFXTextureUsage::None);

   // Is given width, height and the pixels in hex on one line, and answers with two hex lines: the
   // horizontal result, then the vertical one.
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/blurReference.py";

   class BlurOpTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         // A skip in the base set-up only returns from that function, so it has to be checked
         // again here.
         if (IsSkipped())
            return;
         // The game's shader declarations, with the game's directory as the current one as when it runs.
         game = std::make_unique<GameContent>("blurGame");
         ASSERT_TRUE(game->run("scripts/shaders.cs"));
         ASSERT_NE(Sim::findObject("BlurDepthShader"), nullptr);
      }

      // Runs after a skipped or failed SetUp too, so each object may be missing and game may still
      // be empty.
      void TearDown() override
      {
         for (const char* name : {"BlurDepthShader", "NotAShader", "BrokenBlur"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         game.reset();
         PCD3D9DeviceTest::TearDown();
      }

      // Both textures are render targets, because each is drawn into in one pass and sampled in
      // the other.
      static GFXTexHandle target(U32 width, U32 height, const char* name)
      {
         return GFXTexHandle(width, height, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, name);
      }

      std::unique_ptr<GameContent> game;
   };
}

TEST_F(BlurOpTest, WithoutItsShaderTheBlurRefusesAndDrawsNothing)
{
   makeDevice(64, 64);
   // NotAShader can be found by name but has the wrong class; BrokenBlur has the right class but
   // names a vertex shader file that does not exist.
   Con::evaluate("new SimObject(NotAShader);"
                 "new ShaderData(BrokenBlur) { DXVertexShaderFile = \"shaders/common/noSuchV.hlsl\";"
                 " DXPixelShaderFile = \"shaders/common/blurDepthP.hlsl\"; pixVersion = 2.0; };");
   GFXTexHandle source = target(16, 16, "source"), scratch = target(16, 16, "scratch");
   for (const char* name : {"NoSuchShader", "NotAShader", ""})
   {
      SCOPED_TRACE(name);
      ConsoleCapture console;
      BlurOp blur;
      EXPECT_FALSE(blur.init(name, 16, 16));
      // The whole list is compared, so a second error would fail as well as a missing one.
      EXPECT_EQ(console.errors(), std::vector<std::string>{"Couldn't find blur shader data!"});
      // Drops whatever was logged so far, so that an empty log afterwards speaks for process
      // alone.
      session().takeCalls();
      blur.process(source, scratch);
      EXPECT_EQ(session().takeCalls(), std::vector<std::string>()) << "nothing reaches the device";
   }

   // A shader data whose shader fails is reported by the device layer, not as a missing one.
   ConsoleCapture console;
   BlurOp blur;
   EXPECT_FALSE(blur.init("BrokenBlur", 16, 16));
   EXPECT_FALSE(console.mentions("Couldn't find blur shader data!"));
   session().takeCalls();
   blur.process(source, scratch);
   // Weaker than the check above: other calls may reach the device here, but no draw.
   EXPECT_TRUE(callsWith(session().takeCalls(), "DrawPrimitive").empty());
}

TEST_F(BlurOpTest, TheQuadIsShiftedHalfATexelAndEachPassDrawsIntoTheOtherTexture)
{
   makeDevice(64, 64);
   BlurOp blur;
   // The two extents differ, so that swapping width and height anywhere would show.
   ASSERT_TRUE(blur.init("BlurDepthShader", 256, 128));
   GFXTexHandle source = target(256, 128, "source"), scratch = target(256, 128, "scratch");

   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   MatrixF world(true), projection(true);
   // Matrices other than identity, so that the checks at the end can tell restored ones from ones
   // reset to identity.
   world.setPosition(Point3F(1, 2, 3));
   projection.setPosition(Point3F(4, 5, 6));
   device->setWorldMatrix(world);
   device->setProjectionMatrix(projection);
   session().takeCalls();
   // The vertices are compared byte for byte below, so the session keeps the draws for this one
   // call.
   session().keepDraws(true);
   blur.process(source, scratch);
   const std::vector<std::string> calls = session().takeCalls();
   const std::vector<RecordingSession::Draw> draws = session().takeDraws();
   session().keepDraws(false);

   // One draw a pass, each a fan of the same quad moved half a texel: 1 / 256 left, 1 / 128 up.
   const F32 dx = 1.0f / 256.0f, dy = 1.0f / 128.0f;
   // Each row is x, y, z, u, v. Clip space is 2 units across, so a texel of 256 is 2 / 256 wide
   // and half of it 1 / 256. Direct3D 9 puts pixel centres on whole coordinates; without the shift
   // linear filtering would sample between texels. The first corner is (-1.00390625, -0.9921875).
   // Such sums of powers of two are exact in a float, which lets memcmp compare them.
   const F32 quad[4][5] = {{-1.0f - dx, dy - 1.0f, 0, 0, 1},
                           {-1.0f - dx, 1.0f + dy, 0, 0, 0},
                           {1.0f - dx, 1.0f + dy, 0, 1, 0},
                           {1.0f - dx, dy - 1.0f, 0, 1, 1}};
   ASSERT_EQ(draws.size(), 2u);
   for (const RecordingSession::Draw& draw : draws)
   {
      EXPECT_EQ(draw.type, D3DPT_TRIANGLEFAN);
      EXPECT_EQ(draw.startVertex, 0u);
      EXPECT_EQ(draw.primitiveCount, 2u);
      // Five floats of 4 bytes.
      EXPECT_EQ(draw.stride, 20u);
      // Has to hold before memcmp reads that many bytes.
      ASSERT_EQ(draw.vertices.size(), sizeof(quad));
      EXPECT_EQ(std::memcmp(draw.vertices.data(), quad, sizeof(quad)), 0);
   }

   // Horizontal from the source into the scratch texture, then vertical back, with depth off and the
   // source read clamped and linear.
   const std::string sourceName = recordingOf(source)->name(), scratchName = recordingOf(scratch)->name();
   auto surfaceOf = [&](const std::string& texture) {
      const size_t at = findCall(calls, texture + ".GetSurfaceLevel(0) -> ");
      return at == std::string::npos ? std::string("<none>") : calls[at].substr(calls[at].rfind(' ') + 1);
   };
   const size_t first = findCall(calls, "DrawPrimitive(");
   // If there is no first draw, first + 1 wraps to 0 and the search again finds nothing, so the
   // one assertion below covers both.
   const size_t second = findCall(calls, "DrawPrimitive(", first + 1);
   ASSERT_NE(second, std::string::npos);
   const std::vector<std::string> before(calls.begin(), calls.begin() + std::ptrdiff_t(first));
   const std::vector<std::string> between(calls.begin() + std::ptrdiff_t(first), calls.begin() + std::ptrdiff_t(second));
   // 3 is D3DTADDRESS_CLAMP and 2 is D3DTEXF_LINEAR.
   for (const char* expected : {"SetRenderState(ZENABLE, 0)", "SetRenderState(ZWRITEENABLE, 0)",
                                "SetSamplerState(0, ADDRESSU, 3)", "SetSamplerState(0, ADDRESSV, 3)",
                                "SetSamplerState(0, MINFILTER, 2)", "SetSamplerState(0, MAGFILTER, 2)",
                                "SetViewport(0, 0, 256, 128, 0, 1)"})
      EXPECT_NE(findCall(before, expected), std::string::npos) << expected;
   EXPECT_NE(findCall(before, "SetTexture(0, " + sourceName + ")"), std::string::npos);
   EXPECT_NE(findCall(before, "SetRenderTarget(0, " + surfaceOf(scratchName) + ")"), std::string::npos);
   // Between the draws the two textures change places; a texture must not be sampled while it is
   // the target.
   EXPECT_NE(findCall(between, "SetTexture(0, " + scratchName + ")"), std::string::npos);
   EXPECT_NE(findCall(between, "SetRenderTarget(0, " + surfaceOf(sourceName) + ")"), std::string::npos);

   // The constants each draw read: the width and the pass's direction.
   GFXShader* shader = static_cast<ShaderData*>(Sim::findObject("BlurDepthShader"))->getShader();
   // The handle's offset is in bytes and a register holds four floats, 16 bytes: offset 32 is
   // register 2.
   auto registerOf = [&](const char* name) {
      return static_cast<GFXD3D9ShaderConstHandle*>(shader->getShaderConstHandle(name))->mPixelHandle.offset / 16;
   };
   /// The text of a pixel-shader register as the last upload before the call index set it.
   auto uploaded = [&](U32 reg, size_t until) {
      std::string text = "<never>";
      for (size_t i = 0; i < until; ++i)
      {
         unsigned start = 0, count = 0;
         // One call can set several registers, so it counts when reg lies in start up to, but not
         // including, start + count.
         if (std::sscanf(calls[i].c_str(), "SetPixelShaderConstantF(%u, %u, ", &start, &count) != 2 || reg < start ||
             reg >= start + count)
            continue;
         // The values begin after the second ", "; the closing bracket is then cut off.
         std::string values = calls[i].substr(calls[i].find(", ", calls[i].find(", ") + 2) + 2);
         values.pop_back();
         std::stringstream split(values);
         // Reads one register's text a turn and stops once reg's own is in text: with start 4 and
         // reg 6 it reads three pieces and keeps the third. A later upload overwrites an earlier
         // one.
         for (U32 r = start; std::getline(split, text, '|') && r < reg; ++r)
         {
         }
      }
      return text;
   };
   const U32 texSize = registerOf("$texSize"), dimension = registerOf("$blurDimension");
   // Only the leading components are compared; the trailing space keeps 128 from matching a longer
   // number.
   EXPECT_EQ(uploaded(texSize, first).substr(0, 8), "256 128 ") << "both extents";
   EXPECT_EQ(uploaded(dimension, first).substr(0, 4), "1 0 ");
   EXPECT_EQ(uploaded(dimension, second).substr(0, 4), "0 1 ");

   // What the blur changed is given back: the window's target, the matrices, no texture, no constants.
   EXPECT_EQ(device->getActiveRenderTarget(), primary());
   EXPECT_EQ(device->getWorldMatrix(), world);
   EXPECT_EQ(device->getProjectionMatrix(), projection);
   device->endScene();
}

TEST_F(BlurOpTest, TheSourceComesBackBlurredAcrossThenDownAsPythonComputes)
{
   // Set only around makeDevice, so that the choice of back end does not carry over into later
   // tests.
   Con::setVariable("$pref::Video::D3D9Backend", "opengl");
   makeDevice(64, 64);
   Con::setVariable("$pref::Video::D3D9Backend", "");
   ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
   // Square, wide and tall: each pass steps one texel along its own axis.
   const Point2I sizes[] = {Point2I(16, 16), Point2I(16, 8), Point2I(8, 16)};
   for (const Point2I& size : sizes)
   {
      const U32 width = U32(size.x), height = U32(size.y);
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      BlurOp blur;
      const auto bytesOf = [&](const GBitmap& bitmap) {
         return std::vector<U8>(bitmap.getBits(), bitmap.getBits() + width * height * 4);
      };
      // Uses EXPECT because a fatal assertion cannot stand in a lambda that returns a value.
      const auto read = [&](GFXTextureObject* texture) {
         GBitmap back(width, height, false, GFXFormatR8G8B8A8);
         EXPECT_TRUE(texture->copyToBmp(&back));
         return bytesOf(back);
      };

      // Distinct opaque texels.
      GBitmap* pattern = new GBitmap(width, height, false, GFXFormatR8G8B8A8);
      for (U32 y = 0; y < height; ++y)
         for (U32 x = 0; x < width; ++x)
            pattern->setColor(x, y, ColorI(U8((x * 37 + y * 11) % 256), U8((x * x * 3 + y * 29) % 256),
                                           U8(((x ^ y) * 16) % 256), 255));
      // Copied first, since pattern is handed to the texture on the next line and not touched
      // again here.
      const GBitmap expectedSource(*pattern);
      GFXTexHandle patternTexture(pattern, &BlurPatternProfile, true, "pattern");
      GFXTexHandle source = target(width, height, "source"), scratch = target(width, height, "scratch");
      ASSERT_FALSE(patternTexture.isNull() || source.isNull() || scratch.isNull());

      // The pattern copied into the source texel for texel.
      auto surfaceOf = [](GFXTextureObject* texture) {
         // GetSurfaceLevel adds a reference, which the caller gives back with Release.
         IDirect3DSurface9* surface = nullptr;
         static_cast<GFXD3D9TextureObject*>(texture)->get2DTex()->GetSurfaceLevel(0, &surface);
         return surface;
      };
      IDirect3DSurface9* from = surfaceOf(patternTexture);
      IDirect3DSurface9* to = surfaceOf(source);
      ASSERT_TRUE(from && to);
      // Null rectangles mean the whole surface; with equal sizes and point filtering no texel is
      // mixed with another.
      EXPECT_EQ(device->getDevice()->StretchRect(from, nullptr, to, nullptr, D3DTEXF_POINT), D3D_OK);
      from->Release();
      to->Release();

      // Rules out the upload and the copy as causes of a later difference.
      EXPECT_EQ(read(source), bytesOf(expectedSource)) << "the source holds the pattern before the blur";

      ASSERT_TRUE(blur.init("BlurDepthShader", S32(width), S32(height)));
      device->setActiveRenderTarget(primary());
      ASSERT_TRUE(device->beginScene());
      blur.process(source, scratch);
      device->setActiveRenderTarget(primary());
      device->endScene();

      using OpenGLTest::hex;
      const std::vector<U8> input = bytesOf(expectedSource);
      std::ostringstream request;
      request << width << ' ' << height << ' ' << hex(input) << '\n';
      const ToolResult python = runTool({"/usr/bin/python3", Reference}, request.str());
      ASSERT_EQ(python.exitCode, 0);
      std::istringstream lines(python.output);
      std::string horizontalHex, verticalHex;
      ASSERT_TRUE(std::getline(lines, horizontalHex) && std::getline(lines, verticalHex));

      // The scratch texture can still be read after both passes, because the vertical pass only
      // samples it.
      const struct
      {
         const char* what;
         std::vector<U8> actual;
         std::string expected;
      } passes[] = {{"scratch after the horizontal pass", read(scratch), horizontalHex},
                    {"source after the vertical pass", read(source), verticalHex}};
      for (const auto& pass : passes)
      {
         SCOPED_TRACE(pass.what);
         // Two hex digits stand for each byte; the substr calls below rely on this length.
         ASSERT_EQ(pass.expected.size(), pass.actual.size() * 2);
         U32 wrong = 0;
         for (size_t i = 0; i < pass.actual.size(); ++i)
         {
            const int expected = std::stoi(pass.expected.substr(i * 2, 2), nullptr, 16);
            // One level of difference is allowed for rounding. Larger ones are all counted, but
            // only the first eight are printed. At width 16, byte 70 is texel 17, so (1, 1),
            // channel 2.
            if (std::abs(int(pass.actual[i]) - expected) > 1 && ++wrong <= 8)
               ADD_FAILURE() << "texel (" << (i / 4) % width << ", " << i / 4 / width << ") channel " << i % 4
                             << " is " << int(pass.actual[i]) << ", python says " << expected;
         }
         EXPECT_EQ(wrong, 0u);
      }
   }
}
