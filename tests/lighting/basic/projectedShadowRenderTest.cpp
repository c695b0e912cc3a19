// A projected shadow's render on the recording device: the object alone drawn through an orthographic view
// from the light into a cleared texture of the datablock's size, the device given back as it was, the
// shadow pass found by name, the filter run only near the camera, the texture freed once the shadow stops
// rendering, and the decal's material with its fallback.
#include "../../console/consoleCapture.h"
#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "../testLightManager.h"
#include "console/objects/sim.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/basic/projectedShadow.h"
#include "lighting/lightInfo.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "platform/platformTime.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "shadowTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pcD3D9Test;
using namespace shadowTestObjects;

namespace
{
   /// What the shadow's object saw of the device and the state it was asked to draw into.
   struct Sighting
   {
      S32 passType = -1;
      bool customRender = false;
      F32 left = 0, right = 0, bottom = 0, top = 0, nearPlane = 0, farPlane = 0;
      bool ortho = false;
      MatrixF world;
      MatrixF camera;
      RectI viewport;
      U32 stateKey = 0;
      U32 startZone = 0;
   };

   class ShadowCaster : public TestShape
   {
   public:
      using TestShape::TestShape;
      bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool) override
      {
         Sighting seen;
         seen.passType = state->getScenePassType();
         seen.customRender = state->isCustomRender();
         GFX->getFrustum(&seen.left, &seen.right, &seen.bottom, &seen.top, &seen.nearPlane, &seen.farPlane, &seen.ortho);
         seen.world = GFX->getWorldMatrix();
         seen.camera = state->getCameraTransform();
         seen.viewport = state->getViewport();
         seen.stateKey = stateKey;
         seen.startZone = startZone;
         sightings.push_back(seen);
         return false;
      }
      std::vector<Sighting> sightings;
   };

   /// Stands in for the game's filter: counts its runs and the texture it was given.
   class CountingFilter : public PostEffect
   {
   public:
      void process(const SceneState*, GFXTexHandle& inOutTex, const RectI*) override
      {
         ++runs;
         lastWidth = inOutTex.isNull() ? 0 : inOutTex.getWidth();
      }
      U32 runs = 0;
      U32 lastWidth = 0;
   };

   bool sameMatrix(const MatrixF& a, const MatrixF& b)
   {
      for (S32 i = 0; i < 16; ++i)
         if (a[i] != b[i])
            return false;
      return true;
   }

   class ProjectedShadowRenderTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         makeDevice(64, 48);
         SceneGraph::createGameSceneGraphs();
         ASSERT_TRUE(gClientSceneGraph->setLightManager(&lights));
         DecalManager::set(&decals);
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObjectNamed("BL_ProjectedShadowRPM"));
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            shadow.reset();
            if (shape && shape->getSceneManager())
               shape->removeFromScene();
            shape.reset();
            for (const char* name : {"BL_ProjectedShadowRPM", "BL_ShadowFilterPostFx", "BL_ProjectedShadowMaterial",
                                     "WarningMaterial"})
               if (SimObject* object = Sim::findObject(name))
                  object->deleteObject();
            Con::setVariable("$BasicLightManager::shadowFilterDistance", "");
            DecalManager::set(nullptr);
            lights.unregisterAllLights();
            lights.deactivate();
            gClientSceneGraph->forgetLightManager(&lights);
            SceneGraph::destroyGameSceneGraphs();
         }
         PCD3D9DeviceTest::TearDown();
      }

      /// A 2 x 2 x 2 box standing at the origin under a shadow-casting light, with a shadow placed for the
      /// frame's camera.
      void place(const ShapeBaseData* data)
      {
         shape = std::make_unique<ShadowCaster>(Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)), data);
         shape->markAsGhost(1);
         ASSERT_TRUE(shape->addToScene());
         light.reset(LightManager::createLightInfo());
         light->type = LightInfo::Point;
         light->color.set(1.0f, 1.0f, 1.0f, 1.0f);
         light->castShadows = true;
         light->range.set(40, 40, 40);
         light->setPosition(Point3F(2.0f, -1.0f, 12.0f));
         lights.registerGlobalLight(light.get(), nullptr);
         shadow = std::make_unique<ProjectedShadow>(shape.get());
         cameraAt(Point3F(0.0f, -40.0f, 10.0f));
         ASSERT_TRUE(shadow->update(diffuse.get()));
      }

      /// The frame's camera on the device: at the position looking along +y, 90 degrees, near 0.1, far 500,
      /// and the diffuse state made from it.
      void cameraAt(const Point3F& position)
      {
         MatrixF camera(true);
         camera.setPosition(position);
         camera.inverse();
         device->setWorldMatrix(camera);
         device->setFrustum(90.0f, 4.0f / 3.0f, 0.1f, 500.0f);
         device->setViewport(RectI(0, 0, 64, 48));
         diffuse.reset(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
      }

      /// Renders the shadow inside a frame on the window and returns the device calls it made.
      std::vector<std::string> renderShadow(F32 distance = 100.0f)
      {
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         session().takeCalls();
         shadow->render(distance, diffuse.get());
         std::vector<std::string> calls = session().takeCalls();
         device->endScene();
         return calls;
      }

      TestLightManager lights{"Projected Shadow Render Lights", "PSRL"};
      RecordingDecalManager decals;
      RenderPassManager* pass = nullptr;
      std::unique_ptr<LightInfo> light;
      std::unique_ptr<ShadowCaster> shape;
      std::unique_ptr<ProjectedShadow> shadow;
      std::unique_ptr<SceneState> diffuse;
   };
}

TEST_F(ProjectedShadowRenderTest, TheObjectAloneIsDrawnFromTheLightIntoAClearedTextureAndTheDeviceComesBack)
{
   ShapeBaseData data;
   data.shadowSize = 128;
   place(&data);
   F32 before[6];
   device->getFrustum(&before[0], &before[1], &before[2], &before[3], &before[4], &before[5]);
   const MatrixF worldBefore = device->getWorldMatrix();
   Platform::advanceTime(1234);

   const std::vector<std::string> calls = renderShadow();

   ASSERT_EQ(shape->sightings.size(), 1u) << "only the shadow's own object is asked to draw";
   const Sighting& seen = shape->sightings[0];
   const F32 r = shadow->getRadius();
   EXPECT_EQ(seen.passType, SceneState::ShadowPass);
   EXPECT_TRUE(seen.customRender);
   EXPECT_TRUE(seen.ortho);
   EXPECT_FLOAT_EQ(seen.left, -r);
   EXPECT_FLOAT_EQ(seen.right, r);
   EXPECT_FLOAT_EQ(seen.bottom, -r);
   EXPECT_FLOAT_EQ(seen.top, r);
   EXPECT_FLOAT_EQ(seen.nearPlane, 0.001f);
   EXPECT_FLOAT_EQ(seen.farPlane, 20.0f * r);
   EXPECT_TRUE(sameMatrix(seen.world, shadow->getShadowMatrix())) << "the device looks from the shadow camera";
   EXPECT_TRUE(sameMatrix(seen.camera, diffuse->getCameraTransform())) << "detail follows the frame's camera";
   EXPECT_EQ(seen.viewport, diffuse->getViewport());
   EXPECT_EQ(seen.stateKey, SceneGraph::smStateKey);
   EXPECT_EQ(seen.startZone, U32(-1));

   // The call log: a debug event around a 128 x 128 colour texture with a depth buffer of its size,
   // made the target and cleared once to transparent black, depth 1 and stencil 0.
   const size_t begin = findCall(calls, "D3DPERF_BeginEvent(0xffff0000, ProjectedShadow_RenderToTexture)");
   const size_t colour = findCall(calls, "CreateTexture(128x128, 1, RENDERTARGET, A8R8G8B8, DEFAULT) -> ");
   const size_t depth = findCall(calls, "CreateDepthStencilSurface(128x128, D24S8");
   ASSERT_NE(begin, std::string::npos);
   ASSERT_NE(colour, std::string::npos);
   ASSERT_NE(depth, std::string::npos);
   const std::string texture = calls[colour].substr(calls[colour].rfind(' ') + 1);
   const size_t surface = findCall(calls, texture + ".GetSurfaceLevel(0) -> ");
   ASSERT_NE(surface, std::string::npos);
   const size_t target = findCall(calls, "SetRenderTarget(0, " + calls[surface].substr(calls[surface].rfind(' ') + 1) + ")");
   const size_t clear = findCall(calls, "Clear(0, TARGET|ZBUFFER|STENCIL, 0x00000000, 1, 0)");
   ASSERT_NE(target, std::string::npos);
   ASSERT_NE(clear, std::string::npos);
   EXPECT_LT(begin, colour);
   EXPECT_LT(target, clear);
   EXPECT_EQ(callsWith(calls, "Clear(").size(), 1u);
   EXPECT_NE(findCall(calls, "D3DPERF_EndEvent", clear), std::string::npos);

   const GFXTexHandle& made = shadow->getShadowTexture();
   ASSERT_FALSE(made.isNull());
   EXPECT_EQ(made.getWidth(), 128u);
   EXPECT_EQ(made.getHeight(), 128u);
   EXPECT_EQ(made->getFormat(), GFXFormatR8G8B8A8);
   EXPECT_EQ(made->getProfile(), &PostFxTargetProfile);
   ASSERT_EQ(decals.decals.size(), 1u);
   EXPECT_EQ(decals.decals[0]->customTex, &made) << "the decal shows the shadow texture";
   EXPECT_EQ(shadow->getLastRenderTime(), Platform::getVirtualMilliseconds());

   // The frame's projection, camera and target come back.
   F32 after[6];
   bool ortho = true;
   device->getFrustum(&after[0], &after[1], &after[2], &after[3], &after[4], &after[5], &ortho);
   EXPECT_FALSE(ortho);
   for (int i = 0; i < 6; ++i)
      EXPECT_FLOAT_EQ(after[i], before[i]) << "frustum value " << i;
   EXPECT_TRUE(sameMatrix(device->getWorldMatrix(), worldBefore));
   EXPECT_EQ(device->getActiveRenderTarget(), primary());
}

TEST_F(ProjectedShadowRenderTest, TheTextureFollowsTheDatablocksShadowSize)
{
   ShapeBaseData data;
   data.shadowSize = 128;
   place(&data);
   // A new size takes another texture (the pool may hand back one it made before); the same size keeps it.
   const struct
   {
      S32 size;
      bool reallocates;
      bool creates;
   } steps[] = {{128, true, true}, {128, false, false}, {512, true, true}, {512, false, false}, {128, true, false}};
   const GFXTextureObject* previous = nullptr;
   for (const auto& step : steps)
   {
      SCOPED_TRACE("size " + std::to_string(step.size));
      data.shadowSize = step.size;
      const std::vector<std::string> calls = renderShadow();
      const std::string made = "CreateTexture(" + std::to_string(step.size) + "x" + std::to_string(step.size) +
                               ", 1, RENDERTARGET, A8R8G8B8";
      EXPECT_EQ(findCall(calls, made) != std::string::npos, step.creates);
      EXPECT_EQ(shadow->getShadowTexture().getPointer() != previous, step.reallocates);
      EXPECT_EQ(shadow->getShadowTexture().getWidth(), U32(step.size));
      previous = shadow->getShadowTexture().getPointer();
   }

   // Without a datablock the texture is 256 on a side.
   shape->setData(nullptr);
   EXPECT_NE(findCall(renderShadow(), "CreateTexture(256x256, 1, RENDERTARGET, A8R8G8B8"), std::string::npos);
   EXPECT_EQ(shadow->getShadowTexture().getWidth(), 256u);

   // A size that makes no texture draws nothing and says why.
   data.shadowSize = 0;
   shape->setData(&data);
   ConsoleCapture console;
   const std::vector<std::string> calls = renderShadow();
   EXPECT_TRUE(callsWith(calls, "Clear(").empty());
   EXPECT_TRUE(shadow->getShadowTexture().isNull());
   EXPECT_TRUE(console.mentions("shadowSize of 0"));
   EXPECT_EQ(shape->sightings.size(), 6u);
}

TEST_F(ProjectedShadowRenderTest, AShadowThatStopsRenderingFreesItsTexture)
{
   ShapeBaseData data;
   data.shadowSize = 64;
   place(&data);
   RecordedDecal* decal = decals.decals[0].get();
   const F32 end = 48.0f / 300.0f * 35.0f * decal->size;
   const struct
   {
      const char* what;
      F32 fade;
      F32 pixelRadius;
      bool renders;
   } cases[] = {
      {"visible and large", 1.0f, end + 1.0f, true},
      {"at its end radius", 1.0f, end, true},
      {"just below its end radius", 1.0f, end - 0.01f, false},
      {"faded to the cut-off", 0.0001f, end + 1.0f, true},
      {"faded below the cut-off", 0.00009f, end + 1.0f, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      shape->setFade(1.0f);
      decal->pixelRadius = end + 1.0f;
      renderShadow();
      ASSERT_FALSE(shadow->getShadowTexture().isNull());
      shape->setFade(c.fade);
      decal->pixelRadius = c.pixelRadius;
      EXPECT_EQ(shadow->shouldRender(diffuse.get()), c.renders);
      EXPECT_EQ(shadow->getShadowTexture().isNull(), !c.renders);
   }

   // Out of every light the update frees it too, and a render then draws nothing.
   shape->setFade(1.0f);
   renderShadow();
   lights.unregisterAllLights();
   EXPECT_FALSE(shadow->update(diffuse.get()));
   EXPECT_TRUE(shadow->getShadowTexture().isNull());
   const size_t sightings = shape->sightings.size();
   EXPECT_TRUE(renderShadow().empty());
   EXPECT_EQ(shape->sightings.size(), sightings);
}

TEST_F(ProjectedShadowRenderTest, AFreedTextureLeavesNothingBehindInTheKeptTarget)
{
   // The target is kept from render to render; what it drew into goes back to the pool with the texture,
   // and once the pool is cleaned up nothing of it may be left alive.
   ShapeBaseData data;
   data.shadowSize = 64;
   place(&data);
   RecordedDecal* decal = decals.decals[0].get();
   ASSERT_TRUE(frame()) << "the window holds its own surfaces from its first frame on";
   const U32 before = session().liveObjects();
   const struct
   {
      const char* what;
      std::function<void()> free;
   } cases[] = {
      {"faded out", [&] { shape->setFade(0.00009f); EXPECT_FALSE(shadow->shouldRender(diffuse.get())); }},
      {"too small", [&] { decal->pixelRadius = 0.0f; EXPECT_FALSE(shadow->shouldRender(diffuse.get())); }},
      {"out of every light", [&] { lights.unregisterAllLights(); EXPECT_FALSE(shadow->update(diffuse.get())); }},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      shape->setFade(1.0f);
      decal->pixelRadius = 100.0f;
      lights.unregisterAllLights();
      lights.registerGlobalLight(light.get(), nullptr);
      ASSERT_TRUE(shadow->update(diffuse.get()));
      renderShadow();
      ASSERT_FALSE(shadow->getShadowTexture().isNull());
      c.free();
      EXPECT_TRUE(shadow->getShadowTexture().isNull());
      Con::evaluate("cleanupTexturePool();");
      // The device lets go of the shadow's surfaces once it draws into the window again.
      ASSERT_TRUE(frame());
      EXPECT_EQ(session().liveObjects(), before);
   }
}

TEST_F(ProjectedShadowRenderTest, WithoutTheShadowPassNothingIsDrawnAndEachAttemptSaysSo)
{
   ShapeBaseData data;
   data.shadowSize = 64;
   place(&data);
   renderShadow();
   const U32 rendered = shadow->getLastRenderTime();
   const GFXTextureObject* texture = shadow->getShadowTexture().getPointer();
   pass->deleteObject();
   Platform::advanceTime(500);

   const std::string error = "ProjectedShadow::init() - 'BL_ProjectedShadowRPM' not initialized";
   ConsoleCapture console;
   EXPECT_TRUE(renderShadow().empty());
   EXPECT_TRUE(renderShadow().empty());
   EXPECT_EQ(console.errors(), (std::vector<std::string>{error, error}));
   EXPECT_EQ(ProjectedShadow::init(), nullptr);
   EXPECT_EQ(shadow->getLastRenderTime(), rendered);
   EXPECT_EQ(shadow->getShadowTexture().getPointer(), texture) << "the decal keeps its last texture";

   // An object of that name that is no render pass does not serve either.
   Con::evaluate("new SimObject(BL_ProjectedShadowRPM);");
   console.clear();
   EXPECT_TRUE(renderShadow().empty());
   EXPECT_EQ(console.errors(), std::vector<std::string>{error});

   // A pass made later is found, and kept.
   Sim::findObject("BL_ProjectedShadowRPM")->deleteObject();
   pass = new RenderPassManager;
   ASSERT_TRUE(pass->registerObjectNamed("BL_ProjectedShadowRPM"));
   EXPECT_EQ(ProjectedShadow::init(), pass);
   EXPECT_NE(findCall(renderShadow(), "Clear("), std::string::npos);
}

TEST_F(ProjectedShadowRenderTest, TheFilterRunsOnTheShadowTextureOnlyNearTheCamera)
{
   ShapeBaseData data;
   data.shadowSize = 64;
   place(&data);
   CountingFilter* filter = new CountingFilter;
   ASSERT_TRUE(filter->registerObjectNamed("BL_ShadowFilterPostFx"));

   const struct
   {
      const char* limit; // "" leaves the default of 40
      F32 distance;
      bool filters;
   } cases[] = {
      {"", 0.0f, true}, {"", 39.9f, true}, {"", 40.0f, false}, {"", 100.0f, false},
      {"5", 4.9f, true}, {"5", 5.0f, false}, {"0", 0.0f, false},
   };
   for (const auto& c : cases)
   {
      Con::setVariable("$BasicLightManager::shadowFilterDistance", c.limit);
      const U32 runs = filter->runs;
      renderShadow(c.distance);
      EXPECT_EQ(filter->runs - runs, c.filters ? 1u : 0u) << "limit '" << c.limit << "' at " << c.distance;
   }
   EXPECT_EQ(filter->lastWidth, 64u) << "it filters the shadow texture";

   // A filter of that name that is no post effect is left alone.
   filter->deleteObject();
   Con::setVariable("$BasicLightManager::shadowFilterDistance", "");
   Con::evaluate("new SimObject(BL_ShadowFilterPostFx);");
   EXPECT_NE(findCall(renderShadow(1.0f), "Clear("), std::string::npos);
}

TEST_F(ProjectedShadowRenderTest, TheDecalDrawsWithTheShadowMaterialOrTheWarningMaterial)
{
   const auto materialOf = [&](const char* script) {
      Con::evaluate(script);
      shape = std::make_unique<ShadowCaster>(Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)), nullptr);
      ProjectedShadow made(shape.get());
      BaseMatInstance* mat = made.getDecalData()->matInst;
      std::string name = mat && mat->getMaterial() ? mat->getMaterial()->getName() : "none";
      if (mat && mat->getVertexFormat())
         name += " " + std::string(mat->getVertexFormat()->getDescription().utf8());
      return name;
   };
   EXPECT_EQ(materialOf(""), "none");
   const std::string decalVertex = " " + std::string(getDecalVertexLayout()->getDescription().utf8());
   EXPECT_EQ(materialOf("new Material(WarningMaterial) { translucent = true; };"), "WarningMaterial" + decalVertex);
   // A plain material of the shadow's name cannot draw it: only a custom one can.
   EXPECT_EQ(materialOf("new Material(BL_ProjectedShadowMaterial) {};"), "WarningMaterial" + decalVertex);
   Sim::findObject("BL_ProjectedShadowMaterial")->deleteObject();
   EXPECT_EQ(materialOf("new CustomMaterial(BL_ProjectedShadowMaterial) { translucent = true; };"),
             "BL_ProjectedShadowMaterial" + decalVertex);
}
