// The world the basic lighting systems' tests relight: the client scene graph with a test light manager
// that holds the two basic systems, a client connection to own the relight, a manual tick counter, a
// mission in a temporary directory, and the interior lightmap manager.
#pragma once

#include "../relightLightManager.h"
#include "V3D/gameFrameworkHooks.h"
#include "console/consoleCapture.h"
#include "console/objects/simSet.h"
#include "interior/interiorLMManager.h"
#include "lighting/basic/blInteriorSystem.h"
#include "lighting/basic/blTerrainSystem.h"
#include "lighting/sceneLighting.h"
#include "lighting/sceneLightingInterface.h"
#include "platform/platformVolume.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "support/tempDir.h"
#include "testInteriors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RelightWorld : public ::testing::Test
{
protected:
   static inline U32 sTicks = 0;
   static inline SimGroup* sConnection = nullptr;
   static U32 ticks() { return sTicks; }
   static bool connection(SimGroup*& group, U32& missionCRC)
   {
      group = sConnection;
      missionCRC = 0x5eed;
      return group != nullptr;
   }

   void SetUp() override
   {
      ASSERT_TRUE(dir.made());
      Platform::mountLogicalDrives();
      SceneGraph::createGameSceneGraphs();
      ASSERT_TRUE(gClientSceneGraph->setLightManager(&manager));
      manager.getSceneLightingInterface()->registerSystem(blInteriorSystem::get());
      manager.getSceneLightingInterface()->registerSystem(blTerrainSystem::get());
      InteriorLMManager::set(&lightmaps);
      sConnection = new SimGroup;
      ASSERT_TRUE(sConnection->registerObject());
      GameFramework::setClientConnectionHook(connection);
      SceneLighting::setTickCounter(ticks);
      SceneLighting::setPurgeRoot(dir.path().c_str());
      sTicks = 0;
      Con::setVariable("$Client::MissionFile", (dir / "world.mis").c_str());
      Con::setBoolVariable("$pref::sceneLighting::cacheLighting", true);
      Con::setIntVariable("$pref::sceneLighting::cacheSize", -1);
      Con::setBoolVariable("$pref::Interior::VertexLighting", false);
   }

   void TearDown() override
   {
      resetWorld();
      if (sConnection)
         sConnection->deleteObject();
      sConnection = nullptr;
      GameFramework::setClientConnectionHook(nullptr);
      SceneLighting::setTickCounter(nullptr);
      SceneLighting::setPurgeRoot(nullptr);
      InteriorLMManager::set(nullptr);
      SceneGraph::destroyGameSceneGraphs();
   }

public:
   /// Removes every object, interior, light and lightmap, for the next case of a table.
   void resetWorld()
   {
      for (SceneObject* object : objects)
      {
         gClientContainer.removeObject(object);
         object->deleteObject();
      }
      objects.clear();
      interiors.clear();
      for (LightInfo* light : manager.lights)
         delete light;
      manager.lights.clear();
      lightmaps.maps.clear();
      lightmaps.log.clear();
   }

   /// A directional light of the mission.
   LightInfo* addSun(const Point3F& direction, const ColorF& color, const ColorF& ambient)
   {
      LightInfo* light = manager.addLight(LightInfo::Vector);
      Point3F dir = direction;
      dir.normalize();
      light->setDirection(dir);
      light->color = color;
      light->ambient = ambient;
      return light;
   }

   /// Places an interior made of the given detail levels (highest first).
   TestInterior& addInterior(std::vector<DetailBuilder> details, U32 handle, U32 crc,
                             const MatrixF& transform = MatrixF(true), const Point3F& scale = Point3F(1, 1, 1),
                             U8 fill = 0)
   {
      interiors.push_back(std::make_unique<TestInterior>());
      TestInterior& interior = *interiors.back();
      interior.place(lightmaps, details, handle, crc, transform, scale, fill);
      addToWorld(interior.instance);
      return interior;
   }

   void addToWorld(SceneObject* object)
   {
      if (!object->isProperlyAdded())
      {
         EXPECT_TRUE(object->registerObject());
      }
      gClientContainer.addObject(object);
      objects.push_back(object);
   }

   /// Relights with the mode and runs the relight to its end; true when it ran.
   bool relight(const char* mode = "forceAlways")
   {
      const bool ran = manager.lightScene("", mode);
      for (int i = 0; i < 100000 && SceneLighting::getRelightInProgress(); ++i)
         Sim::advanceTime(1);
      EXPECT_EQ(SceneLighting::getRelightInProgress(), nullptr);
      return ran;
   }

   TempDir dir{"basiclighting"};
   RelightLightManager manager;
   TestLMManager lightmaps;
   std::vector<std::unique_ptr<TestInterior>> interiors; // declared before objects: deleted after them
   std::vector<SceneObject*> objects;
};
