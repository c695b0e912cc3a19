// The light bin's frame as a call log of the recording back end: the light buffer bound and cleared, the
// sun as a fan of two triangles over the view, spheres unindexed and cones indexed, shadowed lights inside
// their map's occlusion query, the darkening pass of lights already in the lightmaps, and the device's
// viewport and matrices as they were.
#include "lightConstantsFixture.h"

#include "environment/scatterSky.h"
#include "environment/sun.h"
#include "lighting/lightInfo.h"
#include "lighting/lightMapParams.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/baseMatInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lightBinTest;
using pcD3D9Test::session;

namespace
{
   /// The calls that show what the bin drew: events, clears, draws, occlusion queries, the stencil mask and
   /// the colour blend.
   std::vector<std::string> drawing(const std::vector<std::string>& calls)
   {
      std::vector<std::string> out;
      for (const std::string& call : calls)
      {
         const bool kept =
            call.rfind("D3DPERF_", 0) == 0 || call.rfind("Clear(", 0) == 0 || call.rfind("DrawPrimitive(", 0) == 0 ||
            call.rfind("DrawIndexedPrimitive(", 0) == 0 || call.find(".Issue(") != std::string::npos ||
            call.rfind("SetRenderState(STENCILMASK", 0) == 0 || call.rfind("SetRenderState(SRCBLEND,", 0) == 0 ||
            call.rfind("SetRenderState(DESTBLEND,", 0) == 0;
         if (kept)
            out.push_back(call.substr(0, call.find(" ->")));
      }
      return out;
   }

   /// A frame's start: the buffer bound and cleared, then the sun (additive, on every drawn pixel: it is not
   /// in the lightmaps) as a fan of two triangles.
   std::vector<std::string> clearedWithSun()
   {
      return {
         "D3DPERF_BeginEvent(0xffff0000, AdvancedLightBinManager_Render)",
         "Clear(0, TARGET, 0x00000000, 1, 0)",
         "D3DPERF_BeginEvent(0xffff0000, AdvancedLightBinManager_Render_Sunlight)",
         "SetRenderState(SRCBLEND, 2)",
         "SetRenderState(DESTBLEND, 2)",
         "SetRenderState(STENCILMASK, 3)",
         "DrawPrimitive(TRIANGLEFAN, 0, 2)",
         "D3DPERF_EndEvent()",
      };
   }

   class LightBinRenderTest : public LightConstantsTest
   {
   protected:
      /// The bin's render of one frame in the state, with the calls it made.
      std::vector<std::string> renderFrame(const SceneState* state)
      {
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         session().takeCalls();
         bin->render(const_cast<SceneState*>(state));
         std::vector<std::string> calls = session().takeCalls();
         device->endScene();
         return calls;
      }

      LightInfo* sun()
      {
         LightInfo* made = light(LightInfo::Vector);
         made->castShadows = false;
         made->setDirection(Point3F(0, 0, -1));
         meshes.setSpecialLight(0, made);
         return made;
      }
   };
}

TEST_F(LightBinRenderTest, TheSunIsAFanOfTwoAndEachLightItsVolume)
{
   makeBin();
   sun();
   LightInfo* point = placedLight(LightInfo::Point, Point3F(0, 5, 0), 4);
   LightInfo* spot = placedLight(LightInfo::Spot, Point3F(0, 5, 3), 6);
   LightInfo* dim = placedLight(LightInfo::Point, Point3F(1, 5, 0), 4);
   dim->brightness = 0.001f;
   LightInfo* faint = placedLight(LightInfo::Point, Point3F(2, 5, 0), 4);
   faint->brightness = 0.0011f;
   for (LightInfo* queued : {point, spot, dim, faint})
      bin->addLight(queued);

   const RectI viewport = GFX->getViewport();
   const MatrixF world = GFX->getWorldMatrix(), view = GFX->getViewMatrix(), projection = GFX->getProjectionMatrix();
   const std::vector<std::string> calls = drawing(renderFrame(diffuse.get()));
   std::vector<std::string> expected = clearedWithSun();
   expected.insert(expected.end(),
                   {
                      // Queued as faint, dim, point, spot; the dim one is not above 0.001 and is not drawn.
                      "D3DPERF_BeginEvent(0xffff0000, AdvancedLightBinManager_Render_Light)",
                      "DrawPrimitive(TRIANGLELIST, 0, 8)",
                      "D3DPERF_EndEvent()",
                      "D3DPERF_BeginEvent(0xffff0000, AdvancedLightBinManager_Render_Light)",
                      "DrawPrimitive(TRIANGLELIST, 0, 8)",
                      "D3DPERF_EndEvent()",
                      "D3DPERF_BeginEvent(0xffff0000, AdvancedLightBinManager_Render_Light)",
                      "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 17, 0, 30)",
                      "D3DPERF_EndEvent()",
                      "D3DPERF_EndEvent()",
                   });
   EXPECT_EQ(calls, expected);

   EXPECT_EQ(GFX->getViewport(), viewport);
   EXPECT_EQ(GFX->getWorldMatrix(), world);
   EXPECT_EQ(GFX->getViewMatrix(), view);
   EXPECT_EQ(GFX->getProjectionMatrix(), projection);
}

TEST_F(LightBinRenderTest, AShadowedLightIsDrawnInsideItsMapsOcclusionQuery)
{
   makeBin();
   LightInfo* spot = placedLight(LightInfo::Spot, Point3F(0, -5, 0), 20, true);
   spot->setDirection(Point3F(0, 1, 0));
   paramsOf(lights.back())->texSize = 32;
   LightShadowMap* map = paramsOf(lights.back())->getOrCreateShadowMap();
   ASSERT_NE(map, nullptr);
   renderMap(map);
   ASSERT_TRUE(map->hasShadowTex());
   bin->addLight(spot);

   std::vector<std::string> calls = drawing(renderFrame(diffuse.get()));
   const size_t draw = pcD3D9Test::findCall(calls, "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 17, 0, 30)");
   ASSERT_NE(draw, std::string::npos);
   ASSERT_GE(draw, 1u);
   ASSERT_LT(draw + 1, calls.size());
   EXPECT_NE(calls[draw - 1].find(".Issue(BEGIN)"), std::string::npos) << calls[draw - 1];
   EXPECT_NE(calls[draw + 1].find(".Issue(END)"), std::string::npos) << calls[draw + 1];
   EXPECT_EQ(ShadowMapManager::get()->getCurrentShadowMap(), nullptr) << "no map is left current";
}

TEST_F(LightBinRenderTest, ALightInTheLightmapsGetsADarkeningPassOverLightmappedSurfaces)
{
   makeBin();
   LightInfo* point = placedLight(LightInfo::Point, Point3F(0, 5, 0), 4);
   LightMapParams* lightmap = point->getExtended<LightMapParams>();
   ASSERT_NE(lightmap, nullptr);
   lightmap->representedInLightmap = true;
   lightmap->shadowDarkenColor.set(0.25f, 0.5f, 0.75f, 1.0f);
   bin->addLight(point);

   const std::vector<std::string> all = renderFrame(diffuse.get());
   const std::vector<std::string> calls = drawing(all);
   // Mask 1 lights the surfaces the lightmaps do not hold; the extra pass multiplies the buffer (source
   // factor zero, destination source colour) where they do.
   std::vector<std::string> expected = clearedWithSun();
   expected.insert(expected.end(), {
                                      "D3DPERF_BeginEvent(0xffff0000, AdvancedLightBinManager_Render_Light)",
                                      "SetRenderState(STENCILMASK, 1)",
                                      "DrawPrimitive(TRIANGLELIST, 0, 8)",
                                      "SetRenderState(SRCBLEND, 1)",
                                      "SetRenderState(DESTBLEND, 3)",
                                      "SetRenderState(STENCILMASK, 2)",
                                      "DrawPrimitive(TRIANGLELIST, 0, 8)",
                                      "D3DPERF_EndEvent()",
                                      "D3DPERF_EndEvent()",
                                   });
   EXPECT_EQ(calls, expected);

   // "$lightMapParams", the test shader's last register: (1, 1, 1, 1) while the light adds, the light's
   // darkening colour for the extra pass.
   const std::vector<std::string> constants = pcD3D9Test::callsWith(all, "SetPixelShaderConstantF(");
   ASSERT_EQ(constants.size(), 3u);
   EXPECT_TRUE(constants[1].ends_with("|1 1 1 1)")) << constants[1];
   EXPECT_TRUE(constants[2].ends_with(", 1, 0.25 0.5 0.75 1)")) << constants[2];
}

TEST_F(LightBinRenderTest, TheSunOfAReflectionPassIsDrawnWithoutShadow)
{
   makeBin();
   LightInfo* shadowedSun = sun();
   shadowedSun->castShadows = true;
   renderFrame(diffuse.get());
   const U32 afterDiffuse = bin->getNumLightMaterials();
   ASSERT_EQ(afterDiffuse, 1u);
   const AdvancedLightBinManager::LightMaterialInfo* shadowed =
      bin->getLightMaterial(LightInfo::Vector, ShadowType_PSSM);
   EXPECT_EQ(bin->getNumLightMaterials(), 1u) << "the diffuse pass drew the sun's PSSM material";

   std::unique_ptr<SceneState> reflection(graph->createSceneState(SceneState::ReflectPass, false));
   renderFrame(reflection.get());
   EXPECT_EQ(bin->getNumLightMaterials(), 2u);
   const AdvancedLightBinManager::LightMaterialInfo* plain = bin->getLightMaterial(LightInfo::Vector, -1);
   EXPECT_EQ(bin->getNumLightMaterials(), 2u) << "the reflection pass drew the sun's NO_SHADOW material";
   EXPECT_NE(plain, shadowed);

   ShadowStats::disableShadows = true;
   bin->deleteLightMaterials();
   renderFrame(diffuse.get());
   EXPECT_EQ(bin->getNumLightMaterials(), 1u);
   bin->getLightMaterial(LightInfo::Vector, -1);
   EXPECT_EQ(bin->getNumLightMaterials(), 1u) << "disabled shadows draw the NO_SHADOW material";
}

namespace
{
   class LightBinTargetsRenderTest : public LightBinRenderTest, public ::testing::WithParamInterface<U32>
   {
   protected:
      LightBinTargetsRenderTest() { deviceSettings = "caps.numSimultaneousRTs = " + std::to_string(GetParam()); }
   };
}

TEST_P(LightBinTargetsRenderTest, TheBufferIsClearedEachFrameUnlessThePrePassWroteLightmapsIntoIt)
{
   const bool lightmapsInBuffer = GetParam() >= 2;
   makeBin();
   bin->addLight(placedLight(LightInfo::Point, Point3F(0, 5, 0), 4));
   bin->setAdvancedLightmapSupport(true);
   for (int frame = 0; frame < 2; ++frame)
   {
      SCOPED_TRACE(frame);
      const std::vector<std::string> calls = renderFrame(diffuse.get());
      EXPECT_EQ(pcD3D9Test::callsWith(calls, "Clear(").size(), lightmapsInBuffer ? 0u : 1u);
      EXPECT_EQ(pcD3D9Test::callsWith(calls, "DrawPrimitive(TRIANGLELIST, 0, 8)").size(), 1u);
   }
}

INSTANTIATE_TEST_SUITE_P(RenderTargets, LightBinTargetsRenderTest, ::testing::Values(1u, 4u));

namespace
{
   /// Says when the material manager's rebuild of every instance deletes it.
   class WatchedHook : public MatInstanceHook
   {
   public:
      explicit WatchedHook(bool* deleted) : mDeleted(deleted) {}
      ~WatchedHook() override { *mDeleted = true; }
      const MatInstanceHookType& getType() const override
      {
         static const MatInstanceHookType type("LightBinTestWatch");
         return type;
      }

   private:
      bool* mDeleted;
   };
}

TEST_P(LightBinTargetsRenderTest, TheLightmapSwitchRebuildsMaterialsOnlyWhileTheManagerIsActive)
{
   const bool switches = GetParam() >= 2;
   makeBin();
   AdvancedLightBinManager::LightMaterialInfo* info = bin->getLightMaterial(LightInfo::Point, -1);
   ASSERT_TRUE(info && info->matInstance);
   bool rebuilt = false;
   info->matInstance->addHook(new WatchedHook(&rebuilt));

   bin->setAdvancedLightmapSupport(true);
   EXPECT_FALSE(rebuilt) << "an inactive manager's materials are left alone";
   bin->setAdvancedLightmapSupport(false);

   // Activation itself rebuilds every material; watch from then on.
   meshes.activate(graph);
   ASSERT_TRUE(meshes.isActive());
   rebuilt = false;
   info->matInstance->addHook(new WatchedHook(&rebuilt));
   bin->setAdvancedLightmapSupport(true);
   EXPECT_EQ(rebuilt, switches);
   meshes.deactivate();
   // The hooks go with the bin's materials while the flag they set still exists.
   bin->deleteObject();
   bin = nullptr;
}

TEST_F(LightBinRenderTest, TheLightBufferCoversTheWholeViewItLights)
{
   // Made as the advanced light manager makes it, with no size mode of the test's.
   bin = new AdvancedLightBinManager(&meshes, ShadowMapManager::get(), GFXFormatR8G8B8A8);
   ASSERT_TRUE(bin->registerObjectNamed(AdvancedLightBinManager::BinObjectName));
   pass->addManager(bin);
   sun();

   // A view larger than the buffer's initial 256 x 256.
   PlatformWindow* large = window(640, 360);
   ASSERT_NE(large, nullptr);
   GFXTarget* target = large->getGFXTarget();
   const Point2I view = target->getSize();
   ASSERT_EQ(view, Point2I(640, 360));
   device->setActiveRenderTarget(target);
   ASSERT_TRUE(device->beginScene());
   bin->render(diffuse.get());
   device->endScene();

   EXPECT_EQ(bin->getTargetSize(), view);
   GFXTextureObject* buffer = bin->getTargetTexture(0, -1);
   ASSERT_NE(buffer, nullptr);
   EXPECT_EQ(Point2I(S32(buffer->getWidth()), S32(buffer->getHeight())), view);
}

TEST_F(LightBinRenderTest, TheSceneSunsDrawTheSunWithTheirOwnLight)
{
   makeBin();
   // The two scene objects that hold the sun slot, made as a client makes them (unregistered is enough:
   // they fill their light when the manager asks).
   ScatterSky sky;
   sky.setAzimuth(40.0f);
   sky.setElevation(30.0f);
   Sun plain;
   plain.mSunAzimuth = 200.0f;
   plain.mSunElevation = 50.0f;
   plain.mLightColor.set(0.9f, 0.6f, 0.3f, 1.0f);
   plain.mLightAmbient.set(0.1f, 0.2f, 0.3f, 1.0f);
   plain.updateLighting();
   const struct
   {
      const char* what;
      ISceneLight* object;
   } cases[] = {{"ScatterSky", &sky}, {"Sun", &plain}};
   for (const auto& c : cases)
   {
      meshes.setSpecialLight(0, nullptr);
      c.object->submitLights(&meshes, false);
      LightInfo* light = meshes.getSpecialLight(0, false);
      ASSERT_EQ(light, c.object->getLight()) << c.what;
      // The sun's fan of two over the view, once (its vertices may sit further on in the shared buffer).
      U32 sunEvents = 0, fans = 0;
      for (const std::string& call : drawing(renderFrame(diffuse.get())))
      {
         sunEvents += call == "D3DPERF_BeginEvent(0xffff0000, AdvancedLightBinManager_Render_Sunlight)";
         fans += call.rfind("DrawPrimitive(TRIANGLEFAN, ", 0) == 0 && call.size() > 3 &&
                 call.compare(call.size() - 3, 3, " 2)") == 0;
      }
      EXPECT_EQ(sunEvents, 1u) << c.what;
      EXPECT_EQ(fans, 1u) << c.what;

      // The sun's material gets the object's direction, colour, ambient and brightness.
      auto values = parametersOf(light, MatrixF(true));
      const Point3F direction = light->getDirection();
      ASSERT_EQ(values["$lightDirection"].size(), 3u) << c.what;
      for (U32 k = 0; k < 3; ++k)
         EXPECT_NEAR(values["$lightDirection"][k], direction[k], 1e-5) << c.what << " " << k;
      const F32 colour[4] = {light->color.red, light->color.green, light->color.blue, light->color.alpha};
      const F32 ambient[3] = {light->ambient.red, light->ambient.green, light->ambient.blue};
      ASSERT_EQ(values["$lightColor"].size(), 4u) << c.what;
      for (U32 k = 0; k < 3; ++k)
      {
         EXPECT_NEAR(values["$lightColor"][k], colour[k], 1e-6) << c.what << " " << k;
         EXPECT_NEAR(values["$lightAmbient"][k], ambient[k], 1e-6) << c.what << " " << k;
      }
      EXPECT_EQ(values["$lightBrightness"], std::vector<F32>{light->brightness}) << c.what;
   }
   // The scattering sky's colours are its own model's, not a default's.
   EXPECT_NE(sky.getLight()->color, plain.getLight()->color);
   EXPECT_NEAR(sky.getLight()->color.red, sky.getSunColorValue().red, 1e-7);
   EXPECT_NEAR(plain.getLight()->color.green, 0.6f, 1e-7);
   meshes.setSpecialLight(0, nullptr);
}
