// The fixture of the traversal tests: both scene graphs with their roots, the null device, ghosts in the
// client container and a camera.
#pragma once

#include "V3D/gameFrameworkHooks.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneRoot.h"
#include "traversalTestObjects.h"

#include <gtest/gtest.h>

#include <memory>

class TraversalFixture : public ::testing::Test
{
protected:
   void SetUp() override
   {
      traversalLog().clear();
      SceneGraph::createGameSceneGraphs();
      graph = gClientSceneGraph;
      GFXInit::cleanup();
      GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
      GFXInit::createNullDevice();
      ASSERT_NE(GFX, nullptr);
   }

   void TearDown() override
   {
      GameFramework::setControlObjectHook(nullptr);
      GameFramework::setFirstPersonBlendHook(nullptr);
      for (auto it = objects.rbegin(); it != objects.rend(); ++it)
         (*it)->removeFromScene();
      objects.clear();
      SceneGraph::destroyGameSceneGraphs();
      GFXDevice::destroy();
      GFXInit::cleanup();
   }

   /// Takes the object, makes it a ghost and adds it to the client scene.
   template <class T>
   T* ghost(T* object)
   {
      return addGhost(objects, object);
   }

   /// A box object of the given corner and size.
   VisitedObject* box(const std::string& label, const Point3F& corner, const Point3F& size = Point3F(1, 1, 1))
   {
      return ghost(new VisitedObject(label, Box3F(corner, corner + size)));
   }

   /// A diffuse state for a camera at the position looking along +y (90 degrees across and up, far 500),
   /// with the device's world matrix set to match as the game's view would.
   SceneState* stateAt(const Point3F& position, S32 passType = SceneState::DiffusePass)
   {
      MatrixF camera(true);
      camera.setPosition(position);
      MatrixF world = camera;
      world.affineInverse();
      GFX->setWorldMatrix(world);
      const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, camera);
      state.reset(new SceneState(nullptr, graph, passType, graph->getNumZones(), frustum, RectI(0, 0, 640, 480),
                                 true, false));
      return state.get();
   }

   /// The log entries that begin with one of the prefixes.
   static std::vector<std::string> logOf(std::initializer_list<const char*> prefixes)
   {
      std::vector<std::string> picked;
      for (const std::string& line : traversalLog())
         for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
            {
               picked.push_back(line);
               break;
            }
      return picked;
   }

   SceneGraph* graph = nullptr;
   std::unique_ptr<SceneState> state;
   std::vector<std::unique_ptr<SceneObject>> objects;
};
