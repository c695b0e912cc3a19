// A flare on the OpenGL back end: its occluder runs the occlusion bin's queries behind a wall drawn with
// depth, and the next frame the query hides the light behind the wall and shows the one beside it.
#include "../sceneGraph/renderInstance/occlusionBinFixture.h"

#include "V3D/gameFrameworkHooks.h"
#include "V3D/lightFlareData.h"
#include "gfx/gfxDrawUtil.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

#include <memory>

using namespace offscreenTest;

namespace
{
   // Reports a connection without a server, because a flare is not drawn while the hook reports
   // none.
   bool pretendConnected(SimGroup*& connection, U32& crc)
   {
      connection = Sim::getRootGroup();
      crc = 0;
      return true;
   }

   class LightFlarePixelsTest : public OcclusionBinTest
   {
   protected:
      void SetUp() override
      {
         // The preference is set just around the base class's SetUp, which makes the device, and
         // is cleared before the check for a skip, so the choice does not reach later tests even
         // when this one is skipped.
         Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         OcclusionBinTest::SetUp();
         Con::setVariable("$pref::Video::D3D9Backend", "");
         if (IsSkipped() || HasFatalFailure())
            return;
         GameFramework::setClientConnectionHook(&pretendConnected);
         sceneState = state(SceneState::DiffusePass);
         graph->pushRenderPass(pass);
         // One element at distance 0, which is on the light itself. The fields must be set before
         // preload, which counts the elements.
         data.elementDist[0] = 0.0f;
         data.elementScale[0] = 1.0f;
         String error;
         data.preload(false, error);
      }
      void TearDown() override
      {
         GameFramework::setClientConnectionHook(nullptr);
         // The flare states go before the lights, since each state holds a raw pointer to its
         // light.
         flares.clear();
         lights.clear();
         // TearDown also runs after a skipped SetUp, when there may be no graph.
         if (graph)
            graph->popRenderPass();
         OcclusionBinTest::TearDown();
      }

      // The returned pointer stays valid when more flares are added, because the vector moves the
      // owning pointers and not the states.
      LightFlareState* flareAt(const Point3F& position)
      {
         lights.emplace_back(LightManager::createLightInfo());
         lights.back()->type = LightInfo::Point;
         lights.back()->setPosition(position);
         flares.push_back(std::make_unique<LightFlareState>());
         LightFlareState* flare = flares.back().get();
         flare->lightInfo = lights.back().get();
         // Copied after setPosition; taken earlier it would hold the old position.
         flare->lightMat = lights.back()->transform;
         return flare;
      }

      /// A frame from the origin looking along +y with a wall at y = 5 over x < 0 (drawn with depth), in
      /// which the flares prepare and the pass runs their occluders.
      void frame()
      {
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         device->clear(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
         device->setWorldMatrix(MatrixF(true));
         device->setViewMatrix(MatrixF(true));
         device->setFrustum(90.0f, 320.0f / 240.0f, 0.1f, 100.0f);
         GFXStateBlockDesc wall;
         wall.setCullMode(GFXCullNone);
         wall.setZReadWrite(true, true);
         // The line from the origin to a light at (-2.5, 10, 0) crosses y = 5 at x = -1.25, inside
         // the wall; the line to (2.5, 10, 0) crosses at x = 1.25, beside it.
         const Point3F a(-20, 5, -20), b(0, 5, -20), c(0, 5, 20), d(-20, 5, 20);
         device->getDrawer()->drawTriangle(wall, a, b, c, ColorI(40, 90, 220, 255));
         device->getDrawer()->drawTriangle(wall, a, c, d, ColorI(40, 90, 220, 255));
         for (auto& flare : flares)
            data.prepRender(sceneState, flare.get());
         // Runs after the wall is drawn, so that the occluders are tested against its depth.
         pass->renderPass(nullptr);
         device->endScene();
         primary()->present();
      }

      LightFlareData data;
      SceneState* sceneState = nullptr;
      std::vector<std::unique_ptr<LightInfo>> lights;
      std::vector<std::unique_ptr<LightFlareState>> flares;
   };
}

TEST_F(LightFlarePixelsTest, AWallHidesTheFlareByItsQuery)
{
   LightFlareState* hidden = flareAt(Point3F(-2.5f, 10, 0));
   frame();
   ASSERT_NE(hidden->occlusionQuery, nullptr) << "the OpenGL device has queries";
   // The first frame only issues the queries; their answer is read when the flare prepares in the
   // second.
   frame();
   EXPECT_EQ(std::string(Con::getVariable("$Flare::OcclusionStatus")), "Occluded");
   EXPECT_FALSE(hidden->visible);
   EXPECT_EQ(hidden->occlusion, 0.0f);

   // Drops the first state, so the status variables read below come from the new flare alone.
   flares.clear();
   LightFlareState* shown = flareAt(Point3F(2.5f, 10, 0));
   frame();
   frame();
   EXPECT_EQ(std::string(Con::getVariable("$Flare::OcclusionStatus")), "Visible");
   EXPECT_GT(Con::getIntVariable("$Flare::OcclusionVal"), 0);
   EXPECT_TRUE(shown->visible);
   EXPECT_NEAR(shown->occlusion, 1.0f, 1e-6f) << "nothing stands before it: every pixel of the sphere counts";
}
