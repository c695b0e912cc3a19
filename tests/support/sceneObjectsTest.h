// A fixture for tests of networked scene objects: both game scene graphs and a clear packet error for each
// test, and the objects it keeps in made deleted, the latest first, when the test ends.
#pragma once

#include "console/objects/simObject.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <vector>

class SceneObjectsTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      SceneGraph::createGameSceneGraphs();
      NetConnection::setLastError("%s", "");
   }
   void TearDown() override
   {
      for (auto it = made.rbegin(); it != made.rend(); ++it)
         if (*it)
            (*it)->deleteObject();
      made.clear();
      NetConnection::setLastError("%s", "");
      SceneGraph::destroyGameSceneGraphs();
   }

   std::vector<SimObjectPtr<SimObject>> made;
};
