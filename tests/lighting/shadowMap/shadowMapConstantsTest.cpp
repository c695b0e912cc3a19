// What shadow maps hand the light shader, as the recording device uploads it: every split-map constant,
// the paraboloid atlas, the tap-rotation texture and the shadow-map slot; and the constant handles
// resolved again when the shader reloads.
#include "shadowRenderFixture.h"

#include "../../core/fsTestSupport.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/shadowMap/dualParaboloidLightShadowMap.h"
#include "lighting/shadowMap/lightingShaderConstants.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "materials/renderPassData.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

using namespace shadowTest;
using namespace pcD3D9Test;

namespace
{
   // Follows shadow-map values from the map to the registers of a small test shader. The fixture
   // compiles that shader from a temporary copy, allocates its constant buffer and lets lsc
   // resolve the handles. A test then has a map write into the buffer through lsc, draw() makes
   // the device send it, and uploaded() reads one constant's register back out of the call log.
   // The last test rewrites the temporary copy and reloads, to see the handles follow the shader.
   const std::string ShaderDir = SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shaders/";

   /// A split map whose splits and crops a test sets.
   class PresetPSSM : public PSSMLightShadowMap
   {
   public:
      using PSSMLightShadowMap::PSSMLightShadowMap;
      // Stands in for the split computation, so no scene has to be rendered. Split 1, for example,
      // gets scale (2.5, 3.5), offset (-0.5, 0.25) and far-plane scale 0.6. The test below repeats
      // these formulas for its expected values, so both have to change together.
      void preset(S32 splits, const std::vector<F32>& distances, U32 texSize)
      {
         mNumSplits = splits;
         mTexSize = texSize;
         // The distances are the bounds of the splits, one more than there are splits: four splits
         // take five.
         for (size_t i = 0; i < distances.size(); ++i)
            mSplitDist[i] = distances[i];
         for (S32 i = 0; i < splits; ++i)
         {
            mScaleProj[i].set(1.5f + F32(i), 2.5f + F32(i), 1.0f);
            mOffsetProj[i].set(-0.25f * F32(i + 1), 0.125f * F32(i + 1), 0.0f);
            mFarPlaneScalePSSM[i] = 0.5f + 0.1f * F32(i);
         }
      }
   };

   // The tap-rotation source is a plain function and cannot reach the fixture's members, so it
   // reads this pointer. It owns nothing: the fixture's tap keeps the texture alive.
   GFXTextureObject* gTapTexture = nullptr;
   GFXTextureObject* tapTexture() { return gTapTexture; }

   class ShadowMapConstantsTest : public ShadowRenderTest
   {
   protected:
      void SetUp() override
      {
         ShadowRenderTest::SetUp();
         // Without a usable base set-up there may be no device to create the shader on.
         if (IsSkipped() || HasFatalFailure())
            return;
         host = std::make_unique<HostFileSystem>();
         // The shader is compiled from copies, so that the reload test can rewrite the pixel
         // shader without touching the source tree.
         fstest::writeHostFile(temp / "lightConstantsV.hlsl", fstest::readHostFile(ShaderDir + "lightConstantsV.hlsl"));
         fstest::writeHostFile(temp / "lightConstantsP.hlsl", fstest::readHostFile(ShaderDir + "lightConstantsP.hlsl"));
         shader = device->createShader();
         ASSERT_TRUE(shader->init(Varnok::Path((temp / "lightConstantsV.hlsl").c_str()),
                                  Varnok::Path((temp / "lightConstantsP.hlsl").c_str()), 3.0f,
                                  Vector<GFXShaderMacro>()));
         buffer = shader->allocConstBuffer();
         lsc.init(shader);
         // What the texture contains does not matter; only its binding is checked.
         tap.set(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "tap rotation");
         gTapTexture = tap;
         LightShadowMap::setTapRotationSource(&tapTexture);
      }
      void TearDown() override
      {
         // The source is withdrawn before its texture goes, so that no map can ask for a texture
         // that is no longer there.
         LightShadowMap::setTapRotationSource(nullptr);
         gTapTexture = nullptr;
         tap = nullptr;
         buffer = nullptr;
         // Ends lsc's hold on the shader's handles before the shader itself is let go.
         lsc.init(nullptr);
         shader = nullptr;
         host.reset();
         ShadowRenderTest::TearDown();
      }

      /// Draws one quad with the shader and the buffer and returns the calls of the draw.
      std::vector<std::string> draw()
      {
         GFXVertexLayout layout;
         layout.initPT();
         GFXVertexBufferHandleBase vertices;
         vertices.set(device, 3, &layout, 20, GFXBufferTypeVolatile);
         void* locked = vertices->lock(0, 3);
         // Three vertices of 20 bytes, all zero, form a triangle without area. It covers no pixel,
         // but drawing it still makes the device send its pending constants and textures.
         std::memset(locked, 0, 60);
         vertices->unlock();
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         // Drops the calls of the set-up. Textures bound before draw() are still expected in the
         // result, because the device sends them with the draw.
         session().takeCalls();
         device->setShader(shader);
         device->setShaderConstBuffer(buffer);
         device->setVertexBuffer(vertices);
         device->drawPrimitive(GFXTriangleList, 0, 1);
         // Taken before the clean-up below, so that the unbinding does not show up in the result.
         std::vector<std::string> calls = session().takeCalls();
         device->setShaderConstBuffer(nullptr);
         // Stages 0 and 3 are where the tests expect the shadow map and the tap rotations;
         // clearing them keeps a binding from lasting into the next draw.
         device->setTexture(0, nullptr);
         device->setTexture(3, nullptr);
         device->endScene();
         return calls;
      }

      /// The four floats of the pixel register the named constant starts at, as last uploaded.
      std::vector<F32> uploaded(const std::vector<std::string>& calls, const char* name)
      {
         auto* handle = static_cast<GFXD3D9ShaderConstHandle*>(shader->getShaderConstHandle(name));
         EXPECT_TRUE(handle && handle->isValid()) << name;
         // A fatal assertion cannot be used in a function that returns a value, so a bad handle is
         // reported above and an empty vector goes back.
         if (!handle || !handle->isValid())
            return {};
         // The offset is in bytes, 16 to a register.
         const U32 reg = handle->mPixelHandle.offset / 16;
         std::vector<F32> values;
         for (const std::string& call : calls)
         {
            unsigned start = 0, count = 0;
            // Skips other calls and uploads whose range of registers leaves reg out.
            if (std::sscanf(call.c_str(), "SetPixelShaderConstantF(%u, %u, ", &start, &count) != 2 || reg < start ||
                reg >= start + count)
               continue;
            // Cuts off the start and count, and then the closing bracket, leaving the registers'
            // texts with '|' between them.
            std::string rest = call.substr(call.find(", ", call.find(", ") + 2) + 2);
            rest.pop_back();
            std::stringstream split(rest);
            std::string registerText;
            for (U32 r = start; std::getline(split, registerText, '|'); ++r)
               if (r == reg)
               {
                  std::istringstream floats(registerText);
                  // Starts afresh for each matching upload, so the last one wins. If none matches,
                  // values stays empty, which callers can tell from four zeros.
                  values.assign(4, 0.0f);
                  for (F32& v : values)
                     floats >> v;
               }
         }
         return values;
      }

      std::unique_ptr<HostFileSystem> host;
      fstest::TempDir temp{"shadowConstants"};
      GFXShaderRef shader;
      GFXShaderConstBufferRef buffer;
      LightingShaderConstants lsc;
      GFXTexHandle tap;
   };

   // For constants whose whole register is compared; a shorter list checks only the leading
   // components.
   std::vector<F32> four(F32 a, F32 b, F32 c, F32 d) { return {a, b, c, d}; }
}

TEST_F(ShadowMapConstantsTest, EverySplitMapConstantReachesTheShader)
{
   struct Case
   {
      S32 splits;
      std::vector<F32> distances;
      F32 fadeStartDistance;
      // fade holds the start distance and one over the length of the fade. The atlas offsets have
      // one component per split.
      std::vector<F32> fade, atlasX, atlasY, atlasScale;
   };
   // Four splits lie two by two, three lie side by side in thirds, and one fills the atlas. With
   // three splits the given start of 120 leaves 200 - 120 = 80 to fade over; with one, the middle
   // is (0.01 + 50) / 2 = 25.005.
   const Case cases[] = {
      // A fade start of 0 means the middle of the last split: (150 + 400) / 2, over the 125 left.
      {4, {0.01f, 20.0f, 60.0f, 150.0f, 400.0f}, 0.0f, {275.0f, 1.0f / 125.0f}, four(0, 0.5f, 0, 0.5f),
       four(0, 0, 0.5f, 0.5f), {0.5f, 0.5f}},
      {3, {0.01f, 30.0f, 90.0f, 200.0f}, 120.0f, {120.0f, 1.0f / 80.0f}, four(0, 1.0f / 3.0f, 2.0f / 3.0f, 0),
       four(0, 0, 0, 0), {1.0f / 3.0f, 1.0f}},
      {1, {0.01f, 50.0f}, 0.0f, {25.005f, 1.0f / 24.995f}, four(0, 0, 0, 0), four(0, 0, 0, 0), {1.0f, 1.0f}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.splits << " splits");
      LightInfo* sun = light(LightInfo::Vector);
      // Values of each case of their own: the device uploads only registers that change.
      const F32 k = F32(c.splits);
      sun->range.set(123.0f * k, 1, 1);
      ShadowMapParams* params = paramsOf(lights.back());
      params->overDarkFactor.set(2000 * k, 1000, 500, 100);
      params->splitFadeDistances.set(10 * k, 20, 30, 40);
      params->shadowSoftness = 0.15f * k;
      params->fadeStartDistance = c.fadeStartDistance;
      PresetPSSM map(sun);
      map.preset(c.splits, c.distances, 512);
      map.setShaderParameters(buffer, &lsc);
      const std::vector<std::string> calls = draw();

      // The components of unused splits stay 0, so the shader has to receive zeros there too.
      std::vector<F32> start(4, 0.0f), end(4, 0.0f), scaleX(4, 0.0f), scaleY(4, 0.0f), offsetX(4, 0.0f),
         offsetY(4, 0.0f), farScale(4, 0.0f);
      for (S32 i = 0; i < c.splits; ++i)
      {
         start[size_t(i)] = c.distances[size_t(i)];
         // Neighbouring splits share a bound: in the case of three, split 1 runs from 30 to 90 and
         // split 2 starts at 90.
         end[size_t(i)] = c.distances[size_t(i + 1)];
         scaleX[size_t(i)] = 1.5f + F32(i);
         scaleY[size_t(i)] = 2.5f + F32(i);
         offsetX[size_t(i)] = -0.25f * F32(i + 1);
         offsetY[size_t(i)] = 0.125f * F32(i + 1);
         farScale[size_t(i)] = 0.5f + 0.1f * F32(i);
      }
      // The fatal assertion leaves only this lambda, so the remaining constants are still checked
      // after one fails.
      const auto expectValues = [&](const char* name, const std::vector<F32>& want) {
         const std::vector<F32> got = uploaded(calls, name);
         ASSERT_GE(got.size(), want.size()) << name;
         // The tolerance grows with the value: about 0.00001 near 0 and 0.004 at 400.
         for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5f * (1.0f + std::fabs(want[i]))) << name << "[" << i << "]";
      };
      expectValues("$splitDistStart", start);
      expectValues("$splitDistEnd", end);
      expectValues("$scaleX", scaleX);
      expectValues("$scaleY", scaleY);
      expectValues("$offsetX", offsetX);
      expectValues("$offsetY", offsetY);
      expectValues("$atlasXOffset", c.atlasX);
      expectValues("$atlasYOffset", c.atlasY);
      expectValues("$atlasScale", c.atlasScale);
      expectValues("$farPlaneScalePSSM", farScale);
      expectValues("$fadeStartLength", c.fade);
      expectValues("$overDarkPSSM", four(2000 * k, 1000, 500, 100));
      expectValues("$splitFade", four(10 * k, 20, 30, 40));
      // The light's range and the first over-dark factor: 492 and 8000 with four splits.
      expectValues("$lightParams", four(123.0f * k, 2000.0f * k, 0, 0));
      // The softness arrives divided by the texture size: 0.6 / 512 with four splits.
      expectValues("$shadowSoftness", {0.15f * k / 512.0f});
      EXPECT_NE(findCall(calls, "SetTexture(3, " + recordingOf(tap)->name() + ")"), std::string::npos)
         << "the tap rotations at their sampler's register";
   }
}

TEST_F(ShadowMapConstantsTest, ParaboloidMapsSetTheirAtlasAndBindTheMapWithoutItsHandle)
{
   cameraAt(Point3F(30, 0, 0));
   LightInfo* point = light(LightInfo::Point);
   point->range.set(10, 10, 10);
   ShadowMapParams* params = paramsOf(lights.back());
   // Type and size are set before the map is asked for, because that call may create it.
   params->shadowType = ShadowType_DualParaboloid;
   params->texSize = 32;
   LightShadowMap* map = params->getOrCreateShadowMap();
   // Rendering gives the map its texture, and its last half drawn decides the offset checked
   // below.
   renderMap(map);

   SceneDrawData drawData;
   // The map declines the Standard stage and binds itself for DynamicLight, at the stage number
   // passed in, 0, which the last check looks for.
   EXPECT_FALSE(map->setTextureStage(drawData, RenderPassData::Standard, 0, buffer, lsc.mShadowMapSC));
   EXPECT_TRUE(map->setTextureStage(drawData, RenderPassData::DynamicLight, 0, buffer, lsc.mShadowMapSC));
   map->setShaderParameters(buffer, &lsc);
   const std::vector<std::string> calls = draw();
   const std::vector<F32> scale = uploaded(calls, "$atlasScale"), offset = uploaded(calls, "$atlasXOffset");
   ASSERT_EQ(scale.size(), 4u);
   ASSERT_EQ(offset.size(), 4u);
   // Two halves side by side: each takes half the width and the full height, and the second starts
   // at 0.5.
   EXPECT_EQ(scale[0], 0.5f);
   EXPECT_EQ(scale[1], 1.0f);
   EXPECT_EQ(offset[0], 0.5f) << "the back half was drawn last";
   EXPECT_EQ(offset[1], 0.0f);
   EXPECT_EQ(uploaded(calls, "$shadowSoftness")[0], params->shadowSoftness / 32.0f);
   EXPECT_NE(findCall(calls, "SetTexture(0, " + recordingOf(map->getTexture())->name() + ")"), std::string::npos);
}

TEST_F(ShadowMapConstantsTest, HandlesAreResolvedAgainWhenTheShaderReloads)
{
   // The state before the reload: splitFade is there and constantSpecularPower is not. The reload
   // has to turn both round.
   EXPECT_TRUE(lsc.isInitialized());
   EXPECT_TRUE(lsc.mSplitFade && lsc.mSplitFade->isValid());
   EXPECT_TRUE(lsc.mTapRotationTexSC && lsc.mTapRotationTexSC->isValid());
   EXPECT_FALSE(lsc.mConstantSpecularPowerSC && lsc.mConstantSpecularPowerSC->isValid())
      << "a constant the shader lacks has no valid handle";

   // The shader loses one constant and gains another.
   std::string pixel = fstest::readHostFile(temp / "lightConstantsP.hlsl");
   const std::string uses = "+ farPlaneScalePSSM + overDarkPSSM + splitFade;";
   ASSERT_NE(pixel.find(uses), std::string::npos);
   // The use is swapped along with the declaration, since the HLSL compiler leaves a constant that
   // is never used out of the constant table.
   pixel.replace(pixel.find(uses), uses.size(), "+ farPlaneScalePSSM + overDarkPSSM + constantSpecularPower;");
   // 17 is the length of the declaration being replaced.
   pixel.replace(pixel.find("float4 splitFade;"), 17, "float constantSpecularPower;");
   fstest::writeHostFile(temp / "lightConstantsP.hlsl", pixel);
   ASSERT_TRUE(shader->reload());

   // lsc.init was not called again, so the new handles can only come from the reload itself.
   EXPECT_TRUE(lsc.mConstantSpecularPowerSC && lsc.mConstantSpecularPowerSC->isValid());
   EXPECT_FALSE(lsc.mSplitFade && lsc.mSplitFade->isValid());

   // Another shader takes the subscription over: reloading the first leaves the handles alone.
   GFXShaderRef other = device->createShader();
   // Built from the unedited pixel shader, which still has splitFade, so a valid handle below
   // shows that lsc now follows this shader.
   ASSERT_TRUE(other->init(Varnok::Path((temp / "lightConstantsV.hlsl").c_str()),
                           Varnok::Path((ShaderDir + "lightConstantsP.hlsl").c_str()), 3.0f, Vector<GFXShaderMacro>()));
   lsc.init(other);
   EXPECT_TRUE(lsc.mSplitFade && lsc.mSplitFade->isValid());
   GFXShaderConstHandle* before = lsc.mSplitFade;
   // The first shader no longer has splitFade, so if lsc still listened to it the handle would
   // change here.
   ASSERT_TRUE(shader->reload());
   EXPECT_EQ(lsc.mSplitFade, before);
   lsc.init(nullptr);
   EXPECT_EQ(lsc.mSplitFade, nullptr);
}
