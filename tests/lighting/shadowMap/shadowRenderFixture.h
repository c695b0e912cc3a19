// The fixture of the shadow-map render tests: the recording device, both scene graphs with a pass that
// draws casters pushed on the client one, a manual clock for the maps, and caster objects that log each
// state the traversal asks them about.
#pragma once

#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "console/objects/sim.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneRoot.h"
#include "sceneGraph/sceneState.h"
#include "lighting/shadowMap/paraboloidLightShadowMap.h"
#include "shadowTestLights.h"

#include <memory>
#include <string>
#include <vector>

namespace shadowTest
{
   /// What the casters saw, in order.
   inline std::vector<std::string>& casterLog()
   {
      static std::vector<std::string> log;
      return log;
   }

   /// The manual clock the maps read.
   inline U32& manualClock()
   {
      static U32 now = 0;
      return now;
   }
   inline U32 readClock() { return manualClock(); }

   /// What a caster saw of one state that saw it.
   struct Sighting
   {
      std::string label;
      Point3F forward, up;    ///< of the state's culling view
      RectI viewport;         ///< the device's when the state was made
      Point2F atlasOffset;    ///< of the watched paraboloid map while the state drew
   };
   inline std::vector<Sighting>& sightings()
   {
      static std::vector<Sighting> log;
      return log;
   }

   /// A box that logs "<label> <pass type> lightmapped <0|1> other <0|1>" for each state that sees it,
   /// and what it saw of the state among the sightings.
   class CasterObject : public SceneObject
   {
   public:
      CasterObject(const std::string& label, U32 typeMask, const Box3F& box) : label(label)
      {
         mTypeMask = typeMask;
         mObjBox = box;
         resetWorldBox();
      }
      bool prepRenderImage(SceneState* state, U32, U32, bool) override
      {
         if (state->isObjectRendered(this))
            casterLog().push_back(label + " " + std::to_string(state->getScenePassType()) + " lightmapped " +
                                  std::to_string(state->getDrawLightmappedCasters()) + " other " +
                                  std::to_string(state->getDrawOtherCasters()));
         if (state->isObjectRendered(this))
         {
            const MatrixF& view = state->getFrustum().getTransform();
            sightings().push_back({label, view.getForwardVector(), view.getUpVector(), state->getViewport(),
                                   watched ? watched->getAtlasOffset() : Point2F(0, 0)});
         }
         return false;
      }
      std::string label;
      const ParaboloidLightShadowMap* watched = nullptr;
   };

   class ShadowRenderTest : public pcD3D9Test::PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         casterLog().clear();
         sightings().clear();
         manualClock() = 10000;
         LightShadowMap::setTickCounter(&readClock);
         if (openGL)
            Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         ASSERT_TRUE(pcD3D9Test::session().settings.apply(deviceSettings.c_str())) << deviceSettings;
         makeDevice(64, 64);
         Con::setVariable("$pref::Video::D3D9Backend", "");
         SceneGraph::createGameSceneGraphs();
         graph = gClientSceneGraph;
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObject());
         graph->pushRenderPass(pass);
      }

      void TearDown() override
      {
         lights.clear();
         for (auto it = casters.rbegin(); it != casters.rend(); ++it)
            (*it)->removeFromScene();
         casters.clear();
         diffuse.reset();
         if (graph)
            graph->popRenderPass();
         if (pass)
            pass->deleteObject();
         if (graph)
            SceneGraph::destroyGameSceneGraphs();
         LightShadowMap::setTickCounter(nullptr);
         PCD3D9DeviceTest::TearDown();
      }

      CasterObject* caster(const std::string& label, U32 typeMask, const Box3F& box)
      {
         casters.emplace_back(new CasterObject(label, typeMask, box));
         casters.back()->markAsGhost(U32(casters.size()));
         casters.back()->addToScene();
         return casters.back().get();
      }

      LightInfo* light(LightInfo::Type type)
      {
         lights.push_back(makeShadowLight(type));
         return lights.back().get();
      }

      /// The camera of the frame: at the position looking along +y, 90 degrees, near 0.1, far 500, on the
      /// device, with the diffuse state the scene graph makes from it.
      const SceneState* cameraAt(const Point3F& position)
      {
         MatrixF camera(true);
         camera.setPosition(position);
         MatrixF world = camera;
         world.inverse();
         device->setWorldMatrix(world);
         device->setFrustum(90.0f, 1.0f, 0.1f, 500.0f);
         device->setViewport(RectI(0, 0, 64, 64));
         diffuse.reset(graph->createSceneState(SceneState::DiffusePass, false));
         return diffuse.get();
      }

      /// Renders the light's map inside a frame on the window and returns the device calls it made.
      std::vector<std::string> renderMap(LightShadowMap* map)
      {
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         pcD3D9Test::session().takeCalls();
         map->updateShadowMap(graph, diffuse.get());
         std::vector<std::string> calls = pcD3D9Test::session().takeCalls();
         device->endScene();
         return calls;
      }

      bool openGL = false; ///< set by a derived fixture's constructor: the device draws real pixels
      /// Recording settings lines applied before the device is made (set by a derived fixture's constructor).
      std::string deviceSettings;
      SceneGraph* graph = nullptr;
      RenderPassManager* pass = nullptr;
      std::unique_ptr<SceneState> diffuse;
      std::vector<std::unique_ptr<CasterObject>> casters;
      std::vector<std::unique_ptr<LightInfo>> lights;
      ShadowTestLightManager manager;
   };
}
