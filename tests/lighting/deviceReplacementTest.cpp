// A device destroyed and another made while everything that draws lives on: text, a light's shadow map and
// its occlusion query, a projected shadow, the occlusion bin and volatile vertices on the recording back end.
// Nothing may keep the old device's objects, and each draws again on the new device by making its own anew.
#include "../gfx/fontFixture.h"
#include "basic/shadowTestObjects.h"
#include "gfx/gFont.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/basic/projectedShadow.h"
#include "sceneGraph/renderInstance/renderOcclusionMgr.h"
#include "shadowMap/shadowRenderFixture.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace shadowTest;
using namespace shadowTestObjects;

namespace
{
   // What SetUp makes lives through both rounds of the test, across the change of device. A drawer
   // that caches something made on the first device would therefore carry it into the second
   // round, where the test can see it.
   class DeviceReplacementTest : public ShadowRenderTest
   {
   protected:
      void SetUp() override
      {
         ShadowRenderTest::SetUp();
         // A failed assertion in the base SetUp returns only from that function, and a skip
         // doesn't stop this one either, so both are checked before a device is used.
         if (IsSkipped() || HasFatalFailure())
            return;
         ASSERT_TRUE(temp.made());
         auto* face = new fonttest::FakeFont;
         // The two glyphs are the letters of the "Hi" that drawText draws.
         face->glyphs['H'] = {6, 10, 7};
         face->glyphs['i'] = {2, 10, 3};
         font = GFont::makeFont(face, Varnok::Path((temp / "Fake 16 (ansi).uft").c_str()), "Fake", 16, 0);
         ASSERT_TRUE(font.isValid());

         ASSERT_TRUE(gClientSceneGraph->setLightManager(&manager));
         DecalManager::set(&decals);
         shadowPass = new RenderPassManager;
         ASSERT_TRUE(shadowPass->registerObjectNamed("BL_ProjectedShadowRPM"));
         occluders = new RenderOcclusionMgr;
         occluderPass = new RenderPassManager;
         ASSERT_TRUE(occluderPass->registerObject());
         occluderPass->addManager(occluders);

         // A spot light with a shadow map, and a point light over a box that casts a projected shadow.
         LightInfo* spot = light(LightInfo::Spot);
         spot->setDirection(Point3F(0, 1, 0));
         spot->range.set(20, 20, 20);
         // Set before the shadow map is created; the test's table expects a 32x32 target for this
         // light.
         paramsOf(lights.back())->texSize = 32;
         map = paramsOf(lights.back())->getOrCreateShadowMap();
         LightInfo* point = light(LightInfo::Point);
         point->color.set(1.0f, 1.0f, 1.0f, 1.0f);
         point->range.set(40, 40, 40);
         // About 10 units from the top of the box, which spans z 0 to 2, so the shape is well
         // within the light's range of 40.
         point->setPosition(Point3F(2, -1, 12));
         manager.registerGlobalLight(point, nullptr);
         shapeData.shadowSize = 16;
         shape = std::make_unique<TestShape>(Box3F(Point3F(-1, -1, 0), Point3F(1, 1, 2)), &shapeData);
         shape->markAsGhost(100);
         ASSERT_TRUE(shape->addToScene());
         shadow = std::make_unique<ProjectedShadow>(shape.get());
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            // The shadow was made from the shape's raw pointer, so it goes first, while the shape
            // and the decal manager are still there.
            shadow.reset();
            // SetUp may have stopped at a failed assertion, so the shape may be null or never have
            // reached the scene.
            if (shape && shape->getSceneManager())
               shape->removeFromScene();
            shape.reset();
            query.reset();
            if (occluderPass)
               occluderPass->deleteObject();
            if (shadowPass)
               shadowPass->deleteObject();
            // The global pointer must not outlive decals, which is destroyed with the fixture.
            DecalManager::set(nullptr);
            manager.unregisterAllLights();
            manager.deactivate();
            gClientSceneGraph->forgetLightManager(&manager);
            // Members are destroyed only after TearDown has returned, so the font is released by
            // hand before the base class cleans up.
            font = Resource<GFont>();
         }
         ShadowRenderTest::TearDown();
      }

      /// Runs the drawing inside a frame on the window and returns the device calls it made.
      std::vector<std::string> inFrame(const std::function<void()>& draw)
      {
         // Set for each frame, so that a draw starts on the window whatever target the one before
         // it left active.
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         // Throws away the calls recorded so far, those of beginScene included. The second take
         // comes before endScene, so the result holds the drawing's calls alone.
         pcD3D9Test::session().takeCalls();
         draw();
         std::vector<std::string> calls = pcD3D9Test::session().takeCalls();
         device->endScene();
         return calls;
      }

   public:
      // The draw methods are public because the test body, a member of a derived class, may not
      // form pointers to protected members through this class's name.
      void drawText() { device->getDrawer()->drawText(font, Point2I(2, 2), "Hi"); }

      void drawShadowMap()
      {
         map->updateShadowMap(graph, diffuse.get());
         map->preLightRender();
         map->postLightRender();
      }

      void drawProjectedShadow()
      {
         // A failure here leaves only this method; inFrame still ends the scene.
         ASSERT_TRUE(shadow->update(diffuse.get()));
         shadow->render(100.0f, diffuse.get());
      }

      void drawOccluder()
      {
         // The query is the producer's, made on the device of the moment.
         query.reset(device->createOcclusionQuery());
         ASSERT_NE(query, nullptr);
         OccluderRenderInst* inst = occluderPass->allocInst<OccluderRenderInst>();
         inst->type = RenderPassManager::RIT_Occluder.getHashCaseInsensitive();
         inst->scale = Point3F(1, 1, 1);
         inst->position = Point3F(0, 5, 0);
         inst->isSphere = false;
         // The instance holds a raw pointer, so the query stays in a member until the pass has
         // rendered.
         inst->query = query.get();
         occluderPass->addInst(inst);
         occluderPass->renderPass(diffuse.get());
      }

      /// Two triangles of volatile vertices, each of a layout whose owner is gone by the next one's lock.
      void drawVolatile()
      {
         for (int i = 0; i < 2; ++i)
         {
            // Freed at the end of each turn, so anything that remembered the first layout by its
            // address would hold a dead pointer by the second lock.
            auto layout = std::make_unique<GFXVertexLayout>();
            layout->initPC();
            GFXVertexBufferHandleBase vb;
            vb.set(device, 3, layout.get(), layout->getSizeInBytes(), GFXBufferTypeVolatile);
            U8* bytes = static_cast<U8*>(vb->lock(0, 3));
            ASSERT_NE(bytes, nullptr);
            // The contents don't matter, since the test looks only at the recorded calls.
            std::memset(bytes, 0, 3 * layout->getSizeInBytes());
            vb->unlock();
            device->disableShaders();
            device->useGenericShaders(0);
            device->setVertexBuffer(vb);
            device->drawPrimitive(GFXTriangleList, 0, 1);
         }
      }

   protected:
      // Declared first and so destroyed after this class's other members, the font whose path lies
      // in it among them.
      TempDir temp{"device-replacement"};
      Resource<GFont> font;
      RecordingDecalManager decals;
      RenderPassManager* shadowPass = nullptr;
      RenderPassManager* occluderPass = nullptr;
      RenderOcclusionMgr* occluders = nullptr;
      // Not owned here: it comes from the spot light's parameters and is used again in the second
      // round.
      LightShadowMap* map = nullptr;
      // TestShape keeps a pointer to this, so it is declared before the shape.
      ShapeBaseData shapeData;
      std::unique_ptr<TestShape> shape;
      std::unique_ptr<ProjectedShadow> shadow;
      std::unique_ptr<GFXOcclusionQuery> query;
   };
}

TEST_F(DeviceReplacementTest, EverythingThatDrawsLetsTheOldDeviceGoAndDrawsOnTheNextOne)
{
   // The vertex buffer entries give only the start of the call, so the size is left open. Calls
   // are taken per drawer, so a buffer made for the occluders doesn't count for the volatile
   // vertices.
   const struct
   {
      const char* what;
      void (DeviceReplacementTest::*draw)();
      std::vector<std::string> made; ///< calls that show it made what it draws with on the device of the moment
   } drawers[] = {
      {"text", &DeviceReplacementTest::drawText, {"CreateTexture(256x256, 1, 0, A8, MANAGED)"}},
      {"a shadow map and its occlusion query", &DeviceReplacementTest::drawShadowMap,
       {"CreateTexture(32x32, 1, RENDERTARGET, R32F, DEFAULT)", "CreateQuery(OCCLUSION)"}},
      {"a projected shadow", &DeviceReplacementTest::drawProjectedShadow,
       {"CreateTexture(16x16, 1, RENDERTARGET, A8R8G8B8, DEFAULT)"}},
      {"occluders", &DeviceReplacementTest::drawOccluder, {"CreateVertexBuffer("}},
      {"volatile vertices", &DeviceReplacementTest::drawVolatile, {"CreateVertexBuffer("}},
   };

   // Both rounds expect the same creation calls. A drawer that went on using its objects from the
   // first round would make no such call in the second and fail there.
   for (int round = 0; round < 2; ++round)
   {
      SCOPED_TRACE(round == 0 ? "the first device" : "the device made after it");
      cameraAt(Point3F(0, -40, 10));
      for (const auto& d : drawers)
      {
         SCOPED_TRACE(d.what);
         const std::vector<std::string> calls = inFrame([&] { (this->*d.draw)(); });
         for (const std::string& made : d.made)
            EXPECT_FALSE(pcD3D9Test::callsWith(calls, made).empty()) << made;
      }
      // The second device is left for TearDown to deal with.
      if (round == 1)
         break;

      // The query and the diffuse state are the test's own, so it drops them itself. The font,
      // shadow map, projected shadow and occlusion bin are kept on purpose: they have to let go
      // without help.
      query.reset();
      diffuse.reset();
      destroyAll();
      // Counted before the next device is made, whose own objects would add to the number.
      EXPECT_EQ(pcD3D9Test::session().liveObjects(), 0u) << "nothing holds an object of the destroyed device";
      makeDevice(64, 64);
   }
}
